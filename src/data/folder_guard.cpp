// The folder-level parts of the safe write: lock, journal, backup, recovery.
//
// The threat. A data folder is one that another program, a sync tool or
// another user can write into: anything may appear in it between two runs,
// or during one (a file under a name the program uses, a symbolic or hard
// link, a named pipe, a half-written copy). A run must never move, replace or
// remove a file it did not make for the write at hand, nor put one run's
// result beside another's.
//
// The promises, each kept here:
//
// 1. One writer at a time per folder. Every write and every recovery holds
//    the folder's lock (FolderLock: flock on POSIX, LockFileEx on Windows, on
//    the file .hiltmark.lock beside the data files, removed again while it is
//    held; in the user's state folder, keyed by the folder's identity, when
//    the folder takes no new file). A second writer waits a short while, then says the folder is
//    busy. Recovery never waits: a folder whose lock is held has a live
//    writer, and what it has begun is left to it.
//
// 2. A journal finishes only the write that made it. It names its targets by
//    bare name, in its own folder only; its first target is the file it is
//    named after; every target is one of the files the caller of recovery
//    names as written together (weapon, haste and sources for an import, the
//    outputs for a split). The temporary names are never taken from the
//    journal: it holds only their random part, and the program derives the
//    name. Before anything is moved, every step is checked: the temporary
//    file is a regular file of this user with one link (not a link), opened
//    relative to the folder without following links, and holds exactly the
//    size and hash the journal recorded; a step already done has its target
//    holding that content. A journal that fails any check is left as it is,
//    and reported with its name.
//
// 3. A backup is put back only over the rewrite it guards. It is keyed by
//    the file's device and inode, not the spelling of its path, and holds
//    what the rewrite was writing beside the old content. It is put back
//    only when the file still holds a shorter beginning of that new content,
//    that is, the rewrite stopped part-way; a file that was finished, not yet
//    begun, or has changed since keeps its content, and the backup goes.
//    Backups are read and written without following links, and a backup
//    whose file is gone is dropped.
//
// What is refused rather than risked: a write of several files into a folder
// that takes no new file (there is no journal there; safe_write.cpp says so
// to the user), a lock file or journal that is a link or not a regular file.
#include "data/folder_guard.h"

#include "data/file_path.h"
#include "data/line_reader.h"
#include "data/safe_write.h"
#include "data/temporary_files.h"
#include "engine/text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>
#include <thread>

#if defined(_WIN32)
#include "data/windows_api.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace hiltmark {

namespace {

std::chrono::milliseconds lockWait{5000};

// The user's own folder for what the program keeps between runs; empty when
// the system gives none.
fs::path stateFolder() {
#if defined(_WIN32)
    const char* base = std::getenv("LOCALAPPDATA");
    return base && *base ? pathFromUtf8(base) / "hiltmark" : fs::path();
#else
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') {
        return pathFromUtf8(state) / "hiltmark";
    }
    const char* home = std::getenv("HOME");
    return home && *home == '/' ? pathFromUtf8(home) / ".local" / "state" / "hiltmark" : fs::path();
#endif
}

// A folder of the state folder, made when missing; empty when there is none
// or what is there is not a folder of this user's.
fs::path ownStateFolder(const char* name) {
    const fs::path base = stateFolder();
    if (base.empty()) {
        return {};
    }
    const fs::path folder = base / name;
    std::error_code ec;
    fs::create_directories(folder, ec);
#if !defined(_WIN32)
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid()) {
        return {};
    }
    ::chmod(folder.c_str(), 0700);
#else
    if (!fs::is_directory(fs::symlink_status(folder, ec))) {
        return {};
    }
#endif
    return folder;
}

std::string identityName(const FileIdentity& identity, const char* extension) {
    char name[64];
    std::snprintf(name, sizeof name, "%016llx-%016llx%s",
                  static_cast<unsigned long long>(identity.device),
                  static_cast<unsigned long long>(identity.inode), extension);
    return name;
}

} // namespace

fs::path backupPathOf(const FileIdentity& identity) {
    const fs::path base = stateFolder();
    return base.empty() ? fs::path() : base / "backup" / identityName(identity, ".backup");
}

