#include "data/safe_write.h"

#include "data/file_path.h"
#include "data/line_reader.h"
#include "data/temporary_files.h"
#include "engine/text.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include "data/windows_api.h"
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/file.h>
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
    // Held until the file is closed: a later save sees that a live writer
    // still owns it and leaves it alone.
    if (handle >= 0) {
        ::flock(handle, LOCK_EX | LOCK_NB);
    }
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
#if defined(_WIN32)
    return _wremove(pathFromUtf8(path).c_str()) == 0 ? 0 : errno;
#else
    return std::remove(path.c_str()) == 0 ? 0 : errno;
#endif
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

// The start of the hidden names beside the target: a dot and its name, cut
// so that the whole name fits the longest name a folder takes.
std::string temporaryPrefixFor(const std::string& name) {
    constexpr std::size_t suffixLength = sizeof ".xxxxxx.tmp" - 1;
    std::size_t keep = std::min(name.size(), longestName - 1 - suffixLength);
    // Never cut a UTF-8 sequence in two.
    while (keep > 0 && keep < name.size() &&
           (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    return "." + name.substr(0, keep);
}

constexpr char temporaryLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// A hidden name beside the target: its prefix and a random part, so that
// each attempt names a new file.
std::string temporaryNameFor(const fs::path& target, std::mt19937& random) {
    std::string suffix = ".";
    for (int i = 0; i < 6; ++i) {
        suffix.push_back(temporaryLetters[random() % (sizeof temporaryLetters - 1)]);
    }
    suffix += ".tmp";
    return utf8FromPath(target.parent_path() /
                        pathFromUtf8(temporaryPrefixFor(utf8FromPath(target.filename())) + suffix));
}

// Whether a name in the target's folder is one that a save of the target
// gives its temporary file.
bool isTemporaryNameOf(const std::string& candidate, const std::string& targetName) {
    const std::string prefix = temporaryPrefixFor(targetName);
    if (candidate.size() != prefix.size() + 11 || !candidate.starts_with(prefix) ||
        !candidate.ends_with(".tmp") || candidate[prefix.size()] != '.') {
        return false;
    }
    const std::string_view random = std::string_view(candidate).substr(prefix.size() + 1, 6);
    return random.find_first_not_of(temporaryLetters) == std::string_view::npos;
}

// Removes a temporary file that an earlier save of this user left behind
// when it was cut short. One that another program still writes (it holds
// its lock), or that belongs to another user, stays.
void removeIfAbandoned(const fs::path& path) {
#if defined(_WIN32)
    // A file still open in another program cannot be deleted.
    DeleteFileW(path.c_str());
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::unlink(path.c_str());
    }
    ::close(fd);
#endif
}

void removeStaleTemporaryFiles(const fs::path& target) {
    const std::string name = utf8FromPath(target.filename());
    fs::path dir = target.parent_path();
    if (dir.empty()) {
        dir = ".";
    }
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (isTemporaryNameOf(utf8FromPath(it->path().filename()), name)) {
            removeIfAbandoned(it->path());
        }
    }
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

// The whole of a regular file; false for anything else (a named pipe would
// never end) or when it cannot be read.
bool readWhole(const fs::path& path, std::string& content) {
    const InputFile in(utf8FromPath(path));
    if (!in) {
        return false;
    }
    content.clear();
    char block[writeBlockSize];
    std::size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, in.get())) > 0) {
        content.append(block, n);
    }
    return std::ferror(in.get()) == 0;
}

// Where the old content of a file rewritten in place is kept until the new
// content is complete: a folder of the user's own, as the file's folder
// takes no new file. Empty when the system gives none.
fs::path backupFolder() {
#if defined(_WIN32)
    const char* base = std::getenv("LOCALAPPDATA");
    return base && *base ? pathFromUtf8(base) / "hiltmark" / "backup" : fs::path();
#else
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') {
        return pathFromUtf8(state) / "hiltmark" / "backup";
    }
    const char* home = std::getenv("HOME");
    return home && *home == '/' ? pathFromUtf8(home) / ".local" / "state" / "hiltmark" / "backup"
                                : fs::path();
#endif
}

// The backup of one file: its name and a hash of its full path, so that
// files of one name in different folders keep apart.
fs::path backupPathFor(const fs::path& target) {
    const fs::path folder = backupFolder();
    if (folder.empty()) {
        return {};
    }
    std::error_code ec;
    const std::string full = utf8FromPath(fs::absolute(target, ec).lexically_normal());
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : full) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return folder / pathFromUtf8(utf8FromPath(target.filename()) + "." + hex + ".backup");
}

