#include "tools/career_graph.h"

#include "engine/labels.h"
#include "engine/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace hiltmark {

namespace {

// The graph's fixed offsets in pixels.
constexpr int originFromLeft = 62;
constexpr int originFromBottom = 75;
constexpr int xAxisLength = 490;
constexpr int yAxisLength = 310;
constexpr int levelSpacing = 8;
constexpr int valueTickSpacing = 6;
constexpr int valueTicks = 50;
constexpr int ticksPerDivision = 5;

int clampToInt(std::int64_t value) {
    if (value > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (value < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

std::vector<GraphPoint> seriesPoints(const CareerSeries& series, GraphPoint origin,
                                     double dpmPerPixel) {
    std::vector<GraphPoint> points;
    points.reserve(series.size());
    for (int k = 1; k <= careerLevels; ++k) {
        points.push_back(
            {origin.x + levelSpacing * k,
             careerValueY(origin.y, series[static_cast<std::size_t>(k - 1)], dpmPerPixel)});
    }
    return points;
}

} // namespace

std::string careerTitle(const std::string& primaryName, const std::string& offName,
                        const std::string& hasteName) {
    return "Current: " + referenceLabel(referenceName(primaryName), referenceName(offName),
                                        referenceName(hasteName));
}

std::string careerReferenceTitle(const std::string& label) {
    return "Reference: " + label;
}

std::int32_t careerTopValue(const CareerSeries& current, const CareerSeries& reference,
                            bool suppress) {
    const std::int32_t top = current[careerLevels - 1];
    const std::int32_t other = reference[careerLevels - 1];
    return !suppress && other >= top ? other : top;
}

int careerStep(std::int32_t topValue) {
    constexpr double perThreeHundred = 1.0 / 300;
    // Left to right, as written: the rounding of each product decides where
    // the exact multiples of 100 land.
    const double divisions = static_cast<double>(topValue) * perThreeHundred * 30 * 0.1;
    return clampToInt(10 * static_cast<std::int64_t>(truncateToInt(std::ceil(divisions))));
}

double careerDpmPerPixel(int step) {
    constexpr double perThirty = 1.0 / 30;
    return step * perThirty;
}

int careerValueY(int y0, std::int32_t value, double dpmPerPixel) {
    if (dpmPerPixel == 0.0) {
        return y0;
    }
    return clampToInt(static_cast<std::int64_t>(y0) - truncateToInt(value / dpmPerPixel));
}

std::string careerTickLegend(int step) {
    const int perPixel = truncateToInt(careerDpmPerPixel(step));
    return formatText("1 tick = %d HPs",
                      clampToInt(static_cast<std::int64_t>(valueTickSpacing) * perPixel));
}

int textLeft(const GraphText& text, int width) {
    switch (text.align) {
    case GraphText::Align::Centre:
        return text.x - (width + 1) / 2;
    case GraphText::Align::Right:
        return text.x - width;
    case GraphText::Align::Left:
        break;
    }
    return text.x;
}

namespace {

// The height of a title as drawn: one line unless measured taller.
int titleLinesHeight(int measured, int fontHeight) {
    return std::max(measured, fontHeight);
}

// Where the reference title's box begins below the top: 2 x H, as long as the
// current title's lines end above it (two lines of the usual fonts do);
// otherwise half a line below them.
int referenceTitleTop(const CareerFontRoom& room) {
    const int h = room.fontHeight;
    const int title = titleLinesHeight(room.titleHeight, h);
    return title <= 2 * h ? 2 * h : title + h / 2;
}

// The caption's centre from the left edge.
constexpr int captionCentre = 14;

// The origin's distance from the left edge: 62 pixels, or what keeps the
// widest value label (right-aligned 10 pixels left of the axis) 3 pixels
// clear of the caption.
int originLeftFor(const CareerFontRoom& room) {
    const int captionRight = captionCentre + (room.captionWidth + 1) / 2;
    return std::max(originFromLeft, captionRight + 3 + room.valueLabelWidth + 10);
}

int originFromBottomFor(const CareerFontRoom& room) {
    // Under the axis: the level labels from y0 + 8, "Level" from y0 + H + 8,
    // and the legend, which ends 2 pixels above the band, below them both.
    const int h = room.fontHeight;
    return std::max(originFromBottom, room.bandHeight + 2 * h + 11);
}

} // namespace

int careerBandHeight(int controlsHeight) {
    return std::max(30, controlsHeight);
}

GraphRect careerClientArea(const CareerFontRoom& room) {
    // The top value label's top lies 300 + H / 2 above the origin; the
    // reference title ends below its box's top by its own height.
    const int h = room.fontHeight;
    const int referenceEnd =
        referenceTitleTop(room) + titleLinesHeight(room.referenceTitleHeight, h);
    const int needed = originFromBottomFor(room) + 300 + (h + 1) / 2 + referenceEnd + 4;
    return {0, 0, 573 + originLeftFor(room) - originFromLeft, std::max(457, needed)};
}

GraphPoint careerOrigin(const GraphRect& client, const CareerFontRoom& room) {
    return {client.left + originLeftFor(room), client.bottom - originFromBottomFor(room)};
}

std::string careerWidestValueLabel(const CareerSeries& current, const CareerSeries& reference) {
    const long long top = static_cast<long long>(valueTicks / ticksPerDivision) *
                          careerStep(careerTopValue(current, reference, false));
    return formatText("%lld", top);
}

std::vector<GraphItem> careerGraphItems(const CareerGraphData& data, bool suppress,
                                        const GraphRect& client, const CareerFontRoom& room) {
    const int h = room.fontHeight;
    const int band = room.bandHeight;
    const GraphPoint o = careerOrigin(client, room);
    const int x0 = o.x;
    const int y0 = o.y;
    std::vector<GraphItem> items;
    auto line = [&items](const GraphPen& pen, GraphPoint from, GraphPoint to) {
        items.emplace_back(std::in_place_type<GraphLine>, GraphLine{pen, from, to});
    };
    auto text = [&items](std::string s, Rgb ink, GraphText::Align align, int x, int top) {
        items.push_back(GraphText{std::move(s), ink, align, x, top});
    };
    using Align = GraphText::Align;

    // The white ground above the bottom band, and the band's edge.
    items.push_back(GraphFill{
        {client.left, client.top, client.left + client.right, client.top + client.bottom - band},
        whiteGround});
    line(defaultPen, {client.left, client.bottom - band}, {client.right, client.bottom - band});

    // The x axis, its caption, the level ticks with a grid line and a label
    // every fifth level.
    line(defaultPen, {x0, y0}, {x0 + xAxisLength, y0});
    text("Level", captionInk, Align::Centre, x0 + xAxisLength / 2, y0 + h + 8);
    for (int i = 1; i <= careerLevels; ++i) {
        const int x = x0 + levelSpacing * i;
        if (i % 5 != 0) {
            line(defaultPen, {x, y0 + 3}, {x, y0});
            continue;
        }
        line(defaultPen, {x, y0 + 7}, {x, y0});
        line(gridPen, {x, y0 - 1}, {x, y0 - yAxisLength});
        text(formatText(integerFormat.data(), i), labelInk, Align::Centre, x, y0 + 8);
    }

    line(defaultPen, {x0, y0}, {x0, y0 - yAxisLength});

    const int step = careerStep(careerTopValue(data.current, data.reference, suppress));
    const double dpmPerPixel = careerDpmPerPixel(step);

    // "D", "P", "M" stacked around the middle of the y axis.
    const int captionX = client.left + captionCentre;
    const int middle = y0 - 155;
    text("D", captionInk, Align::Centre, captionX, middle - truncateToInt(1.5 * h));
    text("P", captionInk, Align::Centre, captionX, middle - truncateToInt(0.5 * h));
    text("M", captionInk, Align::Centre, captionX, middle + truncateToInt(0.5 * h));

    for (int j = 1; j <= valueTicks; ++j) {
        const int y = y0 - valueTickSpacing * j;
        if (j % ticksPerDivision != 0) {
            line(defaultPen, {x0 - 3, y}, {x0, y});
            continue;
        }
        line(defaultPen, {x0 - 7, y}, {x0, y});
        line(gridPen, {x0 + 1, y}, {x0 + xAxisLength, y});
        const long long value = static_cast<long long>(j / ticksPerDivision) * step;
        text(formatText("%lld", value), labelInk, Align::Right, x0 - 10, y - h / 2);
    }

    const GraphRect titleBox{x0, client.top, client.right - 2, client.top + 40};
    items.push_back(GraphTextBox{data.title, titleInk, titleBox});
    if (!suppress) {
        GraphRect below = titleBox;
        below.top += referenceTitleTop(room);
        below.bottom += referenceTitleTop(room);
        items.push_back(
            GraphTextBox{careerReferenceTitle(data.referenceLabel), referenceInk, below});
    }

    text(careerTickLegend(step), captionInk, Align::Left, client.left + 2,
         client.bottom - band - h - 2);

    if (!suppress) {
        items.push_back(GraphPolyline{referencePen, seriesPoints(data.reference, o, dpmPerPixel)});
    }
    // Last, so that it lies over the reference line.
    items.push_back(GraphPolyline{currentPen, seriesPoints(data.current, o, dpmPerPixel)});
    return items;
}

} // namespace hiltmark
