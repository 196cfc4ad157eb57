#pragma once

// What the splitter's two readers share: the one that streams the log in one
// pass and the one that scans it in chunks on several threads. Both take the
// same lines and hand them, in log order, to the same LogSplitter::apply, so
// they give the same files and figures.

#include "tools/log_split.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace hiltmark {

// A line is held whole up to this length; a longer one cannot be a message of
// the game and is passed over in one piece, so memory stays bounded whatever
// the file holds.
inline constexpr std::size_t longestLine = 16u << 20;

inline constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// What one line of the log means to the splitter.
struct LogLineEvent {
    enum class Type : std::uint8_t { Marker, Hit, Swing };
    Type type = Type::Marker;
    std::int8_t skill = -1;
    // A hit line ending in its own critical tag.
    bool criticalTag = false;
    // A hit's damage fits 32 bits.
    bool fits = true;
    // A swing that did not land: how it was avoided; none for a plain miss.
    std::optional<Avoidance> avoided;
    std::optional<std::int64_t> time;
    std::uint32_t damage = 0;
    // Where a chunk keeps the hit line's text.
    std::size_t textAt = 0;
    std::size_t textSize = 0;
};

// The meaning of a line, or nothing for a line of no interest.
std::optional<LogLineEvent> classifyLine(std::string_view line, const CriticalMarkers& markers);

struct ScanStop {
    const char* next = nullptr; // after the last whole line taken
    bool emptyLine = false;     // stopped after an empty line
};

// Hands every whole line in [begin, end) that may matter (it holds "] You "
// or the start of a critical-hit message) to take, without its line break;
// stops after the first empty line. A piece after the last line break is
// left.
ScanStop scanLines(const char* begin, const char* end, const CriticalMarkers& markers,
                   const std::function<void(std::string_view)>& take);

} // namespace hiltmark
