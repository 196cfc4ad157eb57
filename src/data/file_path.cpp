#include "data/file_path.h"

#include <cstdlib>

namespace hiltmark {

std::filesystem::path pathFromUtf8(std::string_view text) {
    // char8_t text is UTF-8 on every system; where paths are bytes it is
    // taken as it is.
    return std::filesystem::path(
        std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

} // namespace

std::string windowDataFolder() {
    if (std::string home = environment("HILTMARK_HOME"); !home.empty()) {
        return home;
    }
#if defined(_WIN32)
    const std::string local = environment("LOCALAPPDATA");
    return local.empty() ? std::string() : utf8FromPath(pathFromUtf8(local) / "hiltmark");
#else
    // As the launcher: an XDG folder counts only when it is absolute.
    if (const std::string data = environment("XDG_DATA_HOME"); data.starts_with('/')) {
        return utf8FromPath(pathFromUtf8(data) / "hiltmark");
    }
    const std::string home = environment("HOME");
    return home.empty() ? std::string()
                        : utf8FromPath(pathFromUtf8(home) / ".local" / "share" / "hiltmark");
#endif
}

std::string_view windowDataFolderName() {
#if defined(_WIN32)
    return "%LOCALAPPDATA%\\hiltmark";
#else
    return "~/.local/share/hiltmark";
#endif
}

} // namespace hiltmark
