#pragma once

#include "data/safe_write.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace hiltmark::test {

// The system's file operations with faults on demand: each error that is set
// makes its step fail once with that error number, whoever runs the test.
// Handles are counted, so a test sees that everything opened was closed.
class FailingFileOperations : public FileOperations {
public:
    int writableError = 0;
    int createError = 0;
    int openError = 0;
    int writeError = 0;
    // With writeError set, this many bytes of a handle go through first: the
    // write that crosses the limit is cut short there, the next one fails.
    std::size_t writeLimit = 0;
    int flushError = 0;
    int closeError = 0; // the handle is closed all the same
    int renameError = 0;
    int linkError = 0;
    // Runs before each creation, with the name about to be created, and
    // after one that made the file.
    std::function<void(const std::string&)> beforeCreate;
    std::function<void(const std::string&)> afterCreate;
    // Run before each write and rename with its number, counted from 1: a
    // test ends a child process there, as a crash would.
    std::function<void(int)> beforeWrite;
    std::function<void(int)> beforeRename;

    // Every rename, removal and folder sync in order ("rename TO",
    // "remove PATH", "sync FOLDER"), for tests of what comes before what.
    std::vector<std::string> steps;

    int openHandles = 0;
    int creations = 0;
    int overwrites = 0; // files opened to be rewritten in place
    int writes = 0;
    int renames = 0;

    int createNew(const std::string& path, int& handle) override {
        ++creations;
        if (beforeCreate) {
            beforeCreate(path);
        }
        if (const int error = take(createError)) {
            return error;
        }
        const int error = opened(FileOperations::createNew(path, handle));
        if (error == 0 && afterCreate) {
            afterCreate(path);
        }
        return error;
    }
    int checkWritable(const std::string& path) override {
        if (const int error = take(writableError)) {
            return error;
        }
        return FileOperations::checkWritable(path);
    }
    int openForOverwrite(const std::string& path, int& handle) override {
        if (const int error = take(openError)) {
            return error;
        }
        const int error = opened(FileOperations::openForOverwrite(path, handle));
        overwrites += error == 0;
        return error;
    }
    int write(int handle, const char* data, std::size_t size, std::size_t& written) override {
        if (beforeWrite) {
            beforeWrite(++writes);
        }
        if (writeError != 0) {
            if (m_written >= writeLimit) {
                written = 0;
                return take(writeError);
            }
            size = std::min(size, writeLimit - m_written);
        }
        const int error = FileOperations::write(handle, data, size, written);
        m_written += written;
        return error;
    }
    int flush(int handle) override {
        if (const int error = take(flushError)) {
            return error;
        }
        return FileOperations::flush(handle);
    }
    int close(int handle) override {
        --openHandles;
        const int error = FileOperations::close(handle);
        return closeError != 0 ? take(closeError) : error;
    }
    int rename(const std::string& from, const std::string& to) override {
        if (beforeRename) {
            beforeRename(++renames);
        }
        if (const int error = take(renameError)) {
            return error;
        }
        steps.push_back("rename " + to);
        return FileOperations::rename(from, to);
    }
    int remove(const std::string& path) override {
        steps.push_back("remove " + path);
        return FileOperations::remove(path);
    }
    int syncFolder(const std::string& folder) override {
        steps.push_back("sync " + folder);
        return FileOperations::syncFolder(folder);
    }
    int link(const std::string& from, const std::string& to) override {
        if (const int error = take(linkError)) {
            return error;
        }
        return FileOperations::link(from, to);
    }

private:
    static int take(int& error) {
        const int taken = error;
        error = 0;
        return taken;
    }
    int opened(int error) {
        if (error == 0) {
            ++openHandles;
            m_written = 0;
        }
        return error;
    }

    std::size_t m_written = 0;
};

} // namespace hiltmark::test