WriteResult writeThroughTemporary(const std::string& path, std::string_view content,
                                  bool mayRewriteInPlace);

// Once a whole new content is in place, a backup of the file from a rewrite
// in place that was cut short is older than the file; left, the next start
// would put it back over the newer content.
void forgetBackupOf(const fs::path& target) {
    if (const fs::path backup = backupPathFor(target); !backup.empty()) {
        std::error_code ec;
        fs::remove(backup, ec);
    }
}

// Rewrites the file in place: emptied and written again.
int overwrite(FileOperations& ops, const fs::path& target, std::string_view content) {
    int handle = -1;
    if (const int error = ops.openForOverwrite(utf8FromPath(target), handle)) {
        return error;
    }
    return writeFlushClose(ops, handle, content);
}

// The folder takes no new file: the file is emptied and written again. That
// is not atomic, so the old content is first saved as a backup in the user's
// own folder; the backup goes only once the new content is complete, and the
// next start puts it back when a save was cut short (restoreInterruptedRewrite).
// A failure the system reports on the way puts the old content back at once.
WriteResult writeInPlace(const std::string& path, const fs::path& target, std::string_view content,
                         int createError) {
    FileOperations& ops = fileOperations();
    std::string old;
    if (!readWhole(target, old)) {
        return failure(path, systemErrorText(createError));
    }
    const fs::path backup = backupPathFor(target);
    if (backup.empty()) {
        return failure(path, "its folder takes no new file and there is no folder for a backup "
                             "of its old content");
    }
    std::error_code ec;
    fs::create_directories(backup.parent_path(), ec);
    if (const WriteResult kept = writeThroughTemporary(utf8FromPath(backup), old, false); !kept) {
        return failure(path, "its folder takes no new file and its old content could not be "
                             "kept as a backup (" +
                                 kept.error + ")");
    }
    const int error = overwrite(ops, target, content);
    if (error == 0) {
        ops.remove(utf8FromPath(backup));
        return WriteResult{};
    }
    if (overwrite(ops, target, old) == 0) {
        ops.remove(utf8FromPath(backup));
    }
    return failure(path, systemErrorText(error));
}

// A new file beside the target that holds the content, flushed to the disk.
// On POSIX the handle stays open (and so locked) until close is called.
struct StagedFile {
    fs::path target;
    std::string temp;
    fs::file_status old;
    int handle = -1;
    TemporaryFile entry;
};

// Creates and fills the temporary file; 0 or the error number. On failure
// nothing of it is left.
int stage(FileOperations& ops, const fs::path& target, const fs::file_status& old,
          std::string_view content, StagedFile& staged) {
    removeStaleTemporaryFiles(target);
    std::mt19937 random(std::random_device{}());
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        staged.temp = temporaryNameFor(target, random);
        error = ops.createNew(staged.temp, staged.handle);
    }
    if (error != 0) {
        return error;
    }
    staged.target = target;
    staged.old = old;
    staged.entry = TemporaryFile(staged.temp);
    error = writeAll(ops, staged.handle, content);
    if (error == 0) {
        error = ops.flush(staged.handle);
    }
    if (error == 0 && fs::exists(old)) {
        // The new file keeps the old one's permissions.
        std::error_code ec;
        fs::permissions(pathFromUtf8(staged.temp), old.permissions(), ec);
    }
    if (error != 0) {
        ops.close(staged.handle);
        ops.remove(staged.temp);
        staged.handle = -1;
    }
    return error;
}

int closeStaged(FileOperations& ops, StagedFile& staged) {
    const int error = staged.handle >= 0 ? ops.close(staged.handle) : 0;
    staged.handle = -1;
    return error;
}

void discardStaged(FileOperations& ops, StagedFile& staged) {
    closeStaged(ops, staged);
    ops.remove(staged.temp);
    staged.entry.release();
}

// The target behind the path's links and what is there now; fails on a
// folder or a file the user may not write.
WriteResult checkTarget(const std::string& path, fs::path& target, fs::file_status& old) {
    if (const int error = resolveLinks(path, target)) {
        return failure(path, systemErrorText(error));
    }
    std::error_code ec;
    old = fs::status(target, ec);
    if (fs::is_directory(old)) {
        return failure(path, "a folder of that name is in the way");
    }
    // A file the user may not write stays as it is, as an in-place write
    // would leave it; the rename alone would not ask.
    if (fs::exists(old)) {
        if (const int error = fileOperations().checkWritable(utf8FromPath(target))) {
            return failure(path, systemErrorText(error));
        }
    }
    return WriteResult{};
}

