/*
 * Checks the drawing list of the career graph as plain data, with no window involved. graph()
 * builds two series of 60 levels ending at the requested totals, careerGraphItems turns them into
 * fills, lines, texts, text boxes and polylines for a client area and a font room, and small
 * filters pick out one kind of item to compare. Many checks index into the filtered vectors, so
 * the order in which items are emitted is part of what is tested. The expected pixels follow from
 * the origin (x0, y0), 8 pixels for a level and 30 for a value step.
 */
#include "tools/career_graph.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace hiltmark {
namespace {

// A client area of 573 by 457 pixels and a font 13 pixels high: the origin is
// at (62, 382).
constexpr GraphRect client{0, 0, 573, 457};
constexpr int fontHeight = 13;
constexpr int x0 = 62;
constexpr int y0 = 382;

// A series rising evenly to its level-60 total.
CareerSeries rising(std::int32_t top) {
    CareerSeries s{};
    // The product is formed in 64 bits because the largest total used below, times 60, does not
    // fit in 32. For a top of 1234 the first entry is 1234 / 60 = 20 and the last is exactly 1234.
    for (int k = 0; k < careerLevels; ++k) {
        s[static_cast<std::size_t>(k)] =
            static_cast<std::int32_t>(static_cast<std::int64_t>(top) * (k + 1) / careerLevels);
    }
    return s;
}

// The current label already carries its "Current: " prefix, while the reference label is the bare
// name: careerGraphItems is expected to put "Reference: " in front of it.
CareerGraphData graph(std::int32_t current, std::int32_t reference) {
    return {rising(current), rising(reference), "Current: Blade", "Axe"};
}

// Copies out the items that hold a T and keeps their drawing order, so index 0 is the first one
// drawn. Because it returns copies, a caller may pass a temporary vector.
template <typename T> std::vector<T> itemsOf(const std::vector<GraphItem>& items) {
    std::vector<T> out;
    for (const GraphItem& item : items) {
        if (const T* t = std::get_if<T>(&item)) {
            out.push_back(*t);
        }
    }
    return out;
}

// The axes, the ticks and the grid are all GraphLine items, so the pen is what tells the grid from
// the rest.
std::vector<GraphLine> linesWith(const std::vector<GraphItem>& items, const GraphPen& pen) {
    std::vector<GraphLine> out;
    for (const GraphLine& l : itemsOf<GraphLine>(items)) {
        if (l.pen == pen) {
            out.push_back(l);
        }
    }
    return out;
}

// The value labels, bottom to top: right-aligned 10 pixels left of the axis.
std::vector<std::string> valueLabels(const std::vector<GraphItem>& items) {
    std::vector<std::string> out;
    for (const GraphText& t : itemsOf<GraphText>(items)) {
        // Right alignment is the mark of a value label: level labels and captions are centred and
        // the tick legend is left-aligned. A new right-aligned text in the graph would show up in
        // this list and fail the comparisons.
        if (t.align == GraphText::Align::Right) {
            EXPECT_EQ(t.x, x0 - 10);
            out.push_back(t.text);
        }
    }
    return out;
}

// Compares the whole text, so "5" does not find "650", and skips the title boxes, which are
// another item type. The result points into items, so the vector has to outlive it.
const GraphText* findText(const std::vector<GraphItem>& items, const std::string& text) {
    for (const GraphItem& item : items) {
        if (const auto* t = std::get_if<GraphText>(&item); t != nullptr && t->text == text) {
            return t;
        }
    }
    return nullptr;
}

// The first label is one step, not zero: a step of 130 gives "130", "260" and so on up to "1300".
std::vector<std::string> labelsOfSteps(int step) {
    std::vector<std::string> out;
    for (int i = 1; i <= 10; ++i) {
        out.push_back(std::to_string(i * step));
    }
    return out;
}

// The step is a hundredth of the top value, rounded up and multiplied by ten: 1234 gives 12.34,
// then 13, then 130. For 1200 the product stays at 12, but for 1100 it ends just above 11 and
// gives 120, so rearranging the floating-point arithmetic can change these results.
TEST(CareerGraphTest, StepRoundsTheLeftToRightProductUp) {
    // Exact multiples of 100 land on either side of a whole number.
    const std::pair<std::int32_t, int> cases[] = {
        {1234, 130}, {1200, 120}, {1100, 120}, {100, 20}, {0, 0},
        {2000, 200}, {900, 90},   {1, 10},     {99, 10},  {1201, 130},
    };
    for (const auto& [top, step] : cases) {
        EXPECT_EQ(careerStep(top), step) << "top " << top;
        // Ten steps have to reach the top value, or the level-60 point would rise above the
        // highest label.
        EXPECT_GE(10LL * step, top) << "top " << top;
    }
}

TEST(CareerGraphTest, TopValueTakesTheReferenceOnlyWhenItCountsAndIsNotSmaller) {
    EXPECT_EQ(careerTopValue(rising(1234), rising(900), false), 1234);
    EXPECT_EQ(careerTopValue(rising(1234), rising(2000), false), 2000);
    EXPECT_EQ(careerTopValue(rising(1234), rising(2000), true), 1234);
    EXPECT_EQ(careerTopValue(rising(0), rising(0), false), 0);
    // Only level 60 counts: a higher entry further down changes nothing.
    CareerSeries peak = rising(500);
    // Index 30 is level 31. The scale ignores its 9000 and keeps the 500 of level 60, so a point
    // at a lower level may lie above the top label.
    peak[30] = 9000;
    EXPECT_EQ(careerTopValue(peak, rising(400), false), 500);
}

TEST(CareerGraphTest, ScaleOf1234Against900) {
    const std::vector<GraphItem> items =
        careerGraphItems(graph(1234, 900), false, client, CareerFontRoom{13});
    EXPECT_EQ(valueLabels(items), labelsOfSteps(130));
    // The legend reads 24 here and also for a top of 1200 below, although the label steps are 130
    // and 120, so it cannot be worked out from the step alone.
    EXPECT_NE(findText(items, "1 tick = 24 HPs"), nullptr);
    // A step of 130 over 30 pixels is 4.333 per pixel, so 650 lies five steps or 150 pixels up,
    // and 1300 ten steps or 300.
    EXPECT_EQ(careerValueY(y0, 650, careerDpmPerPixel(130)), y0 - 150);
    EXPECT_EQ(careerValueY(y0, 1300, careerDpmPerPixel(130)), y0 - 300);
    // The level-60 point of each line.
    const auto lines = itemsOf<GraphPolyline>(items);
    // An assertion that stops the test, since the indexing below needs both lines. The reference
    // is at index 0 and the current series at index 1.
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[1].points.back(),
              (GraphPoint{x0 + 480, careerValueY(y0, 1234, careerDpmPerPixel(130))}));
    // The offset in pixels is cut, not rounded: 284.77 becomes 284.
    EXPECT_EQ(lines[1].points.back().y, y0 - 284); // 1234 / 4.333 = 284.77
    EXPECT_EQ(lines[0].points.back().y, y0 - 207); // 900 / 4.333 = 207.69
}

