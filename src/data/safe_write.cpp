#include "data/safe_write.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace hiltmark {

namespace {

std::string errnoText(int error) {
    return std::generic_category().message(error);
}

WriteResult failure(const std::string& path, const std::string& cause) {
    return WriteResult{false, "The file " + path + " could not be written: " + cause + "."};
}

// A name beside the target that no file has yet, so that nothing of anyone
// else is overwritten on the way.
std::string temporaryNameFor(const std::string& path) {
    std::error_code ec;
    std::string candidate = path + ".tmp";
    for (int n = 1; n < 1000 && fs::exists(fs::path(candidate), ec); ++n) {
        candidate = path + ".tmp" + std::to_string(n);
    }
    return candidate;
}

void removeQuietly(const std::string& path) {
    std::error_code ec;
    fs::remove(fs::path(path), ec);
}

// Pushes the file's content to the disk before the rename makes it the
// target, so a crash cannot leave an empty file under the target's name.
bool flushToDisk(std::FILE* file) {
    if (std::fflush(file) != 0) {
        return false;
    }
#if defined(_WIN32)
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

void syncDirectoryOf(const std::string& path) {
#if !defined(_WIN32)
    fs::path dir = fs::path(path).parent_path();
    if (dir.empty()) {
        dir = ".";
    }
    const int fd = open(dir.c_str(), O_RDONLY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
#else
    (void)path;
#endif
}

} // namespace

WriteResult writeFileAtomically(const std::string& path, std::string_view content) {
    std::error_code ec;
    if (fs::is_directory(fs::path(path), ec)) {
        return failure(path, "a folder of that name is in the way");
    }
#if !defined(_WIN32)
    // A file the user may not write stays as it is, as an in-place write
    // would leave it; the rename alone would not ask.
    if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0) {
        return failure(path, errnoText(errno));
    }
#endif
    const std::string temp = temporaryNameFor(path);
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (file == nullptr) {
        return failure(path, errnoText(errno));
    }
    bool written =
        content.empty() || std::fwrite(content.data(), 1, content.size(), file) == content.size();
    int error = written ? 0 : errno;
    if (written && !flushToDisk(file)) {
        written = false;
        error = errno;
    }
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        removeQuietly(temp);
        return failure(path, error != 0 ? errnoText(error) : "the data could not be stored");
    }
    // The new file keeps the old one's permissions.
    const fs::file_status old = fs::status(fs::path(path), ec);
    if (!ec && fs::exists(old)) {
        fs::permissions(fs::path(temp), old.permissions(), ec);
    }
    fs::rename(fs::path(temp), fs::path(path), ec);
    if (ec) {
        removeQuietly(temp);
        return failure(path, ec.message());
    }
    syncDirectoryOf(path);
    return WriteResult{};
}

bool renameWithoutReplacing(const std::string& from, const std::string& to) {
#if defined(_WIN32)
    // Without MOVEFILE_REPLACE_EXISTING the move fails when to exists.
    return MoveFileExW(fs::path(from).c_str(), fs::path(to).c_str(), 0) != 0;
#else
    // rename() would replace to; link() fails with EEXIST instead, and the
    // check and the creation are one step.
    if (link(from.c_str(), to.c_str()) == 0) {
        if (unlink(from.c_str()) == 0) {
            return true;
        }
        unlink(to.c_str());
        return false;
    }
    const int error = errno;
    if (error == EEXIST || error == ENOENT || error == ENOTDIR || error == EACCES ||
        error == EROFS || error == ENAMETOOLONG || error == ELOOP) {
        return false;
    }
    // Hard links are not to be had here (a file system without them, a
    // folder as source): check first, then rename.
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(fs::path(from), ec)) ||
        fs::exists(fs::symlink_status(fs::path(to), ec))) {
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

} // namespace hiltmark
