#pragma once

#include "tools/finder_filter.h"
#include "tools/finder_search.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace hiltmark {

// The results list's line for a result of the search:
//   one hand:                      "name - 57"
//   both hands, a two-hander:      "name: 140"
//   both hands, no partner needed: "name/any other one hander: 130"
//   both hands, with partners:     "name/weakest or better: 121-135", the
//                                  combined DPM with the weakest and with the
//                                  best partner that closes the gap.
std::string finderLine(const FinderResult& result, FinderSearch search);

// The line read out in words, for its tooltip:
//   one hand:    "name: 57 DPM in the primary hand."
//   two-hander:  "name, a two-handed weapon: 140 DPM alone."
//   no partner:  "name in the primary hand reaches the DPM asked for by itself
//                 (130 DPM); any other one-handed weapon in the off hand adds
//                 to it."
//   partners:    "name in the primary hand with weakest in the off hand, the
//                 weakest partner that reaches the DPM asked for: 121 DPM
//                 together; with the best partner, 135 DPM."
std::string finderLineReadOut(const FinderResult& result, FinderSearch search);

// "Results (%d found):" with the count.
std::string finderCountLabel(std::size_t count);

// A saved results list: the lines as shown, each followed by a line break
// (CR LF, as in the program's other files), and nothing else.
std::string finderFileText(std::span<const std::string> lines);

// The save dialog's file types.
inline constexpr std::string_view finderFileFilter =
    "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
inline constexpr std::string_view finderFileExtension = "txt";

} // namespace hiltmark
