#pragma once

// The functions the page calls, JSON text in and JSON text out (UTF-8). The
// page keeps its files in the module's file system and asks for figures as
// the command line does, so the page and hiltmark-cli give the same output
// for the same arguments; nothing here rates anything of its own.

#include <string>

namespace hiltmark::web {

// {"args": ["rate", "--json", ...]} runs the command line with those
// arguments: {"code": exit code, "out": what it printed, "err": its
// warnings and errors}.
std::string run(const std::string& request);

// {"args": [the character and data file options of rate]}: the weapons each
// hand's selector offers with those choices (names in UTF-8, file order), the
// haste list's entries, the classes, the finder's eras and the servers whose
// starter files come with the page: {"code", "err", "primary": [...],
// "offHand": [...], "hastes": [...], "classes": [...], "eras": [...],
// "servers": [{"name", "fullName", "summary"}]}. A bad option or file gives
// a code other than 0, the message in err and empty lists of weapons and
// hastes; the classes, eras and servers are there all the same.
std::string offered(const std::string& request);

} // namespace hiltmark::web