WriteResult writeThroughTemporary(const std::string& path, std::string_view content,
                                  bool mayRewriteInPlace) {
    fs::path target;
    fs::file_status old;
    if (WriteResult checked = checkTarget(path, target, old); !checked) {
        return checked;
    }
    FileOperations& ops = fileOperations();
    StagedFile staged;
    int error = stage(ops, target, old, content, staged);
    if (error == 0) {
        // Windows renames no open file; elsewhere the lock could go with it.
        error = closeStaged(ops, staged);
        if (error == 0) {
            error = ops.rename(staged.temp, utf8FromPath(target));
        }
        if (error != 0) {
            ops.remove(staged.temp);
            return failure(path, systemErrorText(error));
        }
        staged.entry.release();
        syncDirectoryOf(target);
        if (mayRewriteInPlace) {
            forgetBackupOf(target);
        }
        return WriteResult{};
    }
    if (mayRewriteInPlace && (error == EACCES || error == EPERM) && fs::is_regular_file(old) &&
        staged.handle < 0 && staged.target.empty()) {
        return writeInPlace(path, target, content, error);
    }
    return failure(path, systemErrorText(error));
}

// The journal of a write of several files: beside the first of them, named
// after it.
fs::path journalPathFor(const fs::path& firstTarget) {
    return firstTarget.parent_path() /
           pathFromUtf8("." + utf8FromPath(firstTarget.filename()) + ".journal");
}

// The journal's text: each target and its temporary file, every name ended
// by a NUL (no path holds one).
std::string journalText(const std::vector<StagedFile>& staged) {
    std::string text;
    // Full paths: the next run may start in another folder.
    for (const StagedFile& file : staged) {
        std::error_code ec;
        text += utf8FromPath(fs::absolute(file.target, ec));
        text.push_back('\0');
        text += utf8FromPath(fs::absolute(pathFromUtf8(file.temp), ec));
        text.push_back('\0');
    }
    return text;
}

// Files written one after the other, each put back when a later one fails:
// for folders that take no new file, where no journal can be kept.
WriteResult writeOneByOne(std::span<const FileContent> files) {
    std::vector<std::optional<std::string>> olds;
    for (const FileContent& file : files) {
        std::string old;
        olds.push_back(readWhole(pathFromUtf8(file.path), old) ? std::optional(old) : std::nullopt);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        WriteResult written = writeFileAtomically(files[i].path, files[i].content);
        if (!written) {
            for (std::size_t j = 0; j < i; ++j) {
                if (olds[j]) {
                    writeFileAtomically(files[j].path, *olds[j]);
                } else {
                    std::error_code ec;
                    fs::remove(files[j].path, ec);
                }
            }
            return written;
        }
    }
    return WriteResult{};
}

// The message of a finished or restored write.
std::string joinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    }
    return text;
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
    return writeThroughTemporary(path, content, true);
}

