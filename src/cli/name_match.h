#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hiltmark::cli {

// The candidates most like a name that matched none of them, at most limit of
// them and each once: those that contain the name or are contained in it,
// those within a few edits of it (about one for every three letters), and
// those in which every word of the name begins a word of its own, or nearly
// does (a typo for every four letters: "Jaged Blade" finds "Jagged Blade of
// Mourning"), letter case ignored throughout. The fewest edits, by letters or
// by words, come first; ties keep the candidates' order.
std::vector<std::string> closestNames(std::string_view name,
                                      const std::vector<std::string>& candidates,
                                      std::size_t limit = 5);

// Edits (insert, delete, replace one letter) from a to b, letter case ignored.
std::size_t editDistance(std::string_view a, std::string_view b);

// "  Closest names: "A", "B"." or "  No name comes close." to end a message
// about a name that matched nothing.
std::string closestNamesSentence(std::string_view name, const std::vector<std::string>& candidates);

} // namespace hiltmark::cli
