#pragma once

#include <QString>

namespace hiltmark::ui {

// The program's command line as it was given: everything after the program
// name, as one string. It must be taken before the QApplication is made, which
// removes the toolkit's own options (-reverse, -qwindowtitle X, ...) from the
// arguments and so could swallow a switch given after one of them. On Windows
// it is the process's own command-line text; elsewhere the arguments joined
// by blanks.
QString rawCommandLine(int argc, const char* const* argv);

} // namespace hiltmark::ui
