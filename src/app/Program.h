#pragma once
namespace gloam {
// The whole program: parses the command line, sets up the world and runs it. Returns the exit status.
int runProgram(int argc, char** argv);
}  // namespace gloam