namespace {

// What is at a name in a folder, the name's own entry (a link is not
// followed).
struct EntryInfo {
    bool exists = false;
    bool regular = false;
    bool own = false;
    std::uint64_t links = 0;
    std::uint64_t size = 0;
    FileIdentity identity;
};

// A folder opened once; every name below is taken relative to it, so a
// folder swapped for another on the way is not followed.
class Folder {
public:
    explicit Folder(const fs::path& path) : m_path(path.empty() ? fs::path(".") : path) {
#if !defined(_WIN32)
        m_fd = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
    }
    ~Folder() {
#if !defined(_WIN32)
        if (m_fd >= 0) {
            ::close(m_fd);
        }
#endif
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    bool open() const {
#if defined(_WIN32)
        std::error_code ec;
        return fs::is_directory(m_path, ec);
#else
        return m_fd >= 0;
#endif
    }
    const fs::path& path() const {
        return m_path;
    }
    // A name in the folder as the messages give it: in full.
    std::string shown(const std::string& name) const {
        std::error_code ec;
        return utf8FromPath(fs::absolute(m_path, ec).lexically_normal() / pathFromUtf8(name));
    }

    EntryInfo entry(const std::string& name) const {
        EntryInfo info;
#if defined(_WIN32)
        const fs::path full = m_path / pathFromUtf8(name);
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(full, ec);
        info.exists = fs::exists(status);
        info.regular = fs::is_regular_file(status);
        info.own = true;
        if (info.regular) {
            info.links = fs::hard_link_count(full, ec);
            info.size = fs::file_size(full, ec);
            info.identity = identityOf(full);
        }
#else
        struct stat st {};
        if (::fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            return info;
        }
        fill(st, info);
#endif
        return info;
    }

    // The whole of a regular file of the folder, opened without following a
    // link, up to limit bytes; nothing for anything else. info tells what
    // was opened.
    std::optional<std::string> read(const std::string& name, std::uint64_t limit,
                                    EntryInfo& info) const {
#if defined(_WIN32)
        info = entry(name);
        if (!info.regular || info.size > limit) {
            return std::nullopt;
        }
        std::FILE* file = _wfopen((m_path / pathFromUtf8(name)).c_str(), L"rb");
        if (file == nullptr) {
            return std::nullopt;
        }
        std::string content;
        char block[64 * 1024];
        std::size_t n = 0;
        while ((n = std::fread(block, 1, sizeof block, file)) > 0) {
            content.append(block, n);
        }
        const bool failed = std::ferror(file) != 0;
        std::fclose(file);
        if (failed) {
            return std::nullopt;
        }
        return content;
#else
        const int fd = ::openat(m_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            info = EntryInfo{};
            return std::nullopt;
        }
        struct stat st {};
        std::optional<std::string> content;
        if (::fstat(fd, &st) == 0) {
            fill(st, info);
            if (info.regular && info.size <= limit) {
                content.emplace();
                char block[64 * 1024];
                ssize_t n = 0;
                while ((n = ::read(fd, block, sizeof block)) > 0) {
                    content->append(block, static_cast<std::size_t>(n));
                }
                if (n < 0) {
                    content.reset();
                }
            }
        }
        ::close(fd);
        return content;
#endif
    }

    int rename(const std::string& from, const std::string& to) const {
#if defined(_WIN32)
        return fileOperations().rename(shown(from), shown(to));
#else
        return ::renameat(m_fd, from.c_str(), m_fd, to.c_str()) == 0 ? 0 : errno;
#endif
    }
    int remove(const std::string& name) const {
#if defined(_WIN32)
        return fileOperations().remove(shown(name));
#else
        return ::unlinkat(m_fd, name.c_str(), 0) == 0 ? 0 : errno;
#endif
    }
    void sync() const {
#if !defined(_WIN32)
        ::fsync(m_fd);
#endif
    }

private:
#if !defined(_WIN32)
    static void fill(const struct stat& st, EntryInfo& info) {
        info.exists = true;
        info.regular = S_ISREG(st.st_mode);
        info.own = st.st_uid == ::geteuid();
        info.links = static_cast<std::uint64_t>(st.st_nlink);
        info.size = static_cast<std::uint64_t>(st.st_size);
        info.identity = {static_cast<std::uint64_t>(st.st_dev),
                         static_cast<std::uint64_t>(st.st_ino), true};
    }
    int m_fd = -1;
#endif
    fs::path m_path;
};

// The file behind a path's links; the path itself when a link cannot be
// read.
fs::path followLinks(const std::string& path) {
    fs::path resolved = pathFromUtf8(path);
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(resolved, ec))) {
            break;
        }
        const fs::path target = fs::read_symlink(resolved, ec);
        if (ec) {
            break;
        }
        resolved = target.is_absolute() ? target : resolved.parent_path() / target;
    }
    return resolved;
}

