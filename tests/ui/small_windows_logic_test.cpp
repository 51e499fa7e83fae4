// The computations of the small windows: notes as a document keeps them, shortcut chart lines,
// magnifier zoom, palette intervals and picture fitting.
#include "ui/small_windows_logic.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "peers.h"
#include "route/route.h"
#include "ui/palette_editing.h"
#include "ui/zoom_steps.h"

#include <gtest/gtest.h>

#include <cmath>

// What the notes windows take as typed, "#" pasted at a line's start among it, the
// document keeps: written and read back, every character is there.
TEST(NotesText, ADocumentKeepsEveryCharacterOfItsNotes) {
    const std::string folder = testing_support::TempFolder();
    // Beside the "#" at a line's start, the texts carry a no-break space, a U+2028 line separator,
    // tabs and blanks before a line end. None finishes with a line end, so one added on the way
    // would show.
    for (const char* notes : {"#ROUTE\r\nRefuge #3\r\n##", "Refuge #3", "D\u00e9part\u00a0: 7 h\u2028retour",
                              "\tcol\t2  \r\n# fin"}) {
        SCOPED_TRACE(notes);
        TRoute written;
        written.Notes = notes;
        const std::string file = folder + "notes.vmr";
        ASSERT_TRUE(written.WriteDocument(file, platform::TNameOrigin::User));
        TRoute read;
        ASSERT_TRUE(read.ReadDocument(file));
        EXPECT_EQ(read.Notes, notes);
    }
}

TEST(ShortcutChart, FiftyOneLinesSevenHeadingsAndOpenIsCtrlO) {
    const auto lines = ShortcutChartLines();
    // Ends the test on a shorter list, as entries 26 and 48 are read by index below.
    ASSERT_EQ(lines.size(), 51u);
    int headings = 0;
    for (const auto& line : lines)
        headings += SplitChartLine(line).heading;
    EXPECT_EQ(headings, 7);
    const TChartLine open = SplitChartLine(lines[26]);
    EXPECT_EQ(open.left, "Open");
    EXPECT_EQ(open.right, "Ctrl+O");
    const TChartLine zoom = SplitChartLine(lines[48]);
    EXPECT_EQ(zoom.right, "Ctrl+ +");
}

TEST(ShortcutChart, StopsAtTheFirstNumberWithoutText) {
    // Emptying the text right after the Print line ends the list at 31 lines instead of 51, though
    // later numbers still have texts.
    const ScopedStrings cut({{strid::ChartPrint + 1, ""}});
    const auto lines = ShortcutChartLines();
    ASSERT_EQ(lines.size(), 31u);
    EXPECT_EQ(SplitChartLine(lines.back()).left, "Print");
}

TEST(Magnifier, NextZoomStepOrTwice) {
    // Taken from the program's own zoom steps, so a change to those steps can change the first two
    // results below.
    std::vector<std::string> list;
    for (int i = 0; i < zoomSteps::kCount; ++i)
        list.emplace_back(zoomSteps::ItemText(i));
    EXPECT_DOUBLE_EQ(MagnifierZoom(1.0, list), 2.0);
    EXPECT_DOUBLE_EQ(MagnifierZoom(0.25, list), 0.5);
    EXPECT_DOUBLE_EQ(MagnifierZoom(20.0, list), 40.0) << "no step above 2000 %";
    EXPECT_DOUBLE_EQ(MagnifierZoom(3.0, {}), 6.0);
}

TEST(PaletteIntervals, SplitGivesTwoHalvesOfTheSameColour) {
    TIntervalList list = {{0, 100, 1}, {100, 400, 0x00FF00}, {400, 900, 3}};
    // Changes the list in place and returns the lower half: 100 to 400 is cut at (100 + 400) / 2 =
    // 250, and the upper half follows it.
    const auto lower = SplitInterval(list, 1);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(lower, (TRangePalette::TInterval{100, 250, 0x00FF00}));
    EXPECT_EQ(list[1], lower);
    EXPECT_EQ(list[2], (TRangePalette::TInterval{250, 400, 0x00FF00}));
    EXPECT_EQ(FindInterval(list, lower), 1);
    EXPECT_EQ(SplitInterval(list, 9), TRangePalette::TInterval{});
    EXPECT_EQ(list.size(), 4u);
}

TEST(PaletteIntervals, NewIntervalSortsByItsLowerBound) {
    TIntervalList list = {{-10, -5, 1}, {5, 10, 2}};
    // Added last, it has to move between the lower bounds -10 and 5.
    list.push_back(kNewInterval);
    SortIntervals(list);
    EXPECT_EQ(FindInterval(list, kNewInterval), 1);
}

TEST(PaletteIntervals, SampleProfileHasOneSummit) {
    TRoute route;
    BuildSampleProfile(route);
    ASSERT_EQ(route.Points.size(), 800u);
    float top = -1e9f;
    for (const auto& p : route.Points)
        top = std::max(top, float(p.Altitude));
    // The summit is 8000 - 10 = 7990, with room for a peak that falls between two points. The
    // first point lies near 8000 * 0.000335 - 10 = -7.32.
    EXPECT_NEAR(top, 7990.0f, 1.0f);
    EXPECT_NEAR(float(route.Points.front().Altitude), 8000.0 * std::exp(-8.0) - 10.0, 0.01)
        << "the bump at 50 km away";
    EXPECT_TRUE(route.HasDates());
    EXPECT_EQ(route.Current, route.Points.end());
}

TEST(PictureFit, NeverEnlargedElseFittedAndCentred) {
    // The picture's size, the area's size, then the expected edges. 400 x 100 in 200 x 300 is
    // halved to 200 x 50, with (300 - 50) / 2 = 125 above it. 100 x 400 in 200 x 100 becomes 25 x
    // 100, and its left edge 87.5 is cut to 87. A width of 0 gives an empty rectangle.
    const struct {
        int w, h, W, H;
        TRect fit;
    } cases[] = {
        {50, 40, 200, 100, {75, 30, 125, 70}},    // smaller: own size, centred
        {400, 100, 200, 300, {0, 125, 200, 175}}, // wide in a tall area: fitted to the width
        {100, 400, 200, 100, {87, 0, 112, 100}},  // tall: fitted to the height
        {0, 10, 200, 100, {}},
    };
    for (const auto& c : cases) {
        const TRect r = FitPicture(c.w, c.h, c.W, c.H);
        EXPECT_EQ(r.left, c.fit.left) << c.w << "x" << c.h;
        EXPECT_EQ(r.top, c.fit.top);
        EXPECT_EQ(r.right, c.fit.right);
        EXPECT_EQ(r.bottom, c.fit.bottom);
    }
}

// A memo shows a document's notes with the lines the file readers give, one
// line end as one.
TEST(NotesText, TheMemoShowsTheLinesTheReadersCount) {
    // "\r\n", "\n\r" and "\r\r\n" each count as one line end, but "\r\r" with no "\n" after it
    // counts as two and leaves an empty line between.
    const struct {
        const char* held;
        const char* shown;
    } cases[] = {
        {"a\r\nb", "a\nb"}, {"a\r\r\nb", "a\nb"}, {"a\n\rb", "a\nb"},
        {"a\rb", "a\nb"},   {"a\r\rb", "a\n\nb"}, {"a\r\n\r\nb", "a\n\nb"},
    };
    for (const auto& c : cases) {
        // Printed with escapes, as raw carriage returns would garble the failure message.
        SCOPED_TRACE(testing::PrintToString(c.held));
        EXPECT_EQ(MemoLines(c.held), c.shown);
    }
}
