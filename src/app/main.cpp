#include "app/Program.h"

int main(int argc, char** argv) {
    return gloam::runProgram(argc, argv);
}