TEST(CareerGraphTest, SuppressLeavesOutTheReferenceItsTitleAndItsShareOfTheScale) {
    const CareerGraphData data = graph(1234, 2000);
    const std::vector<GraphItem> shown =
        careerGraphItems(data, false, client, CareerFontRoom{fontHeight});
    // The reference's 2000 exceeds 1234 and sets the step to 200; once it is suppressed, 1234
    // alone gives 130.
    EXPECT_EQ(valueLabels(shown), labelsOfSteps(200));
    EXPECT_EQ(itemsOf<GraphPolyline>(shown).size(), 2U);
    ASSERT_EQ(itemsOf<GraphTextBox>(shown).size(), 2U);
    // The title boxes come in the opposite order to the lines: current first, reference second.
    EXPECT_EQ(itemsOf<GraphTextBox>(shown)[1].text, "Reference: Axe");

    const std::vector<GraphItem> suppressed =
        careerGraphItems(data, true, client, CareerFontRoom{fontHeight});
    EXPECT_EQ(valueLabels(suppressed), labelsOfSteps(130));
    const auto lines = itemsOf<GraphPolyline>(suppressed);
    ASSERT_EQ(lines.size(), 1U);
    // With the reference shown, index 0 holds its line, so the pen is checked to prove that the
    // line left over is the current one.
    EXPECT_EQ(lines[0].pen, currentPen);
    ASSERT_EQ(itemsOf<GraphTextBox>(suppressed).size(), 1U);
    EXPECT_EQ(itemsOf<GraphTextBox>(suppressed)[0].text, "Current: Blade");
}

