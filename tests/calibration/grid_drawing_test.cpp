// The coordinate grid drawn into a picture: where its lines cross the picture
// is checked against positions computed by PROJ's cs2cs; step checks, labels,
// the special grid options and the step lists.
#include "calibration_test_support.h"
#include "peers.h"

#include "calibration/grid_label.h"
#include "calibration/scaler.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

using testing_support::RunPeer;

namespace {

// Draws coordinate grids over an artificial 600-pixel map and checks them by reading pixels back.
// For the position test, cs2cs supplies coordinates at the pixel edges of single rows and columns;
// these become the expected crossings, runs of red in the picture become the drawn ones, and the
// two lists must pair up within a pixel. Expected crossings covered by a line running along the
// row or column are dropped first. Further tests check refused steps, label rectangles and text,
// the options' way in and out, and the step lists. The fixture's set-up fills the global options
// whose colour and pen width these pixel checks rely on.
constexpr int Size = 600;
const QRgb Red = qRgb(255, 0, 0);
// A UTM zone 31 map of 10 m per pixel, 6 km square, east of the zone near 6°E:
// pixel (x, y) is (700000 + 10x, 4806000 - 10y).
void MakeMap(TScaler& view) {
    MakeUtmFrame(view, 700000, 4800000, 6000);
    // The corners are bottom left, bottom right and top left, with y growing downwards. The 6000 m
    // frame thus covers 600 pixels, and row 0 stands at northing 4806000. Project() repeats these
    // numbers, so both must change together.
    view.frame[0] = {0, Size};
    view.frame[1] = {Size, Size};
    view.frame[2] = {0, 0};
    view.Recalculate();
}

class GridDrawingTest : public CalibrationTest {
protected:
    void SetUp() override {
        CalibrationTest::SetUp();
        // DrawnCrossings() tells a crossing line from one running along the row by the length of
        // the red run, so lines have to stay thin. It also compares with pure red, so a blended
        // colour would not be found.
        GetOptions().GeoGridPenWidth = 1;
        GetOptions().RouteTransparent = false;
        GetOptions().SpecialGridColor = 0x0000FF; // red
        MakeMap(view);
    }

    // Without labels by default, because label boxes are filled with the grid colour and would be
    // counted as red runs. The last argument to DrawGrid is null here: given a list, it collects
    // label rectangles and paints nothing.
    QImage Draw(const TScaler& grid, std::string& error, bool labels = false, const TRect* area = nullptr) {
        QImage image(Size, Size, QImage::Format_RGB32);
        image.fill(White);
        QPainter painter(&image);
        const TRect whole{0, 0, Size, Size};
        TScaler::DrawGrid(error, view, painter, grid, area ? area : &whole, labels, nullptr);
        return image;
    }

