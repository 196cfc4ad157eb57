#include "data/safe_write.h"

#include "data/file_path.h"
#include "engine/text.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace hiltmark {

// The system's operations.

int FileOperations::createNew(const std::string& path, int& handle) {
#if defined(_WIN32)
    handle = _wopen(pathFromUtf8(path).c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                    _S_IREAD | _S_IWRITE);
#else
    // O_EXCL fails on anything already at the name, a symbolic link included.
    handle = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
#endif
    return handle < 0 ? errno : 0;
}

int FileOperations::checkWritable(const std::string& path) {
#if defined(_WIN32)
    return _waccess(pathFromUtf8(path).c_str(), 2) == 0 ? 0 : errno;
#else
    return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
#endif
}

int FileOperations::openForOverwrite(const std::string& path, int& handle) {
#if defined(_WIN32)
    handle = _wopen(pathFromUtf8(path).c_str(), _O_WRONLY | _O_TRUNC | _O_BINARY);
#else
    handle = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
#endif
    return handle < 0 ? errno : 0;
}

int FileOperations::write(int handle, const char* data, std::size_t size, std::size_t& written) {
#if defined(_WIN32)
    const int n = _write(handle, data, static_cast<unsigned int>(size));
#else
    const ssize_t n = ::write(handle, data, size);
#endif
    if (n < 0) {
        written = 0;
        return errno;
    }
    written = static_cast<std::size_t>(n);
    return 0;
}

int FileOperations::flush(int handle) {
#if defined(_WIN32)
    return _commit(handle) == 0 ? 0 : errno;
#else
    return ::fsync(handle) == 0 ? 0 : errno;
#endif
}

int FileOperations::close(int handle) {
#if defined(_WIN32)
    return _close(handle) == 0 ? 0 : errno;
#else
    return ::close(handle) == 0 ? 0 : errno;
#endif
}

int FileOperations::rename(const std::string& from, const std::string& to) {
#if defined(_WIN32)
    if (MoveFileExW(pathFromUtf8(from).c_str(), pathFromUtf8(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING)) {
        return 0;
    }
    return GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
#else
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
#endif
}

int FileOperations::link(const std::string& from, const std::string& to) {
#if defined(_WIN32)
    (void)from;
    (void)to;
    return ENOSYS;
#else
    return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
#endif
}

int FileOperations::remove(const std::string& path) {
    return std::remove(path.c_str()) == 0 ? 0 : errno;
}

namespace {

FileOperations systemOperations;
FileOperations* currentOperations = &systemOperations;

WriteResult failure(const std::string& path, const std::string& cause) {
    return WriteResult{false, "The file " + path + " could not be written: " + cause + "."};
}

// The file a path names once every symbolic link on the way is followed; the
// file need not exist. Fails with ELOOP on a circle of links.
int resolveLinks(const std::string& path, fs::path& resolved) {
    resolved = pathFromUtf8(path);
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(resolved, ec))) {
            return 0;
        }
        const fs::path target = fs::read_symlink(resolved, ec);
        if (ec) {
            return ec.value();
        }
        resolved = target.is_absolute() ? target : resolved.parent_path() / target;
    }
    return ELOOP;
}

// The longest name a folder takes, in bytes, on the file systems in use.
constexpr std::size_t longestName = 255;

// A hidden name beside the target: its name, cut so that the whole fits the
// longest name, and a random part, so that each attempt names a new file.
std::string temporaryNameFor(const fs::path& target, std::mt19937& random) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix = ".";
    for (int i = 0; i < 6; ++i) {
        suffix.push_back(letters[random() % (sizeof letters - 1)]);
    }
    suffix += ".tmp";
    const std::string name = utf8FromPath(target.filename());
    std::size_t keep = std::min(name.size(), longestName - 1 - suffix.size());
    // Never cut a UTF-8 sequence in two.
    while (keep > 0 && keep < name.size() &&
           (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    return utf8FromPath(target.parent_path() / pathFromUtf8("." + name.substr(0, keep) + suffix));
}

int writeAll(FileOperations& ops, int handle, std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const std::size_t piece = std::min(writeBlockSize, content.size() - done);
        std::size_t written = 0;
        if (const int error = ops.write(handle, content.data() + done, piece, written)) {
            return error;
        }
        if (written == 0) {
            return EIO;
        }
        done += written;
    }
    return 0;
}

// Writes, flushes and closes; the first error of the three.
int writeFlushClose(FileOperations& ops, int handle, std::string_view content) {
    int error = writeAll(ops, handle, content);
    if (error == 0) {
        error = ops.flush(handle);
    }
    const int closeError = ops.close(handle);
    return error != 0 ? error : closeError;
}

