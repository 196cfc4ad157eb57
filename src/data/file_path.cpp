#include "data/file_path.h"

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

} // namespace hiltmark