    TScaler view;
};

// The step is text in kilometres: "0.50" means a line every 500 m. It stays text because refused
// values such as "no number" are tested through the same helper.
void MakeUtmGrid(TScaler& grid, int zone, const char* step) {
    grid.origin.gridType = GridUTM;
    grid.zone = static_cast<int16_t>(zone);
    grid.southern = false;
    grid.datum = DatumWGS84;
    grid.keepsGeographic = false;
    grid.gridStep = step;
}

// The way the step is written matters as well as its size: "0°01" is one minute and "0.01" a
// hundredth of a degree, and labels follow the same notation.
void MakeDegreeGrid(TScaler& grid, const char* step) {
    grid.origin.gridType = GridLatLon;
    grid.zone = 31;
    grid.datum = DatumWGS84;
    grid.keepsGeographic = true;
    grid.gridStep = step;
}

// cs2cs from the map's zone 31 to the target system, for the picture's pixel
// edges along a row (alongRow) or a column at index `at`.
std::vector<std::pair<double, double>> Project(const std::string& target, bool alongRow, int at) {
    std::ostringstream input;
    // One more edge than there are pixels: pixel i lies between edges i and i + 1, so 600 pixels
    // need 601 positions.
    for (int i = 0; i <= Size; ++i) {
        const double x = alongRow ? i : at;
        const double y = alongRow ? at : i;
        // The stream keeps six significant digits by default, so 4805990 is written as
        // 4.80599e+06. Nothing is lost while the map's northings are multiples of 10; a finer
        // pixel size would need a higher precision set here.
        input << (700000 + 10 * x) << " " << (4806000 - 10 * y) << "\n";
    }
    std::vector<std::string> args = {"-f", "%.9f", "+proj=utm", "+zone=31", "+datum=WGS84", "+to"};
    std::istringstream words(target);
    for (std::string w; words >> w;)
        args.push_back(w);
    const auto run = RunPeer("cs2cs", args, input.str());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::pair<double, double>> out;
    std::istringstream lines(run.out);
    double a, b, c;
    // cs2cs answers with three columns, the third being a height that is not used. A line that
    // does not read as numbers ends the loop early, and the size check below then reports it.
    while (lines >> a >> b >> c)
        out.emplace_back(a, b);
    EXPECT_EQ(out.size(), static_cast<size_t>(Size + 1));
    return out;
}

// The pixels in which the coordinate (first or second) passes a multiple of step.
std::vector<int> ExpectedCrossings(const std::vector<std::pair<double, double>>& edges, bool first,
                                   double step) {
    std::vector<int> crossings;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const double a = first ? edges[i].first : edges[i].second;
        // Edges at 447996 and 448006 with a step of 1000 give floors 447 and 448, so a line passes
        // through that pixel. Comparing for inequality also works down a column, where northings
        // fall. Several lines within one pixel count once.
        const double b = first ? edges[i + 1].first : edges[i + 1].second;
        // A line within a pixel of the picture's edge may fall either side of it.
        if (std::floor(a / step) != std::floor(b / step) && i >= 2 && i + 2 < Size)
            crossings.push_back(static_cast<int>(i));
    }
    return crossings;
}

// Red along a row or column: the middles of short runs (lines crossing it) and
// the spans of long runs (a line of the other family running along it, which
// hides any crossing there).
struct TDrawn {
    std::vector<int> crossings;
    std::vector<std::pair<int, int>> along;
};

TDrawn DrawnCrossings(const QImage& image, bool alongRow, int at) {
    TDrawn drawn;
    int start = -1;
    // Runs one index past the picture, where red is false, so that a run reaching the last pixel
    // is still closed and recorded.
    for (int i = 0; i <= Size; ++i) {
        const bool red = i < Size && (alongRow ? image.pixel(i, at) : image.pixel(at, i)) == Red;
        if (red && start < 0) start = i;
        if (!red && start >= 0) {
            // For red at pixels 100 to 102 the run closes at i = 103, and the middle is (100 + 103
            // - 1) / 2 = 101.
            const int middle = (start + i - 1) / 2;
            // More than four red pixels count as a line running along. Its span is widened by two
            // pixels on each side, so red at 200 to 209 hides 198 to 211. Short runs get the same
            // edge margin as ExpectedCrossings(), or the two lists would differ in length near the
            // border.
            if (i - start > 4)
                drawn.along.emplace_back(start - 2, i + 1);
            else if (middle >= 2 && middle + 2 < Size)
                drawn.crossings.push_back(middle);
            start = -1;
        }
    }
    return drawn;
}

// Drops the expected crossings that fall within a span, both ends included, since the picture
// cannot show them as separate runs.
std::vector<int> Visible(const std::vector<int>& crossings, const TDrawn& drawn) {
    std::vector<int> visible;
    for (const int c : crossings) {
        bool hidden = false;
        for (const auto& [from, to] : drawn.along)
            hidden = hidden || (c >= from && c <= to);
        if (!hidden) visible.push_back(c);
    }
    return visible;
}

} // namespace