void syncDirectoryOf(const fs::path& path) {
#if !defined(_WIN32)
    fs::path dir = path.parent_path();
    if (dir.empty()) {
        dir = ".";
    }
    const int fd = ::open(dir.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    (void)path;
#endif
}

bool readWhole(const fs::path& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The folder takes no new file: the file is emptied and written again. That
// is not atomic, so the old content is read first and put back when the
// system reports a failure on the way.
WriteResult writeInPlace(const std::string& path, const fs::path& target, std::string_view content,
                         int createError) {
    FileOperations& ops = fileOperations();
    std::string old;
    if (!readWhole(target, old)) {
        return failure(path, systemErrorText(createError));
    }
    int handle = -1;
    if (const int error = ops.openForOverwrite(utf8FromPath(target), handle)) {
        return failure(path, systemErrorText(error));
    }
    const int error = writeFlushClose(ops, handle, content);
    if (error == 0) {
        return WriteResult{};
    }
    if (ops.openForOverwrite(utf8FromPath(target), handle) == 0) {
        writeFlushClose(ops, handle, old);
    }
    return failure(path, systemErrorText(error));
}

} // namespace

FileOperations& fileOperations() {
    return *currentOperations;
}

ScopedFileOperations::ScopedFileOperations(FileOperations& operations)
    : m_previous(currentOperations) {
    currentOperations = &operations;
}

ScopedFileOperations::~ScopedFileOperations() {
    currentOperations = m_previous;
}

WriteResult writeFileAtomically(const std::string& path, std::string_view content) {
    fs::path target;
    if (const int error = resolveLinks(path, target)) {
        return failure(path, systemErrorText(error));
    }
    std::error_code ec;
    const fs::file_status old = fs::status(target, ec);
    if (fs::is_directory(old)) {
        return failure(path, "a folder of that name is in the way");
    }
    const bool exists = fs::exists(old);
    FileOperations& ops = fileOperations();
    // A file the user may not write stays as it is, as an in-place write
    // would leave it; the rename alone would not ask.
    if (exists) {
        if (const int error = ops.checkWritable(utf8FromPath(target))) {
            return failure(path, systemErrorText(error));
        }
    }
    std::mt19937 random(std::random_device{}());
    std::string temp;
    int handle = -1;
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        temp = temporaryNameFor(target, random);
        error = ops.createNew(temp, handle);
    }
    if (error != 0) {
        if ((error == EACCES || error == EPERM) && fs::is_regular_file(old)) {
            return writeInPlace(path, target, content, error);
        }
        return failure(path, systemErrorText(error));
    }
    error = writeFlushClose(ops, handle, content);
    if (error == 0 && exists) {
        // The new file keeps the old one's permissions.
        fs::permissions(pathFromUtf8(temp), old.permissions(), ec);
    }
    if (error == 0) {
        error = ops.rename(temp, utf8FromPath(target));
    }
    if (error != 0) {
        ops.remove(temp);
        return failure(path, systemErrorText(error));
    }
    syncDirectoryOf(target);
    return WriteResult{};
}

bool renameWithoutReplacing(const std::string& from, const std::string& to) {
#if defined(_WIN32)
    // Without MOVEFILE_REPLACE_EXISTING the move fails when to exists, but a
    // move onto the file's own name succeeds; as link() does elsewhere, any
    // name that is taken is refused.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(pathFromUtf8(to), ec))) {
        return false;
    }
    return MoveFileExW(pathFromUtf8(from).c_str(), pathFromUtf8(to).c_str(), 0) != 0;
#else
    FileOperations& ops = fileOperations();
    // rename() would replace to; link() fails with EEXIST instead, and the
    // check and the creation are one step.
    const int error = ops.link(from, to);
    if (error == 0) {
        if (ops.remove(from) == 0) {
            return true;
        }
        ops.remove(to);
        return false;
    }
    if (error == EEXIST || error == ENOENT || error == ENOTDIR || error == EACCES ||
        error == EROFS || error == ENAMETOOLONG || error == ELOOP) {
        return false;
    }
    // Hard links are not to be had here (a file system without them, a
    // folder as source): check first, then rename.
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(pathFromUtf8(from), ec)) ||
        fs::exists(fs::symlink_status(pathFromUtf8(to), ec))) {
        return false;
    }
    return ops.rename(from, to) == 0;
#endif
}

} // namespace hiltmark
