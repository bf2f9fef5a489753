#include "app/Program.h"
#include "platform/KeyDerivation.h"

int main(int argc, char** argv) {
    // Before anything starts a thread: the helper is a fork of this one-threaded process.
    gloam::key_derivation::startHelper();
    return gloam::runProgram(argc, argv);
}
