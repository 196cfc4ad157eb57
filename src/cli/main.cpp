// hiltmark-cli: the command line, for scripts and terminals.
#include "cli/cli.h"
#include "data/temporary_files.h"

#include <iostream>

#if defined(_WIN32)
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#if defined(_WIN32)
    // The verbs end their lines themselves (find --crlf writes CR LF, as the
    // finder's saved list has it); a text-mode stdout would add a CR to each.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // An interrupted run leaves none of its temporary files behind.
    hiltmark::installInterruptCleanup();
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return hiltmark::cli::runCli(arguments, std::cout, std::cerr);
}
