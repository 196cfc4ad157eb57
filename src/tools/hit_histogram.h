#pragma once

#include "tools/career_graph.h"
#include "tools/log_split.h"

#include <functional>
#include <string>
#include <vector>

namespace hiltmark {

// The landed hits of one skill as a histogram, with the model's smallest,
// most frequent, largest and mean hit marked on it, drawn with the career
// graph's items, pens and inks. Like the career graph, the picture is laid
// out here and the window only paints it.

struct HitHistogramData {
    // The first line, "Landed slash hits: 57", to which the picture adds
    // what a bar holds.
    std::string title;
    std::vector<HitTally> hits; // in any order
    double smallest = 0.0;      // the model's
    double mostFrequent = 0.0;
    double largest = 0.0;
    double mean = 0.0;
};

inline constexpr GraphPen barEdgePen{{0, 96, 160}, 1, false};
inline constexpr Rgb barFill{150, 190, 225};
inline constexpr GraphPen modelRangePen{{255, 0, 128}, 2, false}; // smallest and largest
inline constexpr GraphPen modelModePen{{255, 0, 128}, 1, true};
inline constexpr GraphPen modelMeanPen{{224, 128, 0}, 2, false};

// The picture's size: 573 by 360 pixels.
GraphRect histogramArea();

// The damage one bar holds: 1, 2 or 5 times a power of ten, the smallest that
// keeps the bars from the smallest to the largest damage at 60 or fewer.
int histogramBinWidth(double smallest, double largest);

// A round step for the axis labels of a scale up to top with at most about
// `most` labels: 1, 2 or 5 times a power of ten.
int histogramLabelStep(double top, int most);

struct HistogramBin {
    int from = 0; // the damages from..from + width - 1
    std::uint64_t count = 0;
};

// The bars from the bar holding the smaller of the log's and the model's
// smallest hit to the one holding the larger of their largest, every one of
// them, empty ones included.
std::vector<HistogramBin> histogramBins(const HitHistogramData& data, int binWidth);

// How wide a text is painted, in pixels.
using TextWidth = std::function<int(const std::string&)>;

// Every item of the picture in painting order. Without a measure, a text is
// taken to be six tenths of the font's height a character wide.
std::vector<GraphItem> hitHistogramItems(const HitHistogramData& data, const GraphRect& client,
                                         int fontHeight, const TextWidth& textWidth = {});

} // namespace hiltmark