TEST(CareerGraphTest, ExactHundredsGetTheirRoundedStep) {
    const std::vector<GraphItem> at1200 =
        careerGraphItems(graph(1200, 0), false, client, CareerFontRoom{13});
    EXPECT_EQ(valueLabels(at1200).back(), "1200");
    EXPECT_NE(findText(at1200, "1 tick = 24 HPs"), nullptr);
    EXPECT_EQ(
        valueLabels(careerGraphItems(graph(1100, 0), false, client, CareerFontRoom{13})).back(),
        "1200");
    // Here the reference sets the scale, as 100 is larger than 0. It is rounded up like 1100: the
    // step is 20 and the top label is twice the value.
    EXPECT_EQ(
        valueLabels(careerGraphItems(graph(0, 100), false, client, CareerFontRoom{13})).back(),
        "200");
}

TEST(CareerGraphTest, StepOfZeroPutsBothLinesOnTheAxis) {
    CareerGraphData data = graph(0, 0);
    // Lower levels may still hold values; with no scale they lie on the axis too.
    data.current[10] = 50;
    data.reference[20] = 70;
    const std::vector<GraphItem> items =
        careerGraphItems(data, false, client, CareerFontRoom{fontHeight});
    // All ten labels are still drawn when the step is zero, each with the same text.
    EXPECT_EQ(valueLabels(items), std::vector<std::string>(10, "0"));
    EXPECT_NE(findText(items, "1 tick = 0 HPs"), nullptr);
    for (const GraphPolyline& l : itemsOf<GraphPolyline>(items)) {
        ASSERT_EQ(l.points.size(), 60U);
        for (const GraphPoint& p : l.points) {
            EXPECT_EQ(p.y, y0);
        }
    }
    // A scale of zero has to be caught before the division: 123 / 0.0 is infinite, and converting
    // that to int is undefined.
    EXPECT_EQ(careerValueY(y0, 123, 0.0), y0);
}

TEST(CareerGraphTest, TitleLeavesOutMissingNamesAndItsSeparators) {
    const struct {
        const char* primary;
        const char* off;
        const char* haste;
        const char* title;
    } cases[] = {
        {"Blade", "-- None --", "Boots", "Current: Blade + Boots"},
        {"", "", "Boots", "Current: Boots"},
        {"-- None --", "-- None --", "Boots", "Current: Boots"},
        {"", "Dagger", "Boots", "Current: Dagger + Boots"},
        {"Blade", "Dagger", "", "Current: Blade + Dagger"},
        {"Blade", "Dagger", "Boots", "Current: Blade + Dagger + Boots"},
        {"", "", "", "Current: "},
    };
    // A name is missing when it is empty or reads "-- None --", and " + " stands only between
    // names that are present. With no names at all the prefix remains, including its trailing
    // space.
    for (const auto& c : cases) {
        EXPECT_EQ(careerTitle(c.primary, c.off, c.haste), c.title);
    }
}

TEST(CareerGraphTest, AllZeroReferenceWithEmptyLabelLiesOnTheAxis) {
    CareerGraphData data = graph(1234, 0);
    data.referenceLabel.clear();
    const std::vector<GraphItem> items =
        careerGraphItems(data, false, client, CareerFontRoom{fontHeight});
    const auto boxes = itemsOf<GraphTextBox>(items);
    ASSERT_EQ(boxes.size(), 2U);
    EXPECT_EQ(boxes[1].text, "Reference: ");
    // Copies the polyline, because the vector returned by itemsOf is gone at the end of this
    // statement.
    const GraphPolyline reference = itemsOf<GraphPolyline>(items)[0];
    EXPECT_EQ(reference.pen, referencePen);
    for (const GraphPoint& p : reference.points) {
        EXPECT_EQ(p.y, y0);
    }
}

