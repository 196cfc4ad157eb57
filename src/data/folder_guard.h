#pragma once

// The folder-level parts of the safe write: the lock of a data folder, the
// journal of a write of several files, the backup of a file rewritten in
// place, and the recovery of what a run cut short left. The promises they
// keep and the threat they stand against are set out at the top of
// folder_guard.cpp; safe_write.h holds the calls the rest of the program uses.

#include "data/safe_write.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hiltmark {

// The name of the lock file a run keeps in each data folder it writes.
inline constexpr std::string_view folderLockName = ".hiltmark.lock";

// How long a writer waits for a folder another run holds before it gives up;
// tests make it short.
void setFolderLockWait(std::chrono::milliseconds wait);

// Holds the lock of a folder for as long as it lives: one writer (or
// recovery) at a time per data folder, across processes. The lock is taken
// again freely by the thread that holds it; another thread of the process
// waits as another process does. When the folder takes no new file the lock
// lives in the user's own state folder, keyed by the folder's identity.
class FolderLock {
public:
    enum class Wait { Briefly, No };
    explicit FolderLock(const std::filesystem::path& folder, Wait wait = Wait::Briefly);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return m_slot >= 0; }
    // Whether the lock was not had because another run holds it.
    bool busy() const { return m_busy; }
    // A sentence for the user when the lock was not had.
    const std::string& error() const { return m_error; }

private:
    int m_slot = -1;
    bool m_busy = false;
    std::string m_error;
};

// A file's identity on its file system, whatever the spelling of its path.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool known = false;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file a path names once its links are followed; not
// known when there is none.
FileIdentity identityOf(const std::filesystem::path& path);

// A 64-bit FNV-1a hash, continued from seed.
inline constexpr std::uint64_t hashSeed = 14695981039346656037ull;
std::uint64_t contentHash(std::string_view bytes, std::uint64_t seed = hashSeed);

// One step of a journalled write: a temporary file (beside its target, its
// name derived from the target's and the random part in token) that takes
// the target's place, or a target that goes. size and hash are the new
// content's, so the next run sees that the temporary file is the complete
// one this write made.
struct JournalEntry {
    enum class Kind { Put, Remove };
    Kind kind = Kind::Put;
    std::string name; // the target's bare name
    std::string token;
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
};

// The journal beside the first target of a write, named after it.
std::filesystem::path journalPathFor(const std::filesystem::path& firstTarget);
std::string journalText(std::span<const JournalEntry> entries);
// The entries of a journal's text; false when it is not one, or is cut short.
bool parseJournal(std::string_view text, std::vector<JournalEntry>& entries);
// The random part of a temporary name of target's ("" when it is not one).
std::string temporaryToken(const std::string& temporaryName, const std::string& targetName);
// The temporary name of a target for a token.
std::string temporaryNameFromToken(const std::string& targetName, const std::string& token);

// Keeps the old content of the file with this identity before it is
// rewritten in place with newContent; "" or a sentence saying why not.
std::string keepBackup(const std::filesystem::path& target, const FileIdentity& identity,
                       std::string_view oldContent, std::string_view newContent);
// Drops the backup of the file with this identity, once its rewrite is done
// or a whole new file has taken its place.
void dropBackup(const FileIdentity& identity);
// Where the backup of the file with this identity is kept; empty when the
// system gives no folder for it.
std::filesystem::path backupPathOf(const FileIdentity& identity);
// Whether the system gives a folder for backups.
bool haveBackupFolder();

// From safe_write.cpp, for the journal, the backups and their recovery: a
// whole file written through a temporary file beside the name and renamed
// over it, so that a link at the name is replaced, never followed; and a
// file emptied and written again, for a folder that takes no new file.
WriteResult writeFileNotFollowingLinks(const std::string& path, std::string_view content);
WriteResult rewriteInPlace(const std::string& path, std::string_view content);

// Recovery of the files written together (the first is the one a journal is
// kept beside); see recoverInterruptedWrites in safe_write.h. The folder's
// lock is held.
std::vector<std::string> recoverFolderWrites(std::span<const std::string> writtenTogether);

} // namespace hiltmark
