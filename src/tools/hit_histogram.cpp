#include "tools/hit_histogram.h"

#include "engine/text.h"
#include "tools/log_compare.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hiltmark {

namespace {

constexpr int areaWidth = 573;
constexpr int areaHeight = 360;
constexpr int marginLeft = 62;
constexpr int marginRight = 24;
constexpr int marginBottom = 48;
constexpr int mostBins = 60;

// The smallest of 1, 2 and 5 times a power of ten that is at least value.
int roundStep(double value) {
    // Negated so that NaN also gives 1, like zero and negative values. Callers divide by the step,
    // so it must not be 0.
    if (!(value > 1.0)) {
        return 1;
    }
    for (long long power = 1; power < std::numeric_limits<int>::max() / 10; power *= 10) {
        for (long long m : {1, 2, 5}) {
            if (static_cast<double>(m * power) >= value) {
                return static_cast<int>(m * power);
            }
        }
    }
    return std::numeric_limits<int>::max() / 10;
}

// The damages the picture spans: the log's and the model's together.
struct Span {
    long long low = 0;
    long long high = 0;
};

// Cells with a count of zero don't widen the span. With no usable value at all it stays 0 to 0,
// which still yields one bar.
Span spanOf(const HitHistogramData& data) {
    bool any = false;
    Span s;
    auto take = [&](long long value) {
        s.low = any ? std::min(s.low, value) : value;
        s.high = any ? std::max(s.high, value) : value;
        any = true;
    };
    for (const HitTally& cell : data.hits) {
        if (cell.count > 0) {
            take(cell.damage);
        }
    }
    // A model's figure is a hit of whole points; the bars hold whole damages.
    for (double v : {data.smallest, data.largest}) {
        // The bounds drop NaN, infinities and negatives, and keep the cast to an integer within
        // range.
        if (std::isfinite(v) && v >= 0.0 && v < 1e9) {
            take(static_cast<long long>(std::floor(v)));
        }
    }
    return s;
}

} // namespace

GraphRect histogramArea() {
    return {0, 0, areaWidth, areaHeight};
}

// The + 1 counts both ends: 100 to 399 is 300 damages, 300 / 60 = 5, so a bar holds 5. For 200
// damages, 3.33 rounds up to 5.
int histogramBinWidth(double smallest, double largest) {
    return roundStep((largest - smallest + 1.0) / mostBins);
}

// Rounding up keeps the number of steps within most: a top of 37 with most 5 gives 7.4, so a step
// of 10. A most below 1 counts as 1.
int histogramLabelStep(double top, int most) {
    return roundStep(top / std::max(1, most));
}

std::vector<HistogramBin> histogramBins(const HitHistogramData& data, int binWidth) {
    const Span span = spanOf(data);
    // Bars start on multiples of binWidth, which must be above 0. This can add a bar beyond
    // mostBins: 3 to 302 with width 5 runs from 0 to 300, 61 bars.
    const long long first = span.low / binWidth * binWidth;
    std::vector<HistogramBin> bins;
    for (long long from = first; from <= span.high; from += binWidth) {
        bins.push_back({static_cast<int>(from), 0});
    }
    for (const HitTally& cell : data.hits) {
        const auto at = static_cast<std::size_t>((cell.damage - first) / binWidth);
        if (cell.count > 0 && at < bins.size()) {
            bins[at].count += cell.count;
        }
    }
    return bins;
}

