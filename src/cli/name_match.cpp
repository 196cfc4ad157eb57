#include "cli/name_match.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <set>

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

    struct Ranked {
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
        if (contains || edits <= allowedEdits) {
            ranked.push_back({edits, i});
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.edits < b.edits; });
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
