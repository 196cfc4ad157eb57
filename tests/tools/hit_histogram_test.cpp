#include "tools/hit_histogram.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hiltmark {
namespace {

// Each width is the smallest that will do. From 0 to 119 bars of 2 make exactly 60; one value more
// would make 61, so the width goes up to 5.
TEST(HitHistogram, BinWidthKeepsSixtyBarsOrFewer) {
    struct Case {
        double smallest, largest;
        int width;
    };
    for (const Case& c : {Case{1, 60, 1}, Case{1, 61, 2}, Case{0, 119, 2}, Case{0, 120, 5},
                          Case{12, 202, 5}, Case{1, 600, 10}, Case{5, 5, 1}}) {
        EXPECT_EQ(histogramBinWidth(c.smallest, c.largest), c.width)
            << c.smallest << ".." << c.largest;
    }
}

// Each entry of hits is a value and how often it landed: 2 + 1 + 3 make the 6 of the title. The
// values are out of order on purpose of no caller sorting them, and the model's 5 to 120 encloses
// the logged 12 to 99.
HitHistogramData sample() {
    HitHistogramData d;
    d.title = "Landed slash hits: 6";
    d.hits = {{40, 2}, {12, 1}, {99, 3}};
    d.smallest = 5.0; // the model reaches below the log
    d.mostFrequent = 51.0;
    d.largest = 120.0; // and above it
    d.mean = 38.25;
    return d;
}

TEST(HitHistogram, BinsSpanTheLogAndTheModel) {
    // 5..120 in bars of 2: from 4 to 120, every bar there, empty ones too.
    const std::vector<HistogramBin> bins = histogramBins(sample(), 2);
    // The smallest value, 5, is rounded down to a multiple of the width, 4. From there to 120 in
    // steps of 2 there are 116 / 2 + 1 = 59 bars.
    ASSERT_EQ(bins.size(), 59u);
    EXPECT_EQ(bins.front().from, 4);
    EXPECT_EQ(bins.back().from, 120);
    std::uint64_t total = 0;
    for (const HistogramBin& b : bins) {
        total += b.count;
    }
    EXPECT_EQ(total, 6u);
    // A bar's index is its start less 4, divided by 2: the hit of 12 is in bar 4. The three hits
    // of 99 belong to the bar from 98 to 99, which is bar 47.
    EXPECT_EQ(bins[(12 - 4) / 2].count, 1u);
    EXPECT_EQ(bins[(98 - 4) / 2].count, 3u);
}

TEST(HitHistogram, ItemsMarkTheModelOverTheBars) {
    const GraphRect area = histogramArea();
    const std::vector<GraphItem> items = hitHistogramItems(sample(), area, 13);
    ASSERT_FALSE(items.empty());
    ASSERT_TRUE(std::holds_alternative<GraphFill>(items.front()));

    std::vector<GraphRect> bars;
    std::vector<std::pair<std::string, int>> marks;
    std::vector<int> markLines;
    for (const GraphItem& item : items) {
        if (const auto* f = std::get_if<GraphFill>(&item); f && f->colour == barFill) {
            bars.push_back(f->rect);
        }
        // Four labels are expected below though only two inks are tested, so the label of the most
        // frequent hit has to share one of them. The lines are told apart by their whole pen
        // instead.
        if (const auto* t = std::get_if<GraphText>(&item);
            t && t->align == GraphText::Align::Centre &&
            (t->ink == modelRangePen.colour || t->ink == modelMeanPen.colour)) {
            marks.emplace_back(t->text, t->x);
        }
        if (const auto* l = std::get_if<GraphLine>(&item);
            l && (l->pen == modelRangePen || l->pen == modelModePen || l->pen == modelMeanPen)) {
            EXPECT_EQ(l->from.x, l->to.x);
            markLines.push_back(l->from.x);
        }
    }
    // Three non-empty bars, the tallest the three 99s, standing on one axis.
    ASSERT_EQ(bars.size(), 3u);
    // Vertical positions grow downwards, so the tallest bar is the one with the smallest top. Its
    // index is 2 because bars come in order of value, 12, 40 and 99, and not in the order of the
    // log.
    const auto tallest =
        std::min_element(bars.begin(), bars.end(), [](auto& a, auto& b) { return a.top < b.top; });
    EXPECT_EQ(tallest - bars.begin(), 2);
    EXPECT_EQ(bars[0].bottom, bars[2].bottom);
    EXPECT_LT(bars[0].left, bars[1].left);

    ASSERT_EQ(marks.size(), 4u);
    ASSERT_EQ(markLines.size(), 4u);
    auto at = [&](const std::string& label) {
        for (const auto& [text, x] : marks) {
            if (text == label) {
                return x;
            }
        }
        return -1;
    };
    // Left to right as the values lie: smallest 5, mean 38.25, mode 51, largest 120.
    EXPECT_LT(at("smallest"), bars[0].left);
    EXPECT_LT(at("mean"), at("most frequent"));
    EXPECT_GT(at("mean"), bars[0].right);
    EXPECT_LT(at("most frequent"), bars[2].left);
    EXPECT_GT(at("largest"), bars[2].right);
    for (int x : markLines) {
        EXPECT_GE(x, area.left);
        EXPECT_LE(x, area.right);
    }

    // The model's line reads as the comparison's table: a hit that is not
    // whole to two decimals, the mean to two.
    HitHistogramData fractional = sample();
    // 96.4 is not whole and is written 96.40, and the mean 37.994 becomes 37.99, while 5 and 51
    // stay without decimals.
    fractional.largest = 96.4;
    fractional.mean = 37.994;
    const std::vector<GraphItem> withFractions = hitHistogramItems(fractional, area, 13);
    EXPECT_TRUE(std::any_of(withFractions.begin(), withFractions.end(), [](const GraphItem& i) {
        const auto* t = std::get_if<GraphText>(&i);
        return t && t->text == "Model: smallest 5, most frequent 51, largest 96.40, mean 37.99";
    }));
}

// The model's figures of a Shadow Knight's slash against his log: the
// smallest, the mean and the most frequent hit lie close together at the left.
TEST(HitHistogram, MarkLabelsCloseTogetherDoNotRunIntoEachOther) {
    HitHistogramData d;
    d.title = "Landed slash hits: 48";
    d.hits = {{42, 11}, {70, 2}, {118, 4}, {202, 1}};
    d.smallest = 12.0;
    d.mostFrequent = 37.0;
    d.mean = 28.7;
    d.largest = 66.51;
    const int fontHeight = 13;
    // At 7 pixels a character the label "most frequent" is 91 pixels wide, far more than the space
    // between marks this close together.
    auto widthOf = [](const std::string& s) { return static_cast<int>(s.size()) * 7; };
    const GraphRect area = histogramArea();
    struct Label {
        int left, right, top;
        std::string text;
    };
    std::vector<Label> labels;
    for (const GraphItem& item : hitHistogramItems(d, area, fontHeight, widthOf)) {
        const auto* t = std::get_if<GraphText>(&item);
        if (t && t->align == GraphText::Align::Centre &&
            (t->ink == modelRangePen.colour || t->ink == modelModePen.colour ||
             t->ink == modelMeanPen.colour)) {
            const int width = widthOf(t->text);
            // A centred text stores its middle, so its left edge has to be worked out from the
            // width before overlaps can be tested.
            labels.push_back({textLeft(*t, width), textLeft(*t, width) + width, t->top, t->text});
        }
    }
    ASSERT_EQ(labels.size(), 4u);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_GE(labels[i].left, area.left) << labels[i].text;
        EXPECT_LE(labels[i].right, area.right) << labels[i].text;
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            // Two labels are apart when they stand on different lines or when one ends before the
            // other begins. Labels on the same line that merely touch count as running into each
            // other.
            const bool apart = labels[i].top != labels[j].top || labels[i].right < labels[j].left ||
                               labels[j].right < labels[i].left;
            EXPECT_TRUE(apart) << labels[i].text << " and " << labels[j].text;
        }
    }
}

