// hiltmark-cli: the command line, for scripts and terminals.
#include "cli/cli.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return hiltmark::cli::runCli(arguments, std::cout, std::cerr);
}
