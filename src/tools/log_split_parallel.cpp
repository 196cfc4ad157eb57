// The splitter over several threads: the log is cut into chunks at line ends,
// each chunk is read and scanned by one thread into the events of its lines,
// and the events are applied in log order, chunk after chunk, by whichever
// thread holds the next chunk. Applying is what the one-pass reader does line
// by line, so the files and every figure come out the same; only the reading
// and the search for the lines that matter run side by side. At most one
// chunk per thread is held at a time, so memory does not grow with the log.

#include "tools/log_split.h"
#include "tools/log_split_lines.h"

#include "engine/text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(_WIN32)
#include "data/windows_api.h"
#include <io.h>
#else
#include <unistd.h>
#endif

namespace hiltmark {

namespace {

// Bytes read at a time past a chunk's end for the rest of its last line.
constexpr std::size_t tailPiece = 64 * 1024;

// How often the waiting caller is given the progress.
constexpr auto progressInterval = std::chrono::milliseconds(30);

// Reads up to size bytes of the file at offset without moving any shared
// position; the count read (0 at the end) or -1 with the error.
long long readAt(std::FILE* file, char* data, std::size_t size, std::uint64_t offset, int& error) {
#if defined(_WIN32)
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!ReadFile(handle, data, want, &got, &at)) {
        if (GetLastError() == ERROR_HANDLE_EOF) {
            return 0;
        }
        error = EIO;
        return -1;
    }
    return static_cast<long long>(got);
#else
    for (;;) {
        const ssize_t got = ::pread(fileno(file), data, size, static_cast<off_t>(offset));
        if (got >= 0) {
            return static_cast<long long>(got);
        }
        if (errno != EINTR) {
            error = errno;
            return -1;
        }
    }
#endif
}

} // namespace

// A thread's read buffer: bytes that are read into need no clearing first.
struct LogSplitter::ChunkBuffer {
    std::unique_ptr<char[]> bytes;
    std::size_t used = 0;
    std::size_t capacity = 0;

    char* data() { return bytes.get(); }
    std::size_t size() const { return used; }
    bool empty() const { return used == 0; }
    char back() const { return bytes[used - 1]; }
    void clear() { used = 0; }
    void resize(std::size_t size) {
        if (size > capacity) {
            const std::size_t grown = std::max(size, capacity * 2);
            std::unique_ptr<char[]> more(new char[grown]);
            if (used > 0) {
                std::memcpy(more.get(), bytes.get(), used);
            }
            bytes = std::move(more);
            capacity = grown;
        }
        used = size;
    }
};

