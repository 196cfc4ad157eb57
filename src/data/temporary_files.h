#pragma once

#include <string>

#if !defined(_WIN32)
#include <csignal>
#endif

namespace hiltmark {

// Temporary files of a run. Every file this process creates only to rename
// it into place later (a save's new content, a split's outputs) is entered
// here while it exists. When the command line is interrupted (Ctrl-C,
// SIGTERM, SIGHUP) the handler that installInterruptCleanup() puts in place removes
// every entered file and ends the process with 128 plus the signal's number,
// so an interrupted run leaves no half-written file behind.
//
// The table has a fixed number of entries of a fixed length and is read by
// the handler without locks or allocation; a path that does not fit is not
// entered (the next save of the same file still removes it as stale).
//
// Typical use: with interrupts held back (DeferredInterrupts), create the
// file and enter it at once
//     TemporaryFile entry(path);
//     ... write it, rename it into place ...
//     entry.release();           // or let it go: the entry is dropped
// A file renamed into place must be released before the rename's result is
// used, or an interruption right after the rename would remove nothing (the
// name no longer exists), which is harmless.
class TemporaryFile {
public:
    TemporaryFile() = default;
    explicit TemporaryFile(const std::string& path);
    ~TemporaryFile();
    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&& other) noexcept;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Takes the path out of the table; the file itself stays.
    void release();
    // Whether the path was entered (false when the table is full or the path
    // too long).
    bool entered() const { return m_slot >= 0; }

private:
    int m_slot = -1;
};

// Holds back Ctrl-C, SIGTERM and SIGHUP for as long as it lives, for steps
// that must not be cut in two by the handler (the renames of a write of
// several files, the creation of a temporary file and its entry here); a
// signal that came meanwhile takes effect when it goes. On Windows the
// console's Ctrl-C, Ctrl-Break and Close wait for it.
class DeferredInterrupts {
public:
    DeferredInterrupts();
    ~DeferredInterrupts();
    DeferredInterrupts(const DeferredInterrupts&) = delete;
    DeferredInterrupts& operator=(const DeferredInterrupts&) = delete;

private:
#if !defined(_WIN32)
    sigset_t m_previous;
#endif
};

// Removes every file in the table now; the handler's work, for tests.
void removeTemporaryFiles();

// Puts the handler in place for SIGINT, SIGTERM and SIGHUP (on Windows for the
// console's Ctrl-C and Ctrl-Break too). Called once by the command line.
void installInterruptCleanup();

} // namespace hiltmark