TEST_F(GridDrawingTest, LinesCrossThePictureWhereCs2csPutsThem) {
    REQUIRE_PEER("cs2cs");
    struct Case {
        const char* what;
        std::function<void(TScaler&)> make;
        std::string target;
        // Has to agree with the step text given in make: kilometres there are metres here, and
        // minutes are fractions of a degree.
        double step; // in the target's units
        bool degrees;
    };
    const Case cases[] = {
        {"UTM zone 32 kilometres", [](TScaler& g) { MakeUtmGrid(g, 32, "1"); },
         "+proj=utm +zone=32 +datum=WGS84", 1000.0, false},
        {"UTM zone 32 at 500 m", [](TScaler& g) { MakeUtmGrid(g, 32, "0.50"); },
         "+proj=utm +zone=32 +datum=WGS84", 500.0, false},
        {"minutes of longitude and latitude", [](TScaler& g) { MakeDegreeGrid(g, "0°01"); },
         "+proj=longlat +datum=WGS84", 1.0 / 60.0, true},
        {"hundredths of a degree", [](TScaler& g) { MakeDegreeGrid(g, "0.01"); },
         "+proj=longlat +datum=WGS84", 0.01, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TScaler grid;
        c.make(grid);
        // Starts non-empty so that the check for an empty text proves DrawGrid clears it on
        // success.
        std::string error = "unset";
        const QImage image = Draw(grid, error);
        EXPECT_EQ(error, "");
        // Lines of constant x across a row, lines of constant y across a column.
        for (const bool alongRow : {true, false}) {
            for (const int at : {150, 333, 480}) {
                SCOPED_TRACE((alongRow ? "row " : "column ") + std::to_string(at));
                const auto edges = Project(c.target, alongRow, at);
                const TDrawn red = DrawnCrossings(image, alongRow, at);
                // alongRow also selects the coordinate: moving along a row changes easting or
                // longitude, the first column from cs2cs, while moving down a column passes lines
                // of the second.
                const std::vector<int> expected = Visible(ExpectedCrossings(edges, alongRow, c.step), red);
                const std::vector<int>& drawn = red.crossings;
                // Two empty lists would agree and prove nothing, so each sampled row and column
                // must have a visible crossing. The equal sizes asserted next make pairing by
                // index valid.
                ASSERT_FALSE(expected.empty());
                ASSERT_EQ(drawn.size(), expected.size())
                    << ::testing::PrintToString(drawn) << " vs " << ::testing::PrintToString(expected);
                for (size_t i = 0; i < drawn.size(); ++i)
                    EXPECT_LE(std::abs(drawn[i] - expected[i]), 1) << drawn[i] << " vs " << expected[i];
            }
        }
    }
}

TEST_F(GridDrawingTest, StepsTooSmallOrTooLargeDrawNothing) {
    struct Case {
        const char* step;
        double metresPerPixel;
        double zoom;
        int message;
    };
    const Case cases[] = {
        {"0.005", 1.0, 0.5, strid::GridStepTooSmall}, // 5 m on 1 m per pixel at zoom 0.5: 2.5 pixels
        {"1000", 10.0, 1.0, strid::GridStepTooLarge}, // 1000 km on 10 m per pixel: 100000 pixels
        {"no number", 10.0, 1.0, strid::GridStepTooSmall}, {"-1", 10.0, 1.0, strid::GridStepTooSmall},
        {"0.01", 10.0, 1.0, strid::GridStepTooSmall}, // 10 m in 1 pixel... and at most 300 lines anyway
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // The frame's length sets the scale, as its corners span the whole picture: 600 m gives 1
        // m per pixel and 6000 m gives 10.
        MakeUtmFrame(view, 700000, 4800000, Size * c.metresPerPixel);
        view.frame[0] = {0, Size};
        view.frame[1] = {Size, Size};
        view.frame[2] = {0, 0};
        view.Recalculate();
        view.zoom = c.zoom;
        TScaler grid;
        MakeUtmGrid(grid, 31, c.step);
        std::string error;
        const QImage image = Draw(grid, error, true);
        EXPECT_EQ(error, LoadStr(c.message));
        EXPECT_EQ(image.pixel(300, 300), White);
        // Labels are switched on for this drawing, so the corner, where the grid's name would
        // stand, must stay white too.
        EXPECT_EQ(image.pixel(0, 0), White);
    }
    EXPECT_EQ(LoadStr(strid::GridStepTooSmall), "Grid step too small");
    EXPECT_EQ(LoadStr(strid::GridStepTooLarge), "Grid step too large");
}

TEST_F(GridDrawingTest, NothingDrawnOutsideTheGridOrWhilePicking) {
    std::string error = "unset";
    // A grid that does not reach the map is no error: the text is cleared and the picture stays
    // untouched.
    TScaler swiss; // a Swiss grid over a map of the south of France
    swiss.origin.gridType = GridSwiss;
    swiss.gridStep = "1";
    QImage image = Draw(swiss, error, true);
    EXPECT_EQ(error, "");
    EXPECT_EQ(image, [] {
        QImage i(Size, Size, QImage::Format_RGB32);
        i.fill(White);
        return i;
    }());

    TScaler grid;
    MakeUtmGrid(grid, 32, "1");
    view.picking = true;
    image = Draw(grid, error, true);
    EXPECT_EQ(image.pixel(0, 0), White);
    // The same view and grid are drawn again, so the name appearing now shows that picking alone
    // held it back.
    view.picking = false;
    image = Draw(grid, error, true);
    EXPECT_NE(image.pixel(2, 2), White); // the grid's name in the corner
}

TEST_F(GridDrawingTest, WithALabelListOnlyLabelRectanglesAreCollected) {
    TScaler grid;
    MakeUtmGrid(grid, 32, "1");
    QImage image(Size, Size, QImage::Format_RGB32);
    image.fill(White);
    QPainter painter(&image);
    std::vector<TRect> rects;
    std::string error;
    const TRect area{0, 0, Size, Size};
    TScaler::DrawGrid(error, view, painter, grid, &area, true, &rects);
    painter.end();
    EXPECT_EQ(error, "");
    EXPECT_EQ(image, [] {
        QImage i(Size, Size, QImage::Format_RGB32);
        i.fill(White);
        return i;
    }());
    // About 6 km across and down: labels along the top and the left, and the name.
    ASSERT_GE(rects.size(), 11u);
    EXPECT_EQ(rects.back().left, 0);
    EXPECT_EQ(rects.back().top, 0);
    int top = 0, left = 0;
    // Leaves out the last rectangle, the name's, which touches both edges and would be counted in
    // both sums.
    for (size_t i = 0; i + 1 < rects.size(); ++i) {
        EXPECT_FALSE(rects[i].IsEmpty());
        top += rects[i].top == 0;
        left += rects[i].left == 0;
    }
    EXPECT_GE(top, 5);
    EXPECT_GE(left, 5);

    // Drawn, the labels are text on the grid colour: black text on a light colour.
    GetOptions().SpecialGridColor = 0x80FFFF;
    std::string drawnError;
    const QImage drawn = Draw(grid, drawnError, true);
    int dark = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < Size; ++x)
            dark += qRed(drawn.pixel(x, y)) < 100 && qGreen(drawn.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);
    // Setting this variable to a file path keeps the picture for looking at; the test's result
    // does not depend on it.
    if (const char* shot = std::getenv("TERVOLEN_SAVE_GRID")) drawn.save(shot);
}

