#include "data/safe_write.h"

#include "data/file_path.h"
#include "data/folder_guard.h"
#include "data/line_reader.h"
#include "data/temporary_files.h"
#include "engine/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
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

int FileOperations::syncFolder(const std::string& folder) {
#if defined(_WIN32)
    (void)folder;
    return 0;
#else
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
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
    fileOperations().syncFolder(utf8FromPath(path.parent_path()));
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

WriteResult writeThroughTemporary(const std::string& path, std::string_view content,
                                  bool mayRewriteInPlace, bool followLinks = true);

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
// own folder, keyed by the file's identity together with what the rewrite
// writes; the backup goes only once the new content is complete, and the next
// start puts it back when the rewrite stopped part-way (folder_guard.cpp). A
// failure the system reports on the way puts the old content back at once.
WriteResult writeInPlace(const std::string& path, const fs::path& target, std::string_view content,
                         int createError) {
    FileOperations& ops = fileOperations();
    std::string old;
    if (!readWhole(target, old)) {
        return failure(path, systemErrorText(createError));
    }
    if (!haveBackupFolder()) {
        return failure(path, "its folder takes no new file and there is no folder for a backup "
                             "of its old content");
    }
    const FileIdentity identity = identityOf(target);
    if (const std::string problem = keepBackup(target, identity, old, content); !problem.empty()) {
        return failure(path, "its folder takes no new file and " + problem);
    }
    const int error = overwrite(ops, target, content);
    if (error == 0) {
        dropBackup(identity);
        return WriteResult{};
    }
    if (overwrite(ops, target, old) == 0) {
        dropBackup(identity);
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
    // The new content's, for the journal.
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    // The entry a writer of its own keeps (putFilesInPlace).
    TemporaryFile* outsideEntry = nullptr;
    void release() {
        entry.release();
        if (outsideEntry != nullptr) {
            outsideEntry->release();
        }
    }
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
        // The file is in the interrupt handler's table from the moment it
        // exists: no signal comes between its creation and its entry.
        const DeferredInterrupts held;
        error = ops.createNew(staged.temp, staged.handle);
        if (error == 0) {
            staged.entry = TemporaryFile(staged.temp);
        }
    }
    if (error != 0) {
        return error;
    }
    staged.target = target;
    staged.old = old;
    staged.size = content.size();
    staged.hash = contentHash(content);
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
    staged.release();
}

// The target behind the path's links and what is there now; fails on a
// folder or a file the user may not write.
WriteResult checkTarget(const std::string& path, fs::path& target, fs::file_status& old,
                        bool followLinks = true) {
    std::error_code ec;
    if (!followLinks) {
        target = pathFromUtf8(path);
        old = fs::symlink_status(target, ec);
        if (fs::is_symlink(old)) {
            // The link itself is replaced.
            old = fs::file_status(fs::file_type::not_found);
            return WriteResult{};
        }
    } else if (const int error = resolveLinks(path, target)) {
        return failure(path, systemErrorText(error));
    } else {
        old = fs::status(target, ec);
    }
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
                                  bool mayRewriteInPlace, bool followLinks) {
    fs::path target;
    fs::file_status old;
    if (WriteResult checked = checkTarget(path, target, old, followLinks); !checked) {
        return checked;
    }
    FileOperations& ops = fileOperations();
    // The file this save replaces; a backup of an earlier rewrite of it that
    // was cut short is older than the new content, and goes with it.
    const FileIdentity replaced = mayRewriteInPlace ? identityOf(target) : FileIdentity{};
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
        staged.release();
        syncDirectoryOf(target);
        dropBackup(replaced);
        return WriteResult{};
    }
    if (mayRewriteInPlace && (error == EACCES || error == EPERM) && fs::is_regular_file(old) &&
        staged.handle < 0 && staged.target.empty()) {
        return writeInPlace(path, target, content, error);
    }
    return failure(path, systemErrorText(error));
}

// Files written one after the other, each put back when a later one fails:
// for files in different folders, where no one journal can name them all.
WriteResult writeOneByOne(std::span<const FileContent> files) {
    std::vector<std::optional<std::string>> olds;
    for (const FileContent& file : files) {
        std::string old;
        olds.push_back(readWhole(pathFromUtf8(file.path), old) ? std::optional(old) : std::nullopt);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        WriteResult written = writeThroughTemporary(files[i].path, files[i].content, true);
        if (!written) {
            for (std::size_t j = 0; j < i; ++j) {
                if (olds[j]) {
                    writeThroughTemporary(files[j].path, *olds[j], true);
                } else {
                    std::error_code ec;
                    fs::remove(pathFromUtf8(files[j].path), ec);
                }
            }
            return written;
        }
    }
    return WriteResult{};
}

std::string joinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    }
    return text;
}