std::vector<GraphItem> hitHistogramItems(const HitHistogramData& data, const GraphRect& client,
                                         int fontHeight, const TextWidth& textWidth) {
    using Align = GraphText::Align;
    std::vector<GraphItem> items;
    auto text = [&items](std::string s, Rgb ink, Align align, int x, int top) {
        items.push_back(GraphText{std::move(s), ink, align, x, top});
    };
    items.push_back(GraphFill{client, whiteGround});

    auto widthOf = [&](const std::string& s) {
        return textWidth ? textWidth(s) : static_cast<int>(s.size()) * fontHeight * 6 / 10;
    };
    // A title or the legend too wide for the picture (a large font) breaks
    // after a comma, as often as it must.
    const int textRoom = client.right - client.left - 16;
    auto wrapped = [&](const std::string& whole) {
        std::vector<std::string> lines;
        std::string rest = whole;
        while (widthOf(rest) > textRoom) {
            std::size_t cut = std::string::npos;
            for (std::size_t at = rest.find(", "); at != std::string::npos;
                 at = rest.find(", ", at + 1)) {
                if (widthOf(rest.substr(0, at + 1)) > textRoom && cut != std::string::npos) {
                    break;
                }
                cut = at;
            }
            if (cut == std::string::npos) {
                break;
            }
            lines.push_back(rest.substr(0, cut + 1));
            rest = rest.substr(cut + 2);
        }
        lines.push_back(rest);
        return lines;
    };

    const Span span = spanOf(data);
    const int width =
        histogramBinWidth(static_cast<double>(span.low), static_cast<double>(span.high));
    const std::vector<HistogramBin> bins = histogramBins(data, width);
    const std::vector<std::string> titleLines = wrapped(
        width == 1 ? data.title + ", by damage"
                   : formatText("%s, by damage, %d points a bar", data.title.c_str(), width));
    // The model's figures as the comparison's table shows them.
    const std::vector<std::string> legendLines =
        wrapped("Model: smallest " + modelHitText(data.smallest) + ", most frequent " +
                modelHitText(data.mostFrequent) + ", largest " + modelHitText(data.largest) +
                ", mean " + formatText("%.2f", data.mean));
    int lineTop = client.top + 4;
    for (const std::string& line : titleLines) {
        text(line, titleInk, Align::Left, client.left + 8, lineTop);
        lineTop += fontHeight;
    }
    for (const std::string& line : legendLines) {
        text(line, captionInk, Align::Left, client.left + 8, lineTop);
        lineTop += fontHeight;
    }

    const int left = client.left + marginLeft;
    const int right = client.right - marginRight;
    const int bottom = client.bottom - marginBottom;
    // The title, the legend, then two rows of marker labels above the bars.
    const int top = lineTop + 2 * fontHeight + 8;
    const double first = bins.empty() ? 0.0 : bins.front().from;
    const double damages = static_cast<double>(std::max<std::size_t>(bins.size(), 1)) * width;
    const double perDamage = (right - left) / damages;
    auto xOf = [&](double damage) {
        return left + static_cast<int>(std::lround((damage - first) * perDamage));
    };

    std::uint64_t most = 0;
    for (const HistogramBin& bin : bins) {
        most = std::max(most, bin.count);
    }
    const int countStep = histogramLabelStep(static_cast<double>(most), 5);
    const double topCount =
        std::max(1.0, std::ceil(static_cast<double>(most) / countStep) * countStep);
    auto yOf = [&](double count) {
        return bottom - static_cast<int>(std::lround(count * (bottom - top) / topCount));
    };

    // The grid and the count labels.
    for (double c = countStep; c <= topCount; c += countStep) {
        items.push_back(GraphLine{gridPen, {left, yOf(c)}, {right, yOf(c)}});
    }
    for (double c = 0; c <= topCount; c += countStep) {
        text(formatText("%.0f", c), labelInk, Align::Right, left - 6, yOf(c) - fontHeight / 2);
    }

    for (const HistogramBin& bin : bins) {
        if (bin.count == 0) {
            continue;
        }
        const GraphRect bar{xOf(bin.from), yOf(static_cast<double>(bin.count)),
                            xOf(bin.from + width), bottom};
        items.push_back(GraphFill{bar, barFill});
        items.push_back(GraphPolyline{barEdgePen,
                                      {{bar.left, bar.bottom},
                                       {bar.left, bar.top},
                                       {bar.right, bar.top},
                                       {bar.right, bar.bottom}}});
    }

    // The axes and the damage labels under them.
    items.push_back(GraphLine{defaultPen, {left, bottom}, {right, bottom}});
    items.push_back(GraphLine{defaultPen, {left, bottom}, {left, top}});
    const int damageStep = std::max(width, histogramLabelStep(damages, 10) / width * width);
    for (double d = first; d <= first + damages; d += damageStep) {
        const int x = xOf(d);
        items.push_back(GraphLine{defaultPen, {x, bottom}, {x, bottom + 4}});
        text(formatText("%.0f", d), labelInk, Align::Centre, x, bottom + 6);
    }
    text("Damage", captionInk, Align::Centre, (left + right) / 2, bottom + 8 + fontHeight);

    // The model's figures: a hit of v points sits in the middle of its damage.
    // Their labels take turns between two rows from left to right; where a
    // label would run into the one before it in its row, it goes to the other
    // row, or moves right in the row where it has to move least.
    struct Mark {
        double value;
        GraphPen pen;
        const char* label;
    };
    std::vector<Mark> marks;
    for (const Mark& m :
         {Mark{data.smallest, modelRangePen, "smallest"},
          Mark{data.mostFrequent, modelModePen, "most frequent"},
          Mark{data.mean, modelMeanPen, "mean"}, Mark{data.largest, modelRangePen, "largest"}}) {
        if (std::isfinite(m.value)) {
            marks.push_back(m);
        }
    }
    std::stable_sort(marks.begin(), marks.end(),
                     [](const Mark& a, const Mark& b) { return a.value < b.value; });
    const int gap = fontHeight;
    int rowEnd[2] = {client.left - gap, client.left - gap};
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const Mark& m = marks[i];
        const int x = std::clamp(xOf(m.value + 0.5), left, right);
        items.push_back(GraphLine{m.pen, {x, bottom}, {x, top}});
        const int width = widthOf(m.label);
        const int half = (width + 1) / 2;
        // Centred on its line, but inside the picture.
        const int wanted =
            std::clamp(x - half, client.left, std::max(client.left, client.right - width));
        auto shiftIn = [&](int row) { return std::max(0, rowEnd[row] + gap - wanted); };
        int row = static_cast<int>(i % 2);
        if (shiftIn(1 - row) < shiftIn(row)) {
            row = 1 - row;
        }
        const int labelLeft = wanted + shiftIn(row);
        rowEnd[row] = labelLeft + width;
        text(m.label, m.pen.colour, Align::Centre, labelLeft + half,
             top - (2 - row) * fontHeight - 2);
    }
    return items;
}

} // namespace hiltmark