namespace {

using ChunkBuffer = LogSplitter::ChunkBuffer;

// Reads size bytes at offset, fewer only at the end of the file.
bool readFully(std::FILE* file, ChunkBuffer& into, std::size_t size, std::uint64_t offset,
               int& error) {
    const std::size_t base = into.size();
    into.resize(base + size);
    std::size_t done = 0;
    while (done < size) {
        const long long got =
            readAt(file, into.data() + base + done, size - done, offset + done, error);
        if (got < 0) {
            into.resize(base + done);
            return false;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    into.resize(base + done);
    return true;
}

} // namespace

// One chunk's lines as events, in order, with the text of its hit lines.
struct LogSplitter::Chunk {
    std::vector<LogLineEvent> events;
    std::string text;
    // Where the line after the chunk's last line begins; 0 when the chunk
    // holds no line start (a long line runs over it).
    std::uint64_t end = 0;
    bool emptyLine = false; // the chunk's lines end at an empty line
    int readError = 0;
};

LogSplitter::Chunk LogSplitter::scanChunk(std::uint64_t from, std::uint64_t to, std::uint64_t start,
                                          std::uint64_t size, const CriticalMarkers& markers,
                                          ChunkBuffer& buffer) const {
    Chunk chunk;
    // The chunk holds the lines that begin in it: the first after the line
    // break before or at its first byte, or the first byte of the Go.
    const std::uint64_t readFrom = from == start ? from : from - 1;
    // Positioned reads: each thread reads its own chunks. (Mapping the chunks
    // instead saves the copy but makes the threads queue for the address
    // space each time a window is mapped and unmapped, which costs more.)
    buffer.clear();
    int error = 0;
    if (!readFully(m_log, buffer, static_cast<std::size_t>(to - readFrom), readFrom, error)) {
        chunk.readError = error;
        return chunk;
    }
    const char* const data = buffer.data();
    const std::size_t readSize = buffer.size();
    std::size_t first = 0;
    if (from != start) {
        const void* lf = std::memchr(data, '\n', readSize);
        if (lf == nullptr) {
            return chunk;
        }
        first = static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
        if (readFrom + first >= to) {
            return chunk;
        }
    }
    std::uint64_t readTo = readFrom + readSize;
    chunk.end = readTo;
    // The last line may run on past the chunk; the lines before it end
    // within what was read.
    std::size_t wholeEnd = readSize;
    const bool tail = readTo < size && (readSize == 0 || data[readSize - 1] != '\n');
    if (tail) {
        const std::size_t lastBreak = std::string_view(data + first, readSize - first).rfind('\n');
        wholeEnd = lastBreak == std::string_view::npos ? first : first + lastBreak + 1;
    }

    auto take = [&](std::string_view line) {
        std::optional<LogLineEvent> event = classifyLine(line, markers);
        if (!event) {
            return;
        }
        if (event->type == LogLineEvent::Type::Hit) {
            event->textAt = chunk.text.size();
            event->textSize = line.size();
            chunk.text.append(line);
        }
        chunk.events.push_back(*event);
    };
    const ScanStop stop = scanLines(data + first, data + wholeEnd, markers, take);
    if (stop.emptyLine) {
        chunk.emptyLine = true;
        chunk.end = readFrom + static_cast<std::uint64_t>(stop.next - data);
        return chunk;
    }
    const char* rest = stop.next;
    const char* restEnd = data + wholeEnd;
    if (tail) {
        // The last line is read on to its end into the buffer, or passed
        // over as the one-pass reader does once it reaches the longest line.
        const std::size_t begun = readSize - wholeEnd;
        std::memmove(buffer.data(), buffer.data() + wholeEnd, begun);
        buffer.resize(begun);
        bool dropped = false;
        for (;;) {
            const std::size_t before = buffer.size();
            if (!readFully(m_log, buffer, tailPiece, readTo, error)) {
                chunk.readError = error;
                return chunk;
            }
            const std::size_t got = buffer.size() - before;
            readTo += got;
            const void* lf = std::memchr(buffer.data() + before, '\n', got);
            if (lf != nullptr) {
                const std::size_t kept =
                    static_cast<std::size_t>(static_cast<const char*>(lf) - buffer.data()) + 1;
                readTo -= buffer.size() - kept;
                dropped = dropped || kept - 1 >= longestLine;
                buffer.resize(dropped ? 0 : kept);
                break;
            }
            if (got == 0) {
                if (dropped) {
                    buffer.clear();
                }
                break;
            }
            if (!dropped && buffer.size() >= longestLine) {
                dropped = true;
            }
            if (dropped) {
                // Only the line's end is looked for now.
                buffer.clear();
            }
        }
        chunk.end = readTo;
        const ScanStop last =
            scanLines(buffer.data(), buffer.data() + buffer.size(), markers, take);
        if (last.emptyLine) {
            chunk.emptyLine = true; // the empty line was the chunk's last
            return chunk;
        }
        rest = last.next;
        restEnd = buffer.data() + buffer.size();
    }
    // The log's last line needs no line break.
    std::string_view last(rest, static_cast<std::size_t>(restEnd - rest));
    if (last.ends_with('\r')) {
        last.remove_suffix(1);
    }
    if (!last.empty()) {
        take(last);
    }
    return chunk;
}

SplitStop LogSplitter::goInChunks(const CriticalMarkers& markers, SplitReport& report,
                                  const SplitProgress& progress) {
    std::error_code ec;
    const std::uintmax_t fileSize =
        std::filesystem::file_size(std::filesystem::path(m_logPath), ec);
    if (!ec) {
        m_size = static_cast<std::uint64_t>(fileSize);
    }
    const std::uint64_t start = m_next;
    const std::uint64_t size = std::max(m_size, start);
    // A line that lies within one chunk is then always shorter than the
    // longest line, so only a chunk's last line needs the length check.
    const std::uint64_t chunkSize =
        std::clamp<std::size_t>(m_options.chunkSize, 1, longestLine / 2);
    const std::uint64_t chunkCount = (size - start + chunkSize - 1) / chunkSize;
    // Cancel is looked at before the reading starts, as after each block of
    // the one-pass reader.
    if (progress && !progress(m_position, m_size)) {
        return SplitStop::Cancelled;
    }

    // The readers scan at most window chunks ahead of the one this thread
    // applies next; each result waits in its slot until its turn.
    const unsigned threadCount = static_cast<unsigned>(
        std::min<std::uint64_t>(m_threads, std::max<std::uint64_t>(chunkCount, 1)));
    const std::uint64_t window = 2 * static_cast<std::uint64_t>(threadCount);
    struct Slot {
        Chunk chunk;
        bool ready = false;
    };
    std::vector<Slot> slots(static_cast<std::size_t>(window));
    std::mutex mutex;
    std::condition_variable resultReady;
    std::condition_variable slotFree;
    std::uint64_t claimed = 0;
    std::uint64_t applied = 0;
    bool stopped = false;

    auto read = [&] {
        ChunkBuffer buffer;
        for (;;) {
            std::uint64_t index = 0;
            {
                std::unique_lock lock(mutex);
                slotFree.wait(lock, [&] { return stopped || claimed - applied < window; });
                if (stopped || claimed >= chunkCount) {
                    return;
                }
                index = claimed++;
            }
            const std::uint64_t from = start + index * chunkSize;
            const std::uint64_t to = std::min(size, from + chunkSize);
            Chunk chunk = scanChunk(from, to, start, size, markers, buffer);
            const std::lock_guard lock(mutex);
            Slot& slot = slots[static_cast<std::size_t>(index % window)];
            slot.chunk = std::move(chunk);
            slot.ready = true;
            if (index == applied) {
                resultReady.notify_one();
            }
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(threadCount);
    try {
        for (unsigned i = 0; i < threadCount; ++i) {
            threads.emplace_back(read);
        }
    } catch (const std::system_error&) {
        // The readers that started do the reading; where none could (a
        // program without threads), this thread reads each chunk in turn.
    }
    ChunkBuffer ownBuffer;

    SplitStop stop = SplitStop::EndOfLog;
    auto lastProgress = std::chrono::steady_clock::now();
    while (applied < chunkCount) {
        Chunk chunk;
        if (threads.empty()) {
            const std::uint64_t from = start + applied * chunkSize;
            chunk =
                scanChunk(from, std::min(size, from + chunkSize), start, size, markers, ownBuffer);
        } else {
            std::unique_lock lock(mutex);
            Slot& slot = slots[static_cast<std::size_t>(applied % window)];
            if (!resultReady.wait_for(lock, progressInterval, [&] { return slot.ready; })) {
                lock.unlock();
                if (progress && !progress(m_position, m_size)) {
                    stop = SplitStop::Cancelled;
                    break;
                }
                lastProgress = std::chrono::steady_clock::now();
                continue;
            }
            chunk = std::move(slot.chunk);
            slot.ready = false;
        }
        for (const LogLineEvent& event : chunk.events) {
            apply(event, std::string_view(chunk.text).substr(event.textAt, event.textSize), report);
        }
        m_next = std::max(m_next, chunk.end);
        m_position = std::max(m_position, std::min(m_next, size));
        {
            const std::lock_guard lock(mutex);
            ++applied;
        }
        slotFree.notify_one(); // one slot is free
        if (chunk.readError != 0) {
            report.errors.push_back("The log file " + m_logPath + " could not be read: " +
                                    systemErrorText(chunk.readError) + ".");
            break;
        }
        if (chunk.emptyLine) {
            stop = SplitStop::EmptyLine;
            break;
        }
        if (progress && std::chrono::steady_clock::now() - lastProgress >= progressInterval) {
            if (!progress(m_position, m_size)) {
                stop = applied < chunkCount ? SplitStop::Cancelled : SplitStop::EndOfLog;
                break;
            }
            lastProgress = std::chrono::steady_clock::now();
        }
    }
    {
        const std::lock_guard lock(mutex);
        stopped = true;
    }
    slotFree.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (stop == SplitStop::EndOfLog) {
        m_next = size;
        m_position = size;
        m_atEnd = true;
    }
    return stop;
}

} // namespace hiltmark