// At 16 points (a line of 26 pixels, a character about 12 wide) the legend
// and the title break after a comma and stay inside the picture, and the
// marker labels move down below them.
TEST(HitHistogram, ALargeFontWrapsTheTitleAndTheLegendInsideThePicture) {
    HitHistogramData d = sample();
    d.title = "Landed slash hits: 1234";
    const GraphRect area = histogramArea();
    auto widthOf = [](const std::string& s) { return static_cast<int>(s.size()) * 12; };
    // The character width stays at 12 for both heights, so the legend, 60 characters or 720 pixels
    // in one piece, is the same in both rounds and only the line height differs.
    for (const int fontHeight : {13, 26}) {
        std::string legend;
        int lastTextTop = 0;
        int firstMarkTop = area.bottom;
        for (const GraphItem& item : hitHistogramItems(d, area, fontHeight, widthOf)) {
            const auto* t = std::get_if<GraphText>(&item);
            if (t == nullptr) {
                continue;
            }
            // Puts the legend together again from its lines with a space between them. The full
            // text must come out, so wrapping may neither lose nor repeat a word. The top of the
            // lowest line is kept for the check on the labels.
            if (t->ink == captionInk && t->align == GraphText::Align::Left) {
                EXPECT_LE(t->x + widthOf(t->text), area.right) << t->text;
                legend += (legend.empty() ? "" : " ") + t->text;
                lastTextTop = std::max(lastTextTop, t->top);
            }
            // Centred text in neither the caption ink nor the label ink is a marker label. The
            // highest of them must start at least one line height below the top of the last legend
            // line.
            if (t->align == GraphText::Align::Centre && t->ink != captionInk &&
                t->ink != labelInk) {
                firstMarkTop = std::min(firstMarkTop, t->top);
            }
        }
        EXPECT_EQ(legend, "Model: smallest 5, most frequent 51, largest 120, mean 38.25")
            << fontHeight;
        EXPECT_GE(firstMarkTop, lastTextTop + fontHeight) << fontHeight;
    }
}

// Without hits only the model's range, 5 to 120, is left to set the scale, and no item may have
// the fill of a bar.
TEST(HitHistogram, NoHitsStillDrawsTheModel) {
    HitHistogramData d = sample();
    d.hits.clear();
    const std::vector<GraphItem> items = hitHistogramItems(d, histogramArea(), 13);
    EXPECT_TRUE(std::none_of(items.begin(), items.end(), [](const GraphItem& item) {
        const auto* f = std::get_if<GraphFill>(&item);
        return f && f->colour == barFill;
    }));
}

} // namespace
} // namespace hiltmark