TEST(CareerGraphTest, ItemsLieWhereTheLayoutPutsThem) {
    const std::vector<GraphItem> items =
        careerGraphItems(graph(1234, 900), false, client, CareerFontRoom{13});
    ASSERT_FALSE(items.empty());

    // White ground first, down to the bottom band, and the band's edge.
    const auto* fill = std::get_if<GraphFill>(&items.front());
    ASSERT_NE(fill, nullptr);
    // The ground ends at 427, the client height of 457 less a bottom band of 30 pixels.
    EXPECT_EQ(fill->rect, (GraphRect{0, 0, 573, 427}));
    EXPECT_EQ(fill->colour, whiteGround);

    const auto plain = linesWith(items, defaultPen);
    ASSERT_GE(plain.size(), 3U);
    EXPECT_EQ(plain[0].from, (GraphPoint{0, 427}));
    EXPECT_EQ(plain[0].to, (GraphPoint{573, 427}));
    EXPECT_EQ(plain[1].from, (GraphPoint{x0, y0})); // x axis
    EXPECT_EQ(plain[1].to, (GraphPoint{552, y0}));
    // 60 level ticks, the y axis after them, then 50 value ticks.
    ASSERT_EQ(plain.size(), 3U + 60 + 50);
    // Index 2 is the tick of level 1, at 62 + 8 = 70 and 3 pixels long. Index 6 is level 5, at 62
    // + 5 x 8 = 102 and 7 pixels long.
    EXPECT_EQ(plain[2].from, (GraphPoint{70, y0 + 3}));
    EXPECT_EQ(plain[6].from, (GraphPoint{102, y0 + 7}));
    EXPECT_EQ(plain[6].to, (GraphPoint{102, y0}));
    // The y axis follows the 60 level ticks, at index 2 + 60. Its 310 pixels are ten steps of 30
    // and 10 pixels beyond the top label.
    EXPECT_EQ(plain[62].from, (GraphPoint{x0, y0}));
    EXPECT_EQ(plain[62].to, (GraphPoint{x0, y0 - 310}));
    // Value ticks are 6 pixels apart, so the fifth, at index 67, lies one full step of 30 pixels
    // up and gets the longer mark.
    EXPECT_EQ(plain[63].from, (GraphPoint{x0 - 3, y0 - 6}));
    EXPECT_EQ(plain[67].from, (GraphPoint{x0 - 7, y0 - 30}));
    EXPECT_EQ(plain[67].to, (GraphPoint{x0, y0 - 30}));

    // 12 vertical grid lines every fifth level, 10 horizontal ones.
    const auto grid = linesWith(items, gridPen);
    ASSERT_EQ(grid.size(), 22U);
    // Grid lines start one pixel off the axis they leave, so they do not paint over it. Indexes 0
    // to 11 are the vertical lines for levels 5 to 60, and 12 to 21 the horizontal ones for the
    // ten steps.
    EXPECT_EQ(grid[0].from, (GraphPoint{102, y0 - 1}));
    EXPECT_EQ(grid[0].to, (GraphPoint{102, y0 - 310}));
    EXPECT_EQ(grid[11].from, (GraphPoint{542, y0 - 1}));
    EXPECT_EQ(grid[12].from, (GraphPoint{x0 + 1, y0 - 30}));
    EXPECT_EQ(grid[21].to, (GraphPoint{x0 + 490, y0 - 300}));

    struct Placed {
        const char* text;
        GraphText::Align align;
        int x;
        int top;
        Rgb ink;
    };
    using A = GraphText::Align;
    const Placed placed[] = {
        {"Level", A::Centre, x0 + 245, y0 + 13 + 8, captionInk},
        {"5", A::Centre, 102, y0 + 8, labelInk},
        {"60", A::Centre, 542, y0 + 8, labelInk},
        {"D", A::Centre, 14, y0 - 155 - 19, captionInk}, // 1.5 x 13 = 19.5
        {"P", A::Centre, 14, y0 - 155 - 6, captionInk},
        {"M", A::Centre, 14, y0 - 155 + 6, captionInk},
        {"130", A::Right, x0 - 10, y0 - 30 - 6, labelInk},
        {"1300", A::Right, x0 - 10, y0 - 300 - 6, labelInk},
        {"1 tick = 24 HPs", A::Left, 2, 457 - 13 - 32, captionInk},
    };
    // The caption letters D, P and M are centred around y0 - 155, half the axis height. Half
    // pixels are cut: 19.5 becomes 19 and 6.5 becomes 6.
    for (const Placed& p : placed) {
        const GraphText* t = findText(items, p.text);
        ASSERT_NE(t, nullptr) << p.text;
        EXPECT_EQ(t->align, p.align) << p.text;
        EXPECT_EQ(t->x, p.x) << p.text;
        EXPECT_EQ(t->top, p.top) << p.text;
        EXPECT_EQ(t->ink, p.ink) << p.text;
    }

    const auto boxes = itemsOf<GraphTextBox>(items);
    ASSERT_EQ(boxes.size(), 2U);
    EXPECT_EQ(boxes[0].box, (GraphRect{x0, 0, 571, 40}));
    EXPECT_EQ(boxes[0].ink, titleInk);
    EXPECT_EQ(boxes[1].box, (GraphRect{x0, 26, 571, 66}));
    EXPECT_EQ(boxes[1].ink, referenceInk);

    // The reference line, then the current line last of all.
    const auto* last = std::get_if<GraphPolyline>(&items.back());
    const auto* beforeLast = std::get_if<GraphPolyline>(&items[items.size() - 2]);
    ASSERT_NE(last, nullptr);
    ASSERT_NE(beforeLast, nullptr);
    // What is drawn later covers what was drawn before, so the current line stays visible where
    // the two cross.
    EXPECT_EQ(last->pen, currentPen);
    EXPECT_EQ(beforeLast->pen, referencePen);
    ASSERT_EQ(last->points.size(), 60U);
    EXPECT_EQ(last->points.front().x, x0 + 8);
    EXPECT_EQ(last->points.back().x, x0 + 480);
}

