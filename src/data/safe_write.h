#pragma once

#include <string>
#include <string_view>

namespace hiltmark {

// What a write of a whole file came to; error is a sentence the window can
// show, naming the file and the cause.
struct WriteResult {
    bool ok = true;
    std::string error;
    explicit operator bool() const { return ok; }
};

// Replaces the file at path with content: the content goes to a temporary file
// beside it, is flushed, and the temporary file is renamed over the target. On
// any failure the old file stays as it was and the temporary file is removed.
WriteResult writeFileAtomically(const std::string& path, std::string_view content);

// Renames from to to only when to does not exist yet; false when from is
// missing, to exists, or the rename fails. Never replaces an existing file.
bool renameWithoutReplacing(const std::string& from, const std::string& to);

} // namespace hiltmark