WriteResult writeFilesTogether(std::span<const FileContent> files) {
    if (files.empty()) {
        return WriteResult{};
    }
    if (files.size() == 1) {
        return writeFileAtomically(files[0].path, files[0].content);
    }
    FileOperations& ops = fileOperations();
    std::vector<StagedFile> staged(files.size());
    std::vector<std::optional<std::string>> olds(files.size());
    const auto discardAll = [&] {
        for (StagedFile& file : staged) {
            if (!file.temp.empty() && !file.target.empty()) {
                discardStaged(ops, file);
            }
        }
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        fs::path target;
        fs::file_status old;
        if (WriteResult checked = checkTarget(files[i].path, target, old); !checked) {
            discardAll();
            return checked;
        }
        if (fs::exists(old)) {
            std::string bytes;
            if (!readWhole(target, bytes)) {
                discardAll();
                return failure(files[i].path, "its old content cannot be read");
            }
            olds[i] = std::move(bytes);
        }
        if (const int error = stage(ops, target, old, files[i].content, staged[i])) {
            discardAll();
            if ((error == EACCES || error == EPERM) && staged[i].target.empty()) {
                return writeOneByOne(files);
            }
            return failure(files[i].path, systemErrorText(error));
        }
    }
    // From here on the journal says which temporary file becomes which file,
    // so that a run cut short between the renames is finished by the next;
    // an interruption waits until the renames are done, and the temporary
    // files are no longer the handler's to remove.
    const DeferredInterrupts deferred;
    const fs::path journal = journalPathFor(staged[0].target);
    if (WriteResult noted =
            writeThroughTemporary(utf8FromPath(journal), journalText(staged), false);
        !noted) {
        discardAll();
        return failure(files[0].path,
                       "no journal of the write could be kept beside it (" + noted.error + ")");
    }
    for (StagedFile& file : staged) {
        file.entry.release();
    }
    for (std::size_t i = 0; i < staged.size(); ++i) {
        int error = closeStaged(ops, staged[i]);
        if (error == 0) {
            error = ops.rename(staged[i].temp, utf8FromPath(staged[i].target));
        }
        if (error != 0) {
            // The files renamed so far get their old content back.
            for (std::size_t j = 0; j < i; ++j) {
                if (olds[j]) {
                    writeThroughTemporary(utf8FromPath(staged[j].target), *olds[j], false);
                } else {
                    ops.remove(utf8FromPath(staged[j].target));
                }
            }
            for (std::size_t j = i; j < staged.size(); ++j) {
                discardStaged(ops, staged[j]);
            }
            ops.remove(utf8FromPath(journal));
            return failure(files[i].path, systemErrorText(error));
        }
        staged[i].entry.release();
    }
    for (const StagedFile& file : staged) {
        syncDirectoryOf(file.target);
        forgetBackupOf(file.target);
    }
    ops.remove(utf8FromPath(journal));
    syncDirectoryOf(journal);
    return WriteResult{};
}

std::vector<std::string> recoverInterruptedWrites(const std::string& path) {
    std::vector<std::string> notes;
    fs::path target;
    if (resolveLinks(path, target) != 0) {
        return notes;
    }
    FileOperations& ops = fileOperations();
    std::error_code ec;

    // A write of several files cut short between its renames: the temporary
    // files it names are complete, and each takes its place now.
    const fs::path journal = journalPathFor(target);
    if (fs::is_regular_file(fs::symlink_status(journal, ec))) {
        std::string text;
        std::vector<std::string> finished;
        if (readWhole(journal, text)) {
            std::vector<std::string> names;
            for (std::size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos;
                 start = end + 1) {
                names.push_back(text.substr(start, end - start));
            }
            for (std::size_t i = 0; i + 1 < names.size(); i += 2) {
                const fs::path file = pathFromUtf8(names[i]);
                const fs::path temp = pathFromUtf8(names[i + 1]);
                // Only a temporary file of the named file, beside it.
                if (temp.parent_path() != file.parent_path() ||
                    !isTemporaryNameOf(utf8FromPath(temp.filename()),
                                       utf8FromPath(file.filename())) ||
                    !fs::is_regular_file(fs::symlink_status(temp, ec))) {
                    continue;
                }
                if (ops.rename(utf8FromPath(temp), utf8FromPath(file)) == 0) {
                    syncDirectoryOf(file);
                    finished.push_back(utf8FromPath(file));
                }
            }
        }
        ops.remove(utf8FromPath(journal));
        if (!finished.empty()) {
            notes.push_back("A save that was cut short was finished: " + joinedNames(finished) +
                            " now hold" + (finished.size() == 1 ? "s" : "") + " what it wrote.");
        }
    }

    // What a run cut short before its journal was complete left beside the
    // file is of no use now.
    removeStaleTemporaryFiles(target);
    removeStaleTemporaryFiles(journal);

    // A rewrite in place cut short: the backup holds the old content.
    const fs::path backup = backupPathFor(target);
    if (!backup.empty()) {
        removeStaleTemporaryFiles(backup);
    }
    if (!backup.empty() && fs::is_regular_file(fs::symlink_status(backup, ec))) {
        std::string old;
        if (readWhole(backup, old)) {
            WriteResult restored = writeThroughTemporary(utf8FromPath(target), old, false);
            if (!restored) {
                restored.ok = overwrite(ops, target, old) == 0;
            }
            if (restored) {
                ops.remove(utf8FromPath(backup));
                notes.push_back("A save of " + path +
                                " was cut short; the file was put back as it was before it.");
            }
        }
    }
    return notes;
}

std::string temporaryNameBeside(const std::string& path, std::mt19937& random) {
    return temporaryNameFor(pathFromUtf8(path), random);
}

void removeAbandonedTemporaryFiles(const std::string& path) {
    fs::path target;
    if (resolveLinks(path, target) == 0) {
        removeStaleTemporaryFiles(target);
    }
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