TEST(CareerGraphTest, ClientAreaGrowsOnlyForTallFonts) {
    EXPECT_EQ(careerClientArea(CareerFontRoom{13}), (GraphRect{0, 0, 573, 457}));
    EXPECT_EQ(careerClientArea(CareerFontRoom{17}), (GraphRect{0, 0, 573, 457}));
    EXPECT_EQ(careerOrigin(careerClientArea(CareerFontRoom{17}), CareerFontRoom{17}),
              (GraphPoint{62, 457 - 75}));
    // A large font with a taller band and titles that wrap to two lines:
    // the band holds its controls, the texts under the axis stay above the
    // band and clear of each other, and the top value label stays below the
    // reference title.
    const struct {
        // The font height, the band height, and the heights of the title and the reference title.
        // A title height of 0 stands for a single line of the font, which is why the checks below
        // take the larger of the two.
        CareerFontRoom room;
    } cases[] = {{{24, 30, 0, 0}}, {{25, 40, 50, 50}}, {{40, 52, 80, 120}}};
    for (const auto& c : cases) {
        const CareerFontRoom& room = c.room;
        const int h = room.fontHeight;
        const GraphRect area = careerClientArea(room);
        EXPECT_GT(area.bottom, 457) << h;
        const std::vector<GraphItem> items = careerGraphItems(graph(1234, 900), false, area, room);
        const int bandTop = area.bottom - room.bandHeight;
        const auto* fill = std::get_if<GraphFill>(&items.front());
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->rect.bottom, bandTop) << h;
        const GraphText* level = findText(items, "Level");
        const GraphText* legend = findText(items, "1 tick = 24 HPs");
        const GraphText* label5 = findText(items, "5");
        const GraphText* top = findText(items, "1300");
        ASSERT_TRUE(level != nullptr && legend != nullptr && label5 != nullptr && top != nullptr);
        EXPECT_LT(level->top + h, bandTop) << h;
        EXPECT_LT(legend->top + h, bandTop) << h;
        // The legend has to start below the bottom of the level labels, since both sit under the x
        // axis.
        EXPECT_GT(legend->top, label5->top + h) << h;
        const auto boxes = itemsOf<GraphTextBox>(items);
        ASSERT_EQ(boxes.size(), 2U);
        EXPECT_GE(boxes[1].box.top, std::max(room.titleHeight, h)) << h;
        EXPECT_GT(top->top, boxes[1].box.top + std::max(room.referenceTitleHeight, h)) << h;
    }
}

