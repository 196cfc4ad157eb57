#pragma once

// hiltmark-cli: the program's ratings for scripts, without a window. The
// arguments go to one parser; each verb (rate, career, ...) lives in a file of
// its own, verb_<name>.cpp, whose add function declares the verb's options on
// the parser and hands back the function that runs it once the arguments are
// read. runCli registers the verbs, parses, and runs the one named.
//
// The verbs read the data files through src/data and rate through
// src/engine, exactly as the main window does (choices.h turns the options
// into the window's choices); everything they print is made in output.h.
// import brings a server's tables into the data files through src/import, as
// the window's import command does.
// Nothing here includes Qt.

#include <iosfwd>
#include <string>
#include <vector>

namespace hiltmark::cli {

// The exit codes.
inline constexpr int exitSuccess = 0;
inline constexpr int exitFileFailure = 1; // a file that cannot be read or written, or
                                          // another failure of the run
inline constexpr int exitUsage = 2;       // a bad option, a bad value, a name matching nothing

// Runs the command line given its arguments without the program name;
// returns the exit code.
int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace hiltmark::cli
