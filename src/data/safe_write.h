#pragma once

#include <cstddef>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hiltmark {

class TemporaryFile;

// What a write of a whole file came to; error is a sentence the window can
// show, naming the file and the cause.
struct WriteResult {
    bool ok = true;
    std::string error;
    explicit operator bool() const { return ok; }
};

// The file operations the safe write and the rename below are made of. Each
// returns 0 or the system's error number. The program uses the system's;
// tests put in their own to make any step fail on demand.
class FileOperations {
public:
    virtual ~FileOperations() = default;
    // Creates a file that does not exist yet, never following or reusing
    // anything already at the name; EEXIST when something is there.
    virtual int createNew(const std::string& path, int& handle);
    // Whether the user may write the existing file; EACCES when not.
    virtual int checkWritable(const std::string& path);
    // Opens an existing file for writing and empties it.
    virtual int openForOverwrite(const std::string& path, int& handle);
    // Writes some of the bytes and says how many; a short count is no error.
    virtual int write(int handle, const char* data, std::size_t size, std::size_t& written);
    // Pushes what was written to the disk.
    virtual int flush(int handle);
    virtual int close(int handle);
    // Replaces to with from.
    virtual int rename(const std::string& from, const std::string& to);
    // A second name for a file; EEXIST when to exists.
    virtual int link(const std::string& from, const std::string& to);
    virtual int remove(const std::string& path);
    // Pushes a folder's entries (a rename, a removal) to the disk.
    virtual int syncFolder(const std::string& folder);
};

// The operations in use.
FileOperations& fileOperations();

// Puts other operations in place for as long as it lives.
class ScopedFileOperations {
public:
    explicit ScopedFileOperations(FileOperations& operations);
    ~ScopedFileOperations();
    ScopedFileOperations(const ScopedFileOperations&) = delete;
    ScopedFileOperations& operator=(const ScopedFileOperations&) = delete;

private:
    FileOperations* m_previous;
};

// The content goes to the disk in pieces of this size.
inline constexpr std::size_t writeBlockSize = 64 * 1024;

// Replaces the file at path with content. The content goes to a new
// temporary file beside the target, is flushed, and the temporary file is
// renamed over the target; on any failure the old file stays as it was and
// the temporary file is removed. Temporary files that an earlier save of the
// same file left behind when it was cut short are removed first (only this
// user's, and none that a running program still writes). A symbolic link is
// saved through: the file it points to gets the content and the link stays.
// The save holds the lock of the file's folder (folder_guard.h); when another
// run holds it past a short wait, the save fails, saying the folder is busy.
//
// When the folder takes no new file but the file itself may be written, the
// file is rewritten in place. Its old content is first kept as a backup in
// the user's own folder ($XDG_STATE_HOME/hiltmark/backup, else
// ~/.local/state/hiltmark/backup; %LOCALAPPDATA%\hiltmark\backup on
// Windows), keyed by the file's identity, and removed once the new content is
// complete; a failure on the way puts the old content back at once, and a
// save cut short (a crash, a kill) is undone by recoverInterruptedWrites on
// the next start. Without such a folder the rewrite is refused.
WriteResult writeFileAtomically(const std::string& path, std::string_view content);

struct FileContent {
    std::string path;
    std::string_view content;
};

// Replaces several files so that they all take the new content or none does,
// even when the run is cut short. Each new content is first complete and
// flushed in a temporary file beside its target; then, under the folder's
// lock and with Ctrl-C, SIGTERM and SIGHUP held back, a journal beside the
// first file notes which temporary file becomes which file, the temporary
// files are renamed into place, and the journal is removed. A run cut short
// before the journal exists leaves every file old; one cut short after it is
// finished by recoverInterruptedWrites (with the same files, the first one
// first) on the next start. A failure reported on the way leaves every file
// old. A folder that takes no new file can keep no journal: the write is
// refused there, naming the folder, and every file stays old. Files in
// different folders are written one after the other, under each folder's
// lock, and those written already are put back when a later one fails.
WriteResult writeFilesTogether(std::span<const FileContent> files);

// A file its writer filled itself under a temporary name beside its target
// (made by temporaryNameBeside, complete and closed), for putFilesInPlace.
// entry, when given, is the temporary file's entry in the interrupt
// handler's table, released as the file takes its place.
struct PreparedFile {
    std::string path;
    std::string temporary;
    TemporaryFile* entry = nullptr;
};

// Puts prepared files in place and removes the files named in removals, all
// in one folder, together as writeFilesTogether does: all or nothing, even
// across a crash. The targets' names are taken as they are (a link there is
// replaced). On a failure the temporary files are removed.
WriteResult putFilesInPlace(std::span<const PreparedFile> files,
                            std::span<const std::string> removals = {});

// Finishes what a run cut short left undone for the files a write puts
// together (writtenTogether; the first is the one its journal is kept
// beside): the renames of its journal, and the restoring of a file's backup
// after a rewrite in place that did not finish. A journal that names any
// other file, or whose temporary files are not the complete ones it
// describes, is left as it is and reported. Nothing is done in a folder
// whose lock a live writer holds. Called before the files are read, at the
// start of the window and of every command-line run. Returns a sentence for
// each thing done or left, for the user; empty when there was nothing.
std::vector<std::string> recoverInterruptedWrites(std::span<const std::string> writtenTogether);
// The same for one file, which no journal names together with another.
std::vector<std::string> recoverInterruptedWrites(const std::string& path);

// The hidden name a file is written under before it takes the place of the
// file at path (".NAME.xxxxxx.tmp" beside it, the random part new each call),
// for writers that fill a file of their own before putting it in place.
std::string temporaryNameBeside(const std::string& path, std::mt19937& random);

// Removes the temporary files that writes of the file at path left behind
// when they were cut short: only files of that pattern, of this user, and
// that no running writer still holds open.
void removeAbandonedTemporaryFiles(const std::string& path);

// Renames from to to only when to does not exist yet; false when from is
// missing, to exists, or the rename fails. Never replaces an existing file.
bool renameWithoutReplacing(const std::string& from, const std::string& to);

} // namespace hiltmark
