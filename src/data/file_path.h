#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace hiltmark {

// The program keeps every path as UTF-8 text, whatever the system: the
// command line, the window and the data files all hand it over that way, and
// on Windows the program runs with UTF-8 as its code page, so the C library's
// file functions take the same text. A std::filesystem::path made from a plain
// string would read it in another encoding on some systems (the MinGW C++
// library widens it byte by byte), so paths are made and read back here.
std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8FromPath(const std::filesystem::path& path);

// The folder the window works in, where its launcher puts the starter files:
// $HILTMARK_HOME, else $XDG_DATA_HOME/hiltmark, else ~/.local/share/hiltmark
// (%HILTMARK_HOME%, else %LOCALAPPDATA%\hiltmark on Windows). Empty when
// the system names no home.
std::string windowDataFolder();

// That folder as the help names it: "~/.local/share/hiltmark" or
// "%LOCALAPPDATA%\hiltmark".
std::string_view windowDataFolderName();

} // namespace hiltmark