TEST(CareerGraphTest, TheReferenceTitleStaysAtTwoLinesUnlessTheTitleReachesIt) {
    // The box's top below the title's: two lines of 13 pixels end at 26.
    const struct {
        int titleHeight;
        int referenceTop;
    } cases[] = {{0, 26}, {13, 26}, {26, 26}, {27, 27 + 6}, {39, 39 + 6}};
    for (const auto& c : cases) {
        // Up to a title height of 26 the reference title stays at 26; beyond that it moves to the
        // title's height plus 6, so 27 gives 33 and 39 gives 45.
        const CareerFontRoom room{13, 30, c.titleHeight, 0};
        const auto boxes =
            itemsOf<GraphTextBox>(careerGraphItems(graph(1234, 900), false, client, room));
        ASSERT_EQ(boxes.size(), 2U);
        EXPECT_EQ(boxes[1].box.top - boxes[0].box.top, c.referenceTop) << c.titleHeight;
    }
}

TEST(CareerGraphTest, WideValueLabelsMoveTheAxisClearOfTheCaption) {
    // The usual font keeps the fixed layout; a 16 point one (labels of five
    // digits 14 pixels wide, an "M" of 18) moves the axis and widens the area.
    EXPECT_EQ(careerOrigin(client, CareerFontRoom{13}).x, 62);
    CareerFontRoom large{26, 40, 0, 0};
    large.valueLabelWidth = 70;
    large.captionWidth = 18;
    const GraphRect area = careerClientArea(large);
    const std::vector<GraphItem> items = careerGraphItems(graph(12000, 900), false, area, large);
    const GraphText* m = findText(items, "M");
    // The text of the top label is asked for instead of written out, so this check does not depend
    // on how 12000 is rounded to a step.
    const GraphText* top = findText(
        items, careerWidestValueLabel(graph(12000, 900).current, graph(12000, 900).reference));
    ASSERT_TRUE(m != nullptr && top != nullptr);
    const int captionRight = textLeft(*m, large.captionWidth) + large.captionWidth;
    EXPECT_LT(captionRight, textLeft(*top, large.valueLabelWidth));
    // The area grows by exactly the distance the axis moves, so the plot keeps its width.
    EXPECT_EQ(area.right - 573, careerOrigin(area, large).x - 62);
}

// The x of a text is its left edge, its middle or its right edge, depending on the alignment. For
// a width of 9, centring subtracts (9 + 1) / 2 = 5 and right alignment all 9.
TEST(CareerGraphTest, TextLeftFollowsTheAlignment) {
    const GraphText left{"x", labelInk, GraphText::Align::Left, 100, 0};
    const GraphText centre{"x", labelInk, GraphText::Align::Centre, 100, 0};
    const GraphText right{"x", labelInk, GraphText::Align::Right, 100, 0};
    EXPECT_EQ(textLeft(left, 9), 100);
    EXPECT_EQ(textLeft(centre, 9), 95); // the half width rounded up
    EXPECT_EQ(textLeft(centre, 8), 96);
    EXPECT_EQ(textLeft(right, 9), 91);
}

TEST(CareerGraphTest, HugeValuesStayDefined) {
    const CareerGraphData data = graph(std::numeric_limits<std::int32_t>::max(), -5);
    const std::vector<GraphItem> items =
        careerGraphItems(data, false, client, CareerFontRoom{fontHeight});
    const std::vector<std::string> labels = valueLabels(items);
    ASSERT_EQ(labels.size(), 10U);
    // A step that covers 2147483647 is at least 214748365, and ten of those no longer fit in 32
    // bits, so the labels have to be computed in 64.
    EXPECT_EQ(labels.back(), std::to_string(10LL * careerStep(data.current[59])));
    // Dividing by so small a scale gives a pixel far outside int. The result has to be clamped to
    // the largest int, because converting an out-of-range double is undefined.
    EXPECT_EQ(careerValueY(y0, std::numeric_limits<std::int32_t>::min(), 1e-9),
              std::numeric_limits<int>::max());
}

} // namespace
} // namespace hiltmark
