#include "cli/name_match.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>

namespace hiltmark::cli {

namespace {

char folded(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string foldedText(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), folded);
    return out;
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

// Edits from a typed word to a word of a name, or to its start of the same
// length ("Jag" begins "Jagged"); a word allows one typo for every four
// letters, a word of one or two letters none.
std::optional<std::size_t> wordEdits(const std::string& typed, const std::string& word) {
    const std::size_t allowed = typed.size() < 3 ? 0 : std::max<std::size_t>(1, typed.size() / 4);
    const std::size_t edits =
        std::min(editDistance(typed, word), editDistance(typed, word.substr(0, typed.size())));
    if (edits > allowed) {
        return std::nullopt;
    }
    return edits;
}

// The edits by which every typed word finds a word of the name of its own,
// each the nearest still free; none when a typed word finds none. So "Jaged
// Blade" is one edit from "Jagged Blade of Mourning".
std::optional<std::size_t> wordsEdits(const std::vector<std::string>& typed,
                                      const std::vector<std::string>& words) {
    if (typed.empty() || typed.size() > words.size()) {
        return std::nullopt;
    }
    std::vector<bool> taken(words.size(), false);
    std::size_t total = 0;
    for (const std::string& t : typed) {
        std::optional<std::size_t> best;
        std::size_t bestAt = 0;
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (taken[i]) {
                continue;
            }
            const std::optional<std::size_t> edits = wordEdits(t, words[i]);
            if (edits && (!best || *edits < *best)) {
                best = edits;
                bestAt = i;
            }
        }
        if (!best) {
            return std::nullopt;
        }
        taken[bestAt] = true;
        total += *best;
    }
    return total;
}

} // namespace

std::size_t editDistance(std::string_view a, std::string_view b) {
    // One row of the table at a time.
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t replace = diagonal + (folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, replace});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::vector<std::string>
closestNames(std::string_view name, const std::vector<std::string>& candidates, std::size_t limit) {
    const std::string wanted = foldedText(name);
    const std::size_t allowedEdits = std::max<std::size_t>(2, wanted.size() / 3);

    const std::vector<std::string> wantedWords = wordsOf(wanted);

    // Nearest first: by the fewer of the name's edits and its words' edits,
    // then by the name's edits, then in the candidates' order.
    struct Ranked {
        std::size_t closeness;
        std::size_t edits;
        std::size_t order;
    };
    std::vector<Ranked> ranked;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::string candidate = foldedText(candidates[i]);
        if (candidate.empty() || !seen.insert(candidate).second) {
            continue;
        }
        const bool contains = !wanted.empty() && (candidate.find(wanted) != std::string::npos ||
                                                  wanted.find(candidate) != std::string::npos);
        const std::size_t edits = editDistance(wanted, candidate);
        const std::optional<std::size_t> byWords = wordsEdits(wantedWords, wordsOf(candidate));
        if (contains || edits <= allowedEdits || byWords) {
            ranked.push_back({std::min(edits, byWords.value_or(edits)), edits, i});
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return std::tie(a.closeness, a.edits) < std::tie(b.closeness, b.edits);
    });
    std::vector<std::string> out;
    for (const Ranked& r : ranked) {
        if (out.size() == limit) {
            break;
        }
        out.push_back(candidates[r.order]);
    }
    return out;
}

std::string closestNamesSentence(std::string_view name,
                                 const std::vector<std::string>& candidates) {
    const std::vector<std::string> close = closestNames(name, candidates);
    if (close.empty()) {
        return "  No name comes close.";
    }
    std::string out = "  Closest names: ";
    for (std::size_t i = 0; i < close.size(); ++i) {
        out += (i == 0 ? "\"" : ", \"") + close[i] + "\"";
    }
    return out + ".";
}

} // namespace hiltmark::cli