bool isBareName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

std::string joinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    }
    return text;
}

// --- The lock -------------------------------------------------------------

struct HeldLock {
    FileIdentity folder;
    fs::path file;
    // An interrupted run removes the lock file as a finished one does.
    TemporaryFile entry;
#if defined(_WIN32)
    HANDLE handle = INVALID_HANDLE_VALUE;
#else
    int fd = -1;
#endif
    int count = 0;
    std::thread::id owner;
};

std::mutex lockMutex;
constexpr int lockSlots = 16;
HeldLock heldLocks[lockSlots];

enum class LockOutcome { Held, Busy, Failed };

// Opens the lock file of a folder and tries its lock once. Failed comes with
// the cause in error.
#if defined(_WIN32)
LockOutcome tryLockFile(const fs::path& file, HeldLock& slot, std::string& error) {
    const HANDLE handle =
        CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // A lock file its last holder removed is refused until every handle
        // to it is closed.
        if (GetLastError() == ERROR_ACCESS_DENIED) {
            return LockOutcome::Busy;
        }
        error = "it cannot be opened";
        return LockOutcome::Failed;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        CloseHandle(handle);
        error = "it is not a regular file";
        return LockOutcome::Failed;
    }
    OVERLAPPED overlapped{};
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &overlapped)) {
        CloseHandle(handle);
        return LockOutcome::Busy;
    }
    // Its holder removed it before letting go: the lock is had on a file
    // no longer at the name, and the next try takes the new one.
    if (identityOf(file) !=
        FileIdentity{info.dwVolumeSerialNumber,
                     (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                     true}) {
        UnlockFileEx(handle, 0, 1, 0, &overlapped);
        CloseHandle(handle);
        return LockOutcome::Busy;
    }
    slot.handle = handle;
    slot.file = file;
    slot.entry = TemporaryFile(utf8FromPath(file));
    return LockOutcome::Held;
}
#else
LockOutcome tryLockFile(const fs::path& file, HeldLock& slot, std::string& error) {
    // A pipe planted at the name must not stop the open; a link is refused.
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | flags, 0666);
    if (fd < 0 && errno == EACCES) {
        // Another user's lock file, which this user may only read: a lock
        // all the same.
        fd = ::open(file.c_str(), O_RDONLY | flags);
    }
    if (fd < 0) {
        error = errno == ELOOP ? "it is a symbolic link" : systemErrorText(errno);
        return LockOutcome::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "it is not a regular file";
        return LockOutcome::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        ::close(fd);
        if (cause == EWOULDBLOCK) {
            return LockOutcome::Busy;
        }
        error = systemErrorText(cause);
        return LockOutcome::Failed;
    }
    // Its holder removed it before letting go: the lock is had on a file
    // no longer at the name, and the next try takes the new one.
    struct stat atName {};
    if (::lstat(file.c_str(), &atName) != 0 || atName.st_dev != info.st_dev ||
        atName.st_ino != info.st_ino) {
        ::close(fd);
        return LockOutcome::Busy;
    }
    slot.fd = fd;
    slot.file = file;
    slot.entry = TemporaryFile(utf8FromPath(file));
    return LockOutcome::Held;
}
#endif

// Whether the folder takes a new file, for the lock file to be made there.
// The try is made under a name of its own: a lock file made and removed
// again here could be one another run has just opened to lock.
bool lockFileFits(const fs::path& folder) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(folder / pathFromUtf8(folderLockName), ec))) {
        return true;
    }
    std::mt19937 random(std::random_device{}());
    const fs::path probe = folder / pathFromUtf8(std::string(folderLockName) + "." +
                                                 std::to_string(random() % 1000000000) + ".tmp");
