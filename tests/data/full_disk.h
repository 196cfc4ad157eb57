#pragma once

#include "data/safe_write.h"

#include <cerrno>
#include <string>

namespace hiltmark::test {

// Every write to the files made with a name holding the given part fails as
// on a full disk; other files are written as usual. Put in place with
// ScopedFileOperations.
class FullDisk : public FileOperations {
public:
    explicit FullDisk(std::string namePart) : m_namePart(std::move(namePart)) {}

    int createNew(const std::string& path, int& handle) override {
        const int error = FileOperations::createNew(path, handle);
        if (error == 0 && path.find(m_namePart) != std::string::npos) {
            m_full = handle;
        }
        return error;
    }
    int write(int handle, const char* data, std::size_t size, std::size_t& written) override {
        if (handle == m_full) {
            written = 0;
            return ENOSPC;
        }
        return FileOperations::write(handle, data, size, written);
    }

private:
    std::string m_namePart;
    int m_full = -1;
};

} // namespace hiltmark::test