// The folder a file is in, for its lock.
fs::path folderOf(const fs::path& target) {
    return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

// Puts staged files in place together and removes the files in removals, all
// in one folder whose lock is held: a journal first, then the renames and
// removals, then the journal goes. olds are the files' old contents (for
// every staged file, then every removal), put back when a step fails.
WriteResult commitTogether(std::vector<StagedFile>& staged,
                           const std::vector<std::optional<std::string>>& olds,
                           std::span<const fs::path> removals, const std::string& shownFirst) {
    FileOperations& ops = fileOperations();
    const auto discardFrom = [&](std::size_t from) {
        for (std::size_t j = from; j < staged.size(); ++j) {
            discardStaged(ops, staged[j]);
        }
    };
    // Put back what steps before the i-th did.
    const auto undoBefore = [&](std::size_t i) {
        for (std::size_t j = 0; j < i; ++j) {
            const fs::path target =
                j < staged.size() ? staged[j].target : removals[j - staged.size()];
            if (olds[j]) {
                writeThroughTemporary(utf8FromPath(target), *olds[j], false, false);
            } else if (j < staged.size()) {
                ops.remove(utf8FromPath(target));
            }
        }
    };
    // From here on the journal says which temporary file becomes which file,
    // so that a run cut short between the renames is finished by the next;
    // an interruption waits until the renames are done, and the temporary
    // files are no longer the handler's to remove.
    const DeferredInterrupts deferred;
    std::vector<JournalEntry> entries;
    std::vector<FileIdentity> replaced;
    for (const StagedFile& file : staged) {
        const std::string name = utf8FromPath(file.target.filename());
        entries.push_back({JournalEntry::Kind::Put, name,
                           temporaryToken(utf8FromPath(pathFromUtf8(file.temp).filename()), name),
                           file.size, file.hash});
        replaced.push_back(identityOf(file.target));
    }
    for (const fs::path& removal : removals) {
        entries.push_back({JournalEntry::Kind::Remove, utf8FromPath(removal.filename()), "", 0, 0});
        replaced.push_back(identityOf(removal));
    }
    const fs::path journal = journalPathFor(staged[0].target);
    if (WriteResult noted =
            writeThroughTemporary(utf8FromPath(journal), journalText(entries), false, false);
        !noted) {
        discardFrom(0);
        return failure(shownFirst,
                       "no journal of the write could be kept beside it (" + noted.error + ")");
    }
    for (StagedFile& file : staged) {
        file.release();
    }
    const std::size_t steps = staged.size() + removals.size();
    for (std::size_t i = 0; i < steps; ++i) {
        int error = 0;
        std::string failed;
        if (i < staged.size()) {
            error = closeStaged(ops, staged[i]);
            if (error == 0) {
                error = ops.rename(staged[i].temp, utf8FromPath(staged[i].target));
            }
            failed = utf8FromPath(staged[i].target);
        } else {
            failed = utf8FromPath(removals[i - staged.size()]);
            error = ops.remove(failed);
        }
        if (error != 0) {
            undoBefore(i);
            discardFrom(std::min(i, staged.size()));
            syncDirectoryOf(staged[0].target);
            ops.remove(utf8FromPath(journal));
            syncDirectoryOf(journal);
            return failure(failed, systemErrorText(error));
        }
    }
    // The renames are on the disk before the journal that names them goes.
    syncDirectoryOf(staged[0].target);
    ops.remove(utf8FromPath(journal));
    syncDirectoryOf(journal);
    for (const FileIdentity& identity : replaced) {
        dropBackup(identity);
    }
    return WriteResult{};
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
    const FolderLock lock(folderOf(target));
    if (!lock.held()) {
        return failure(path, lock.error());
    }
    return writeThroughTemporary(path, content, true);
}

WriteResult writeFileNotFollowingLinks(const std::string& path, std::string_view content) {
    return writeThroughTemporary(path, content, false, false);
}

WriteResult rewriteInPlace(const std::string& path, std::string_view content) {
    if (const int error = overwrite(fileOperations(), pathFromUtf8(path), content)) {
        return failure(path, systemErrorText(error));
    }
    return WriteResult{};
}

WriteResult writeFilesTogether(std::span<const FileContent> files) {
    if (files.empty()) {
        return WriteResult{};
    }
    if (files.size() == 1) {
        return writeFileAtomically(files[0].path, files[0].content);
    }
    std::vector<fs::path> targets(files.size());
    std::vector<fs::file_status> statuses(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (WriteResult checked = checkTarget(files[i].path, targets[i], statuses[i]); !checked) {
            return checked;
        }
    }
    const fs::path folder = folderOf(targets[0]);
    const FileIdentity folderIdentity = identityOf(folder);
    std::vector<fs::path> otherFolders;
    for (const fs::path& target : targets) {
        if (identityOf(folderOf(target)) != folderIdentity) {
            otherFolders.push_back(folderOf(target));
        }
    }
    if (!otherFolders.empty()) {
        // Every folder's lock, in one order whoever asks, so that two such
        // writes never wait for each other.
        otherFolders.push_back(folder);
        std::sort(otherFolders.begin(), otherFolders.end(),
                  [](const fs::path& a, const fs::path& b) {
                      const FileIdentity x = identityOf(a);
                      const FileIdentity y = identityOf(b);
                      return std::pair(x.device, x.inode) < std::pair(y.device, y.inode);
                  });
        std::vector<std::unique_ptr<FolderLock>> locks;
        for (const fs::path& each : otherFolders) {
            locks.push_back(std::make_unique<FolderLock>(each));
            if (!locks.back()->held()) {
                return failure(files[0].path, locks.back()->error());
            }
        }
        const DeferredInterrupts deferred;
        return writeOneByOne(files);
    }

    const FolderLock lock(folder);
    if (!lock.held()) {
        return failure(files[0].path, lock.error());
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
        if (fs::exists(statuses[i])) {
            std::string bytes;
            if (!readWhole(targets[i], bytes)) {
                discardAll();
                return failure(files[i].path, "its old content cannot be read");
            }
            olds[i] = std::move(bytes);
        }
        if (const int error = stage(ops, targets[i], statuses[i], files[i].content, staged[i])) {
            discardAll();
            if ((error == EACCES || error == EPERM) && staged[i].target.empty()) {
                // No journal can be kept there, and one file after another
                // is no write of them together.
                std::vector<std::string> names;
                for (const FileContent& file : files) {
                    names.push_back(file.path);
                }
                return WriteResult{false, "The folder " + utf8FromPath(folder) +
                                              " takes no new file, so " + joinedNames(names) +
                                              " cannot be written together there; no file was "
                                              "changed."};
            }
            return failure(files[i].path, systemErrorText(error));
        }
    }
    return commitTogether(staged, olds, {}, files[0].path);
}

WriteResult putFilesInPlace(std::span<const PreparedFile> files,
                            std::span<const std::string> removals) {
    FileOperations& ops = fileOperations();
    const auto removeTemporaries = [&] {
        for (const PreparedFile& file : files) {
            ops.remove(file.temporary);
            if (file.entry != nullptr) {
                file.entry->release();
            }
        }
    };
    if (files.empty() && removals.empty()) {
        return WriteResult{};
    }
    const fs::path anchor = pathFromUtf8(files.empty() ? removals[0] : files[0].path);
    const fs::path folder = folderOf(anchor);
    const FileIdentity folderIdentity = identityOf(folder);
    for (const PreparedFile& file : files) {
        const fs::path target = pathFromUtf8(file.path);
        const fs::path temp = pathFromUtf8(file.temporary);
        if (identityOf(folderOf(target)) != folderIdentity ||
            identityOf(folderOf(temp)) != folderIdentity ||
            temporaryToken(utf8FromPath(temp.filename()), utf8FromPath(target.filename()))
                .empty()) {
            removeTemporaries();
            return failure(file.path, "its new content is not beside it in one folder with the "
                                      "others");
        }
    }
    for (const std::string& removal : removals) {
        if (identityOf(folderOf(pathFromUtf8(removal))) != folderIdentity) {
            removeTemporaries();
            return failure(removal, "it is not in one folder with the others");
        }
    }
    const FolderLock lock(folder);
    if (!lock.held()) {
        removeTemporaries();
        return failure(utf8FromPath(anchor), lock.error());
    }
    if (files.empty()) {
        for (const std::string& removal : removals) {
            std::error_code ec;
            if (fs::is_regular_file(fs::symlink_status(pathFromUtf8(removal), ec))) {
                if (const int error = ops.remove(removal)) {
                    return failure(removal, systemErrorText(error));
                }
            }
        }
        return WriteResult{};
    }
    std::vector<StagedFile> staged(files.size());
    std::vector<std::optional<std::string>> olds;
    for (std::size_t i = 0; i < files.size(); ++i) {
        staged[i].target = pathFromUtf8(files[i].path);
        staged[i].temp = files[i].temporary;
        staged[i].outsideEntry = files[i].entry;
        std::string content;
        if (!readWhole(pathFromUtf8(files[i].temporary), content)) {
            removeTemporaries();
            return failure(files[i].path, "its new content cannot be read back");
        }
        staged[i].size = content.size();
        staged[i].hash = contentHash(content);
    }
    std::vector<fs::path> gone;
    for (const std::string& path : removals) {
        std::error_code ec;
        if (fs::is_regular_file(fs::symlink_status(pathFromUtf8(path), ec))) {
            gone.push_back(pathFromUtf8(path));
        }
    }
    // The old contents, put back should a step fail: each target's, then
    // each removed file's.
    std::vector<fs::path> touched;
    for (const StagedFile& file : staged) {
        touched.push_back(file.target);
    }
    touched.insert(touched.end(), gone.begin(), gone.end());
    for (const fs::path& target : touched) {
        std::string old;
        std::error_code ec;
        const bool regular = fs::is_regular_file(fs::symlink_status(target, ec));
        if (regular && !readWhole(target, old)) {
            removeTemporaries();
            return failure(utf8FromPath(target), "its old content cannot be read");
        }
        olds.push_back(regular ? std::optional(std::move(old)) : std::nullopt);
    }
    return commitTogether(staged, olds, gone, files[0].path);
}

std::vector<std::string> recoverInterruptedWrites(std::span<const std::string> writtenTogether) {
    return recoverFolderWrites(writtenTogether);
}

std::vector<std::string> recoverInterruptedWrites(const std::string& path) {
    const std::string one[] = {path};
    return recoverFolderWrites(one);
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