#if defined(_WIN32)
    const HANDLE handle =
        CreateFileW(probe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return GetLastError() != ERROR_ACCESS_DENIED && GetLastError() != ERROR_WRITE_PROTECT;
    }
    CloseHandle(handle);
    return true;
#else
    const int fd = ::open(probe.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno != EACCES && errno != EPERM && errno != EROFS;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
#endif
}

} // namespace

void setFolderLockWait(std::chrono::milliseconds wait) {
    lockWait = wait;
}

FolderLock::FolderLock(const fs::path& folderPath, Wait wait) {
    const fs::path folder = folderPath.empty() ? fs::path(".") : folderPath;
    const FileIdentity identity = identityOf(folder);
    const std::string shown = utf8FromPath(folder);
    if (!identity.known) {
        m_error = "its folder " + shown + " cannot be opened";
        return;
    }
    // Where the lock file is: beside the data files, else in the state folder.
    fs::path file;
    if (lockFileFits(folder)) {
        file = folder / pathFromUtf8(folderLockName);
    } else if (const fs::path locks = ownStateFolder("locks"); !locks.empty()) {
        file = locks / identityName(identity, ".lock");
    } else {
        m_error = "its folder " + shown + " takes no new file and there is no folder for its lock";
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + lockWait;
    for (;;) {
        {
            const std::lock_guard guard(lockMutex);
            int free = -1;
            bool otherThread = false;
            for (int i = 0; i < lockSlots; ++i) {
                HeldLock& slot = heldLocks[i];
                if (slot.count > 0 && slot.folder == identity) {
                    if (slot.owner == std::this_thread::get_id()) {
                        ++slot.count;
                        m_slot = i;
                        return;
                    }
                    otherThread = true;
                } else if (slot.count == 0 && free < 0) {
                    free = i;
                }
            }
            if (!otherThread) {
                if (free < 0) {
                    m_error = "too many folders are locked at once";
                    return;
                }
                std::string cause;
                switch (tryLockFile(file, heldLocks[free], cause)) {
                case LockOutcome::Held:
                    heldLocks[free].folder = identity;
                    heldLocks[free].count = 1;
                    heldLocks[free].owner = std::this_thread::get_id();
                    m_slot = free;
                    return;
                case LockOutcome::Failed:
                    m_error = "the lock file " + utf8FromPath(file) +
                              " of its folder is unusable (" + cause + ")";
                    return;
                case LockOutcome::Busy:
                    break;
                }
            }
        }
        if (wait == Wait::No || std::chrono::steady_clock::now() >= deadline) {
            m_busy = true;
            m_error =
                "its folder " + shown + " is busy: another run of Hiltmark is writing into it";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

FolderLock::~FolderLock() {
    if (m_slot < 0) {
        return;
    }
    const std::lock_guard guard(lockMutex);
    HeldLock& slot = heldLocks[m_slot];
    if (--slot.count == 0) {
        // The lock file goes while it is still held, so that the folder is
        // left as it was; one waiting for it sees that it went, and makes
        // a new one.
        slot.entry.release();
#if defined(_WIN32)
        DeleteFileW(slot.file.c_str());
        OVERLAPPED overlapped{};
        UnlockFileEx(slot.handle, 0, 1, 0, &overlapped);
        CloseHandle(slot.handle);
        slot.handle = INVALID_HANDLE_VALUE;
#else
        ::unlink(slot.file.c_str());
        ::close(slot.fd);
        slot.fd = -1;
#endif
        slot.folder = {};
        slot.file.clear();
    }
}

FileIdentity identityOf(const fs::path& path) {
#if defined(_WIN32)
    const HANDLE handle =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return {};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!known) {
        return {};
    }
    return {info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow, true};
#else
    struct stat st {};
    if (::stat(path.empty() ? "." : path.c_str(), &st) != 0) {
        return {};
    }
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
#endif
}

std::uint64_t contentHash(std::string_view bytes, std::uint64_t seed) {
    std::uint64_t hash = seed;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

// --- The journal ----------------------------------------------------------

namespace {

constexpr std::string_view journalMagic = "hiltmark journal 2";
// A journal names at most the twenty outputs of a split.
constexpr std::uint64_t journalSizeLimit = 64 * 1024;
constexpr std::size_t tokenLength = 6;
constexpr std::string_view tokenLetters = "abcdefghijklmnopqrstuvwxyz0123456789";

std::optional<std::uint64_t> parseNumber(std::string_view text) {
    std::uint64_t value = 0;
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

fs::path journalPathFor(const fs::path& firstTarget) {
    return firstTarget.parent_path() /
           pathFromUtf8("." + utf8FromPath(firstTarget.filename()) + ".journal");
}

std::string journalText(std::span<const JournalEntry> entries) {
    // Every field is ended by a NUL, which no name holds.
    std::string text(journalMagic);
    text.push_back('\0');
    for (const JournalEntry& entry : entries) {
        for (const std::string& field :
             {std::string(entry.kind == JournalEntry::Kind::Put ? "put" : "remove"), entry.name,
              entry.token, std::to_string(entry.size), std::to_string(entry.hash)}) {
            text += field;
            text.push_back('\0');
        }
    }
    // A journal cut short at the end of an entry is told by its missing end.
    text += "end";
    text.push_back('\0');
    return text;
}

bool parseJournal(std::string_view text, std::vector<JournalEntry>& entries) {
    entries.clear();
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\0', start);
        if (end == std::string_view::npos) {
            return false; // cut short
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    constexpr std::size_t perEntry = 5;
    if (fields.size() < 2 + perEntry || fields[0] != journalMagic || fields.back() != "end" ||
        (fields.size() - 2) % perEntry != 0) {
        return false;
    }
    fields.pop_back();
    for (std::size_t i = 1; i + perEntry <= fields.size(); i += perEntry) {
        JournalEntry entry;
        if (fields[i] == "put") {
            entry.kind = JournalEntry::Kind::Put;
        } else if (fields[i] == "remove") {
            entry.kind = JournalEntry::Kind::Remove;
        } else {
            return false;
        }
        entry.name = std::string(fields[i + 1]);
        entry.token = std::string(fields[i + 2]);
        const std::optional<std::uint64_t> size = parseNumber(fields[i + 3]);
        const std::optional<std::uint64_t> hash = parseNumber(fields[i + 4]);
        if (!size || !hash) {
            return false;
        }
        entry.size = *size;
        entry.hash = *hash;
        entries.push_back(std::move(entry));
    }
    return true;
}

std::string temporaryNameFromToken(const std::string& targetName, const std::string& token) {
    std::mt19937 unused;
    // The prefix as the writer makes it: the random part is replaced.
    std::string name =
        utf8FromPath(pathFromUtf8(temporaryNameBeside(targetName, unused)).filename());
    name.replace(name.size() - tokenLength - 4, tokenLength, token);
    return name;
}

std::string temporaryToken(const std::string& temporaryName, const std::string& targetName) {
    if (temporaryName.size() < tokenLength + 4) {
        return {};
    }
    const std::string token =
        temporaryName.substr(temporaryName.size() - tokenLength - 4, tokenLength);
    if (token.find_first_not_of(tokenLetters) != std::string::npos ||
        temporaryNameFromToken(targetName, token) != temporaryName) {
        return {};
    }
    return token;
}

namespace {

// Finishes the journal beside the first of the files written together, or
// leaves it and says why. allowed are the bare names the write may write.
// refused is set when a journal is there that was not acted on.
std::vector<std::string> finishJournal(const Folder& folder, const std::string& journalName,
                                       const std::string& firstName,
                                       const std::vector<std::string>& allowed, bool& refused) {
    std::vector<std::string> notes;
    refused = false;
    const EntryInfo seen = folder.entry(journalName);
    if (!seen.exists) {
        return notes;
    }
    const std::string shownJournal = folder.shown(journalName);
    const auto refuse = [&](const std::string& why) {
        refused = true;
        notes.push_back("The journal " + shownJournal + " was left alone: " + why + ".");
        return notes;
    };
    EntryInfo info;
    const std::optional<std::string> text = folder.read(journalName, journalSizeLimit, info);
    if (!info.regular || info.links != 1 || !info.own) {
        return refuse("it is not a file of this user's with one name");
    }
    std::vector<JournalEntry> entries;
    if (!text || !parseJournal(*text, entries)) {
        return refuse("it cannot be read as a journal of this program");
    }
    if (entries.front().name != firstName || entries.front().kind != JournalEntry::Kind::Put) {
        return refuse("it does not begin with the file it is named after");
    }
    enum class Step { Done, ToDo };
    std::vector<Step> steps;
    std::vector<std::string> seenNames;
    for (const JournalEntry& entry : entries) {
        if (!isBareName(entry.name) ||
            std::find(allowed.begin(), allowed.end(), entry.name) == allowed.end()) {
            return refuse("it names a file this write does not write (" + entry.name + ")");
        }
        if (std::find(seenNames.begin(), seenNames.end(), entry.name) != seenNames.end()) {
            return refuse("it names " + entry.name + " twice");
        }
        seenNames.push_back(entry.name);
        const EntryInfo target = folder.entry(entry.name);
        if (target.exists && !target.regular) {
            return refuse(folder.shown(entry.name) + " is not a regular file");
        }
        if (entry.kind == JournalEntry::Kind::Remove) {
            steps.push_back(target.exists ? Step::ToDo : Step::Done);
            continue;
        }
        if (entry.token.size() != tokenLength ||
            entry.token.find_first_not_of(tokenLetters) != std::string::npos) {
            return refuse("it names no temporary file of " + entry.name);
        }
        const std::string temp = temporaryNameFromToken(entry.name, entry.token);
        const EntryInfo staged = folder.entry(temp);
        if (staged.exists) {
            EntryInfo opened;
            const std::optional<std::string> content = folder.read(temp, entry.size, opened);
            if (!opened.regular || !opened.own || opened.links != 1 ||
                opened.identity != staged.identity) {
                return refuse(folder.shown(temp) + " is not a file of this user's with one name");
            }
            if (!content || content->size() != entry.size || contentHash(*content) != entry.hash) {
                return refuse(folder.shown(temp) + " is not the complete file the save wrote");
            }
            steps.push_back(Step::ToDo);
            continue;
        }
        // Renamed already: the target holds the new content.
        EntryInfo opened;
        const std::optional<std::string> content = folder.read(entry.name, entry.size, opened);
        if (!content || content->size() != entry.size || contentHash(*content) != entry.hash) {
            return refuse(folder.shown(entry.name) +
                          " holds neither its temporary file nor what the save wrote");
        }
        steps.push_back(Step::Done);
    }

    std::vector<std::string> finished;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (steps[i] != Step::ToDo) {
            continue;
        }
        const JournalEntry& entry = entries[i];
        const int error =
            entry.kind == JournalEntry::Kind::Put
                ? folder.rename(temporaryNameFromToken(entry.name, entry.token), entry.name)
                : folder.remove(entry.name);
        if (error != 0) {
            // Left for the next run: what is done stays done, and the journal
            // still names the rest.
            folder.sync();
            return refuse("finishing it failed at " + folder.shown(entry.name) + " (" +
                          systemErrorText(error) + ")");
        }
        if (entry.kind == JournalEntry::Kind::Put) {
            finished.push_back(folder.shown(entry.name));
        }
    }
    // The renames are on the disk before the journal that names them goes.
    folder.sync();
    folder.remove(journalName);
    folder.sync();
    if (!finished.empty()) {
        notes.push_back("A save that was cut short was finished: " + joinedNames(finished) +
                        " now hold" + (finished.size() == 1 ? "s" : "") + " what it wrote.");
    }
    return notes;
}

// --- The backup -----------------------------------------------------------

constexpr std::string_view backupMagic = "hiltmark backup 3";

// A backup: the file's old content and the new content its rewrite writes,
// so that the next start sees exactly how far the rewrite came.
struct BackupRecord {
    std::string path; // as the save named it, for the messages
    std::string_view oldContent;
    std::string_view newContent;
};

bool parseBackup(std::string_view text, BackupRecord& record) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t end = text.find('\0', start);
        if (end == std::string_view::npos) {
            return false;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    const std::optional<std::uint64_t> oldSize = parseNumber(fields[2]);
    const std::optional<std::uint64_t> newSize = parseNumber(fields[3]);
    if (fields[0] != backupMagic || !oldSize || !newSize ||
        text.size() - start != *oldSize + *newSize) {
        return false;
    }
    record.path = std::string(fields[1]);
    record.oldContent = text.substr(start, *oldSize);
    record.newContent = text.substr(start + *oldSize);
    return true;
}

fs::path backupFolderPath() {
    const fs::path base = stateFolder();
    return base.empty() ? fs::path() : base / "backup";
}

void dropOrphanBackups();

} // namespace

bool haveBackupFolder() {
    return !backupFolderPath().empty();
}

std::string keepBackup(const fs::path& target, const FileIdentity& identity,
                       std::string_view oldContent, std::string_view newContent) {
    const fs::path folder = ownStateFolder("backup");
    if (folder.empty() || !identity.known) {
        return "there is no folder of this user's for a backup of its old content";
    }
    std::string text(backupMagic);
    text.push_back('\0');
    std::error_code ec;
    text += utf8FromPath(fs::absolute(target, ec));
    text.push_back('\0');
    text += std::to_string(oldContent.size());
    text.push_back('\0');
    text += std::to_string(newContent.size());
    text.push_back('\0');
    text += oldContent;
    text += newContent;
    dropOrphanBackups();
    // Written beside its name and renamed over it: a link planted at the
    // name is replaced, never written through.
    if (const WriteResult kept = writeFileNotFollowingLinks(
            utf8FromPath(folder / identityName(identity, ".backup")), text);
        !kept) {
        return "its old content could not be kept as a backup (" + kept.error + ")";
    }
    return {};
}

void dropBackup(const FileIdentity& identity) {
    if (!identity.known) {
        return;
    }
    const fs::path folder = backupFolderPath();
    if (folder.empty()) {
        return;
    }
    std::error_code ec;
    fs::remove(folder / identityName(identity, ".backup"), ec);
}

namespace {

// Puts the old content back when the file is still the unfinished rewrite
// the backup guards; drops a backup that guards nothing any more.
void restoreBackup(const fs::path& target, const std::string& shownPath,
                   std::vector<std::string>& notes) {
    const FileIdentity identity = identityOf(target);
    const fs::path backups = backupFolderPath();
    if (!identity.known || backups.empty()) {
        return;
    }
    const Folder folder(backups);
    const std::string name = identityName(identity, ".backup");
    if (!folder.open() || !folder.entry(name).exists) {
        return;
    }
    EntryInfo info;
    const std::optional<std::string> text = folder.read(name, 3 * dataFileSizeLimit, info);
    BackupRecord record;
    if (!text || !info.own || !parseBackup(*text, record)) {
        return; // not one of this program's: left alone
    }
    EntryInfo current;
    const Folder targetFolder(target.parent_path());
    const std::optional<std::string> now =
        targetFolder.read(utf8FromPath(target.filename()),
                          std::max(record.newContent.size(), record.oldContent.size()), current);
    if (now && (*now == record.oldContent || *now == record.newContent)) {
        // Cut short before the rewrite began, or after it was done: the file
        // is whole.
        folder.remove(name);
        return;
    }
    // Stopped part-way, the file holds a beginning of the new content.
    const bool unfinished =
        now && now->size() < record.newContent.size() && record.newContent.starts_with(*now);
    if (unfinished) {
        const std::string old(record.oldContent);
        WriteResult restored = writeFileNotFollowingLinks(utf8FromPath(target), old);
        if (!restored) {
            restored = rewriteInPlace(utf8FromPath(target), old);
        }
        if (!restored) {
            return; // the backup stays for the next run
        }
        notes.push_back("A save of " + shownPath +
                        " was cut short; the file was put back as it was before it.");
    } else {
        notes.push_back("A save of " + shownPath +
                        " was cut short, but the file has changed since; it was left as it is.");
    }
    folder.remove(name);
}

// Drops the backups whose file is gone (or is another file now).
void dropOrphanBackups() {
    const fs::path backups = backupFolderPath();
    std::error_code ec;
    if (backups.empty() || !fs::is_directory(fs::symlink_status(backups, ec))) {
        return;
    }
    const Folder folder(backups);
    for (fs::directory_iterator it(backups, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = utf8FromPath(it->path().filename());
        if (!name.ends_with(".backup")) {
            continue;
        }
        EntryInfo info;
        const std::optional<std::string> text = folder.read(name, 3 * dataFileSizeLimit, info);
        BackupRecord record;
        if (!text || !info.own || !parseBackup(*text, record)) {
            continue;
        }
        if (identityName(identityOf(pathFromUtf8(record.path)), ".backup") != name) {
            folder.remove(name);
        }
    }
}

} // namespace

// --- Recovery -------------------------------------------------------------

std::vector<std::string> recoverFolderWrites(std::span<const std::string> writtenTogether) {
    std::vector<std::string> notes;
    if (writtenTogether.empty()) {
        return notes;
    }
    const fs::path first = followLinks(writtenTogether[0]);
    const fs::path folderPath = first.parent_path();
    const FileIdentity folderIdentity = identityOf(folderPath.empty() ? "." : folderPath);
    std::vector<std::string> allowed;
    std::vector<std::pair<fs::path, std::string>> targets;
    for (const std::string& path : writtenTogether) {
        const fs::path target = followLinks(path);
        const fs::path parent = target.parent_path();
        if (identityOf(parent.empty() ? "." : parent) == folderIdentity) {
            allowed.push_back(utf8FromPath(target.filename()));
            targets.emplace_back(target, path);
        } else {
            // Another folder, under its own lock; no journal here names it.
            const std::string one[] = {path};
            const std::vector<std::string> more = recoverFolderWrites(one);
            notes.insert(notes.end(), more.begin(), more.end());
        }
    }

    // Nothing to do, the usual case, needs no lock. A journal is kept beside
    // the first file of a write, which may be any of them.
    const Folder folder(folderPath);
    if (!folder.open()) {
        return notes;
    }
    std::vector<std::string> journals;
    std::vector<std::string> ownNames = allowed;
    for (const std::string& name : allowed) {
        const std::string journalName = utf8FromPath(journalPathFor(pathFromUtf8(name)));
        ownNames.push_back(journalName);
        if (folder.entry(journalName).exists) {
            journals.push_back(name);
        }
    }
    // A lock file a killed run left goes with the next lock.
    bool leftovers = !journals.empty() || folder.entry(std::string(folderLockName)).exists;
    const fs::path backups = backupFolderPath();
    for (const auto& [target, shown] : targets) {
        std::error_code ec;
        if (!backups.empty() && !leftovers) {
            leftovers = fs::exists(
                fs::symlink_status(backups / identityName(identityOf(target), ".backup"), ec));
        }
    }
    std::error_code ec;
    for (fs::directory_iterator it(folder.path(), ec), end; !leftovers && !ec && it != end;
         it.increment(ec)) {
        const std::string name = utf8FromPath(it->path().filename());
        leftovers = std::any_of(ownNames.begin(), ownNames.end(), [&](const std::string& own) {
            return !temporaryToken(name, own).empty();
        });
    }
    if (!leftovers) {
        return notes;
    }

    // A live writer holds the lock: what it has begun is its own to finish.
    const FolderLock lock(folderPath, FolderLock::Wait::No);
    if (!lock.held()) {
        if (!lock.busy()) {
            for (const std::string& name : journals) {
                notes.push_back("The journal " +
                                folder.shown(utf8FromPath(journalPathFor(pathFromUtf8(name)))) +
                                " was left alone: " + lock.error() + ".");
            }
        }
        return notes;
    }
    bool anyRefused = false;
    for (const std::string& name : journals) {
        bool refused = false;
        if (writtenTogether.size() == 1) {
            // A file saved alone is never named by a journal.
            notes.push_back(
                "The journal " + folder.shown(utf8FromPath(journalPathFor(pathFromUtf8(name)))) +
                " was left alone: no write of " + folder.shown(name) + " keeps a journal.");
            anyRefused = true;
            continue;
        }
        const std::vector<std::string> done = finishJournal(
            folder, utf8FromPath(journalPathFor(pathFromUtf8(name))), name, allowed, refused);
        notes.insert(notes.end(), done.begin(), done.end());
        anyRefused = anyRefused || refused;
    }
    // A run cut short before its journal was complete left temporary files
    // that are of no use now; those a refused journal names stay with it.
    if (!anyRefused) {
        for (const std::string& name : ownNames) {
            removeAbandonedTemporaryFiles(folder.shown(name));
        }
    }
    for (const auto& [target, shown] : targets) {
        restoreBackup(target, shown, notes);
    }
    return notes;
}

} // namespace hiltmark