TEST(GridLabel, DecimalsFollowTheStep) {
    TScaler metric;
    MakeUtmGrid(metric, 31, "1");
    TScaler degrees;
    struct Case {
        double step;
        const char* angleStep; // null: metric
        double value;
        const char* label;
    };
    // Metric values are metres labelled in kilometres, with just the decimals the step needs: 250
    // m is 0.25 km, hence "448.25". Angles take the notation of the step's text instead. The
    // metric grid's own text stays "1" throughout, so its decimals come from the step passed in.
    const Case cases[] = {
        {1000, nullptr, 448000, "448"},
        {100, nullptr, 448100, "448.1"},
        {250, nullptr, 448250, "448.25"},
        {5, nullptr, 448005, "448.005"},
        {1000, nullptr, -3000, "-3"},
        {10.0 / 6, "0°10", 45 + 10.0 / 60, "45°10"},
        {0.05, "0.05", 45.15, "45.15"},
        {1, "1°", 45, "45°"},
        {1.0 / 3600, "0°00'01", 45.5 + 1.0 / 3600, "45°30'01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.angleStep) MakeDegreeGrid(degrees, c.angleStep);
        const TGridLabel label(c.angleStep ? degrees : metric, c.step);
        EXPECT_EQ(label(c.value).toStdString(), c.label);
    }
}

TEST_F(GridDrawingTest, SpecialGridOptionsInAndOut) {
    TOptions& options = GetOptions();
    options.SpecialGrid = 2;
    options.SpecialGridZone = 33;
    options.SpecialGridSouth = true;
    options.SpecialGridDatum = 7;
    options.SpecialGridStep = "0°05";
    options.SpecialGridBritishZone = "NT";
    TScaler grid;
    EXPECT_TRUE(TScaler::LoadGridOptions(grid));
    EXPECT_EQ(grid.GridType(), GridLatLon);
    EXPECT_TRUE(grid.keepsGeographic);
    EXPECT_EQ(grid.zone, 33);
    EXPECT_TRUE(grid.southern);
    EXPECT_EQ(grid.datum, 7);
    EXPECT_EQ(grid.gridStep, "0°05");
    EXPECT_STREQ(grid.origin.square, "NT");

    // Square letters the British grid's tables lack are refused.
    for (const char* letters : {"N", "NI", "nt", "N1", ""}) {
        SCOPED_TRACE(letters);
        options.SpecialGridBritishZone = letters;
        EXPECT_FALSE(TScaler::LoadGridOptions(grid));
        EXPECT_STREQ(grid.origin.square, "NT");
    }

    // Cleared first, so that finding it set afterwards shows that saving marks the options as
    // changed.
    options.Modified = false;
    grid.origin.gridType = GridBNG;
    grid.keepsGeographic = false;
    // Overwrites the two letters only; the end mark after them remains from the earlier load of
    // "NT".
    grid.origin.square[0] = 'S';
    grid.origin.square[1] = 'V';
    grid.gridStep = "10";
    TScaler::SaveGridOptions(grid);
    EXPECT_EQ(options.SpecialGrid, GridBNG);
    EXPECT_EQ(options.SpecialGridBritishZone, "SV");
    EXPECT_EQ(options.SpecialGridStep, "10");
    EXPECT_TRUE(options.Modified);
    TScaler back;
    EXPECT_TRUE(TScaler::LoadGridOptions(back));
    EXPECT_FALSE(back.keepsGeographic);
    EXPECT_STREQ(back.origin.square, "SV");
}

TEST_F(GridDrawingTest, StepListsFollowTheGridType) {
    std::string unit;
    std::vector<std::string> list;
    TScaler grid;
    MakeUtmGrid(grid, 31, "1");
    TScaler::FillGridStepList(unit, grid, list);
    EXPECT_EQ(unit, "km");
    ASSERT_EQ(list.size(), 21u);
    EXPECT_EQ(list.front(), "0.005");
    EXPECT_EQ(list.back(), "1000");
    MakeDegreeGrid(grid, "1°");
    // The list still holds the 21 kilometre steps here, so a size of exactly 40 shows that filling
    // replaces the old contents.
    TScaler::FillGridStepList(unit, grid, list);
    EXPECT_EQ(unit, "deg.");
    ASSERT_EQ(list.size(), 40u);
    EXPECT_EQ(list[6], "0°01");
    EXPECT_EQ(list[22], "0.001");
    // Every step reads as a positive angle.
    for (const std::string& step : list) {
        TGridLen len;
        // Set before parsing so that the text is taken as an angle. A listed step that did not
        // read as positive would be one the user can choose but never see drawn.
        len.angular = true;
        len.Parse(step);
        EXPECT_GT(len.angle, 0.0) << step;
    }
}

TEST_F(GridDrawingTest, FrameToolShowsAFittedCalibrationsOwnGrid) {
    GetOptions().GeoGridColor = 0x00FFFF; // yellow
    TScaler fitted;
    fitted.zone = 31;
    // The points are 4000 m and 400 pixels apart in each direction, which makes 10 m per pixel, so
    // the 1 km step is 100 pixels.
    ASSERT_TRUE(
        fitted.SetCalibrationPoints({CalPoint(100, 100, 701000, 4805000), CalPoint(500, 500, 705000, 4801000),
                                     CalPoint(500, 100, 705000, 4805000)}));
    fitted.gridStep = "1";
    // Paints a fresh white picture at each call, so the second count owes nothing to the first and
    // only frameAdjusting differs between them.
    auto yellow = [&] {
        QImage image(Size, Size, QImage::Format_RGB32);
        image.fill(White);
        QPainter painter(&image);
        fitted.DrawCalibration(painter);
        painter.end();
        int count = 0;
        for (int x = 0; x < Size; ++x)
            count += image.pixel(x, 300) == qRgb(255, 255, 0);
        return count;
    };
    EXPECT_EQ(yellow(), 0);
    fitted.frameAdjusting = true;
    // 1 km lines every 100 pixels across the row.
    EXPECT_GE(yellow(), 5);
}
