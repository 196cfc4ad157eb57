#pragma once

#include <cstddef>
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
// the temporary file is removed. A symbolic link is saved through: the file
// it points to gets the content and the link stays. When the folder takes no
// new file but the file itself may be written, the file is rewritten in
// place, and its old content is put back if that fails.
WriteResult writeFileAtomically(const std::string& path, std::string_view content);

// Renames from to to only when to does not exist yet; false when from is
// missing, to exists, or the rename fails. Never replaces an existing file.
bool renameWithoutReplacing(const std::string& from, const std::string& to);

} // namespace hiltmark
