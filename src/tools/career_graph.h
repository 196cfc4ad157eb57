#pragma once

#include "engine/reference.h"

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace hiltmark {

// The career graph: the total DPM at levels 1 to 60 of the main window's
// choices, drawn as a line over the reference configuration's line. Everything
// the picture holds is laid out here as a list of drawing items in the order
// they are painted; the window only paints them. Coordinates are pixels of the
// client area, y growing downward.

using CareerSeries = std::array<std::int32_t, careerLevels>; // index 0 is level 1

// The first title line: "Current: " and the present names, "-- None --" and
// empty texts left out, joined by " + ".
std::string careerTitle(const std::string& primaryName, const std::string& offName,
                        const std::string& hasteName);
// The second title line: "Reference: " and the reference's label.
std::string careerReferenceTitle(const std::string& label);

// The value the scale has to reach: the current level-60 total, or the
// reference's when it counts (not suppressed) and is not smaller.
std::int32_t careerTopValue(const CareerSeries& current, const CareerSeries& reference,
                            bool suppress);

// The DPM of one labelled division of 30 pixels: 10 x the smallest whole number
// not below top x (1 / 300) x 30 x 0.1, formed left to right in doubles. Some
// exact multiples of 100 land just above a whole number there and get one
// division more (1200 and 1100 both give 120); 0 gives 0.
int careerStep(std::int32_t topValue);

// The DPM of one pixel: step x (1 / 30).
double careerDpmPerPixel(int step);

// The y of a value: y0 less value / dpmPerPixel, truncated. A scale of 0 (both
// level-60 totals that count are 0) has no height, so every value lies on the
// axis.
int careerValueY(int y0, std::int32_t value, double dpmPerPixel);

// "1 tick = %d HPs": one value tick is 6 pixels, the DPM of a pixel truncated.
std::string careerTickLegend(int step);

struct GraphPoint {
    int x = 0;
    int y = 0;
    bool operator==(const GraphPoint&) const = default;
};

// Left, top, right, bottom; right and bottom lie just outside.
struct GraphRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const GraphRect&) const = default;
};

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

struct GraphPen {
    Rgb colour;
    int width = 1;
    bool dotted = false;
    bool operator==(const GraphPen&) const = default;
};

inline constexpr GraphPen defaultPen{{0, 0, 0}, 1, false};
inline constexpr GraphPen gridPen{{170, 170, 170}, 1, true};
inline constexpr GraphPen currentPen{{255, 0, 128}, 2, false};
inline constexpr GraphPen referencePen{{0, 96, 160}, 2, false};

inline constexpr Rgb whiteGround{255, 255, 255};
inline constexpr Rgb captionInk{0, 128, 64}; // "Level", "D", "P", "M", the legend
inline constexpr Rgb titleInk = currentPen.colour;
inline constexpr Rgb referenceInk = referencePen.colour;
inline constexpr Rgb labelInk{0, 0, 0}; // tick labels

struct GraphFill {
    GraphRect rect;
    Rgb colour;
};

struct GraphLine {
    GraphPen pen;
    GraphPoint from;
    GraphPoint to;
};

struct GraphPolyline {
    GraphPen pen;
    std::vector<GraphPoint> points;
};

// One line of text with its top at top; x is its left edge, its centre or its
// right edge. Where the left edge then lies depends on the text's width, which
// only the painter can measure: see textLeft.
struct GraphText {
    enum class Align { Left, Centre, Right };
    std::string text;
    Rgb ink;
    Align align = Align::Left;
    int x = 0;
    int top = 0;
};

// Text wrapped at word boundaries inside the box, from its top left corner;
// what does not fit runs on below, it is not clipped.
struct GraphTextBox {
    std::string text;
    Rgb ink;
    GraphRect box;
};

using GraphItem = std::variant<GraphFill, GraphLine, GraphPolyline, GraphText, GraphTextBox>;

// The left edge of a text of the given width; a centred text puts the half
// width, rounded up, left of x.
int textLeft(const GraphText& text, int width);

// What the graph shows, read once when it opens.
struct CareerGraphData {
    CareerSeries current{};
    CareerSeries reference{};
    std::string title;          // careerTitle
    std::string referenceLabel; // ReferenceConfig.label
};

// What the drawing font asks of the layout, measured where the picture is
// drawn. At the usual fonts every position is the one of the fixed layout;
// a larger font makes room for its texts and for the band's controls.
struct CareerFontRoom {
    int fontHeight = 13;
    // The bottom band of the client area, which keeps the dialog's own ground
    // and holds its controls: 30 pixels, or as tall as the controls are.
    int bandHeight = 30;
    // The title and the reference title as drawn, wrapped to their box; 0 for
    // one line.
    int titleHeight = 0;
    int referenceTitleHeight = 0;
    // The widest value label's width and the widest of "D", "P" and "M": a
    // font large enough that the labels would reach the caption moves the
    // axis right.
    int valueLabelWidth = 28;
    int captionWidth = 11;
};

// The widest value label the scale can show: its top label, at the step
// of the data with the reference counted (never smaller than without it).
std::string careerWidestValueLabel(const CareerSeries& current, const CareerSeries& reference);

// The bottom band's height for controls of that height: 30 pixels, taller
// only when they would not fit.
int careerBandHeight(int controlsHeight);

// The client area the picture is laid out for: 573 by 457 pixels, taller when
// the font is so high that the reference title would reach the top value
// label or the texts under the x axis would reach the band, and wider by
// what the axis moves right for wide value labels.
GraphRect careerClientArea(const CareerFontRoom& room);

// Where the graph's axes meet, from the client area: 62 pixels from the left
// (more when the value labels and the "D P M" caption need it side by side)
// and 75 from the bottom, higher when the labels, "Level" and the tick legend
// need more room above the band.
GraphPoint careerOrigin(const GraphRect& client, const CareerFontRoom& room);

// Every item of the picture in painting order. suppress leaves out the
// reference line, its title and its share of the scale.
std::vector<GraphItem> careerGraphItems(const CareerGraphData& data, bool suppress,
                                        const GraphRect& client, const CareerFontRoom& room);

} // namespace hiltmark
