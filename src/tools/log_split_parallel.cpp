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
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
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

// Reads size bytes at offset, fewer only at the end of the file.
bool readFully(std::FILE* file, std::vector<char>& into, std::size_t size, std::uint64_t offset,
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
                                          std::vector<char>& buffer) const {
    Chunk chunk;
    buffer.clear();
    int error = 0;
    // The chunk holds the lines that begin in it: the first after the line
    // break before or at its first byte, or the first byte of the Go.
    const std::uint64_t readFrom = from == start ? from : from - 1;
    if (!readFully(m_log, buffer, static_cast<std::size_t>(to - readFrom), readFrom, error)) {
        chunk.readError = error;
        return chunk;
    }
    std::size_t first = 0;
    if (from != start) {
        const void* lf = std::memchr(buffer.data(), '\n', buffer.size());
        if (lf == nullptr) {
            return chunk;
        }
        first = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer.data()) + 1;
        if (readFrom + first >= to) {
            return chunk;
        }
    }
    // The last line may run on past the chunk: read on to its end, or pass
    // it over as the one-pass reader does once it reaches the longest line.
    std::uint64_t readTo = readFrom + buffer.size();
    chunk.end = readTo;
    if (readTo < size && (buffer.empty() || buffer.back() != '\n')) {
        const std::size_t lastBreak =
            std::string_view(buffer.data() + first, buffer.size() - first).rfind('\n');
        const std::size_t lastStart =
            lastBreak == std::string_view::npos ? first : first + lastBreak + 1;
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
                dropped = dropped || kept - 1 - lastStart >= longestLine;
                buffer.resize(dropped ? lastStart : kept);
                break;
            }
            if (got == 0) {
                if (dropped) {
                    buffer.resize(lastStart);
                }
                break;
            }
            if (!dropped && buffer.size() - lastStart >= longestLine) {
                dropped = true;
            }
            if (dropped) {
                // Only the line's end is looked for now.
                buffer.resize(lastStart);
            }
        }
        chunk.end = readTo;
    }

    const char* begin = buffer.data() + first;
    const char* end = buffer.data() + buffer.size();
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
    const ScanStop stop = scanLines(begin, end, markers, take);
    if (stop.emptyLine) {
        chunk.emptyLine = true;
        chunk.end = readFrom + static_cast<std::uint64_t>(stop.next - buffer.data());
        return chunk;
    }
    // The log's last line needs no line break.
    std::string_view last(stop.next, static_cast<std::size_t>(end - stop.next));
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

    std::mutex mutex;
    std::condition_variable turn;
    std::uint64_t applied = 0; // chunks applied so far
    bool stopped = false;      // no further chunk is applied
    SplitStop stop = SplitStop::EndOfLog;
    std::atomic<std::uint64_t> nextChunk{0};
    // Cancel is looked at before the reading starts, as after each block of
    // the one-pass reader.
    if (progress && !progress(m_position, m_size)) {
        return SplitStop::Cancelled;
    }

    auto work = [&] {
        std::vector<char> buffer;
        for (;;) {
            const std::uint64_t index = nextChunk.fetch_add(1);
            if (index >= chunkCount) {
                return;
            }
            {
                const std::lock_guard lock(mutex);
                if (stopped) {
                    return;
                }
            }
            const std::uint64_t from = start + index * chunkSize;
            const std::uint64_t to = std::min(size, from + chunkSize);
            const Chunk chunk = scanChunk(from, to, start, size, markers, buffer);
            std::unique_lock lock(mutex);
            turn.wait(lock, [&] { return applied == index || stopped; });
            if (stopped) {
                return;
            }
            // The chunks before have all been applied and the others wait:
            // this thread has the splitter to itself.
            lock.unlock();
            for (const LogLineEvent& event : chunk.events) {
                apply(event, std::string_view(chunk.text).substr(event.textAt, event.textSize),
                      report);
            }
            lock.lock();
            m_next = std::max(m_next, chunk.end);
            m_position = std::max(m_position, std::min(m_next, size));
            if (chunk.readError != 0) {
                report.errors.push_back("The log file " + m_logPath + " could not be read: " +
                                        systemErrorText(chunk.readError) + ".");
                stopped = true;
            } else if (chunk.emptyLine) {
                stop = SplitStop::EmptyLine;
                stopped = true;
            }
            ++applied;
            turn.notify_all();
        }
    };

    const unsigned threadCount = static_cast<unsigned>(
        std::min<std::uint64_t>(m_threads, std::max<std::uint64_t>(chunkCount, 1)));
    std::vector<std::thread> threads;
    threads.reserve(threadCount);
    for (unsigned i = 0; i < threadCount; ++i) {
        threads.emplace_back(work);
    }
    {
        std::unique_lock lock(mutex);
        for (;;) {
            if (turn.wait_for(lock, progressInterval,
                              [&] { return applied == chunkCount || stopped; })) {
                break;
            }
            const std::uint64_t position = m_position;
            lock.unlock();
            const bool goOn = !progress || progress(position, m_size);
            lock.lock();
            if (!goOn) {
                if (applied < chunkCount && !stopped) {
                    stop = SplitStop::Cancelled;
                    stopped = true;
                    turn.notify_all();
                }
                break;
            }
        }
    }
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
