// The sizes of pens, marks and fonts rescaled for a printer's resolution and for
// a preview's width, held within their 16-bit fields, and back afterwards.
#include "../route/route_test_support.h"

#include "foundation/options.h"
#include "foundation/print_params.h"
#include "output/print_sizes.h"

#include <gtest/gtest.h>

namespace {

// Screen sizes chosen so that every field of the block tells its own rule.
void SetScreenSizes(TOptions& o) {
    o.PenWidth = 8;
    o.TripPenWidth = 3;
    o.RelevePenWidth = 6;
    o.CurrentRelevePenWidth = 9;
    o.FontSize = 8;
    o.PointSize = 5;
    o.BackTextOffset = 2;
    o.CurrentPointSize = 7;
    o.CurveWidth = 2;
    o.BaliseSize = 9;
    o.CurrentBaliseSize = 11;
    o.BaliseWidth = 1;
    o.BaliseCrossWidth = 1;
    o.MobileSize = 10;
    o.CurrentMobileSize = 12;
    o.MobileWidth = 1;
    o.SymbolZoomPercent = 100;
    o.GeoGridPenWidth = 1;
    o.CreationLineWidth = 3;
    o.RTPositionSize = 12;
    o.SpeedVectorRatio = 4;
    o.LabelScaleNum = 1;
    o.LabelScaleDen = 1;
    o.ScalerCrosses = 3;
}

std::vector<int> Block(const TOptions& o) {
    std::vector<int> values;
    for (auto field : TOptions::kSizeBlock)
        values.push_back(o.*field);
    return values;
}

class PrintSizesTest : public RouteTest {};

TEST_F(PrintSizesTest, PrinterSizesGrowWithResolutionAndPercentage) {
    // Block order: PenWidth TripPen RelevePen CurRelevePen FontSize PointSize BackTextOffset
    // CurPointSize CurveWidth BaliseSize CurBaliseSize BaliseWidth BaliseCross MobileSize
    // CurMobileSize MobileWidth SymbolZoom GeoGridPen CreationLine RTPosition SpeedVector
    // LabelNum LabelDen ScalerCrosses.
    struct Case {
        int dpi, percent;
        std::vector<int> expected;
    } cases[] = {
        // p = 11.81: k = 2, g = 3, s = 2, label scale 11/4.
        {300, 100, {16, 6, 12, 12, 8, 10, 4, 10, 2, 18, 18, 2, 2, 20, 20, 2, 200, 3, 3, 12, 4, 11, 4, 6}},
        // p = 23.62: k = 4, g = 7, s = 5, label scale 23/4.
        {600, 100, {32, 12, 24, 24, 8, 20, 8, 20, 2, 36, 36, 4, 4, 40, 40, 4, 500, 7, 3, 12, 4, 23, 4, 12}},
        // 300 dpi at 150 %: p·f = 17.7: k = 3, g = 5, s = 4; the font grows with the percentage.
        {300, 150, {24, 9, 18, 18, 12, 15, 6, 15, 2, 27, 27, 3, 3, 30, 30, 3, 400, 5, 3, 12, 4, 17, 4, 9}},
        // 0 %: every multiplied size vanishes.
        {300, 0, {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 12, 4, 0, 4, 0}},
    };
    for (const Case& c : cases) {
        TOptions& o = GetOptions();
        SetScreenSizes(o);
        ScaleSizesForPrinter(o, c.percent, c.dpi / 25.4);
        EXPECT_EQ(Block(o), c.expected) << c.dpi << " dpi at " << c.percent << " %";
    }
}

TEST_F(PrintSizesTest, PreviewSizesFollowItsWidth) {
    struct Case {
        int width, percent;
        std::vector<int> expected;
    } cases[] = {
        // 400 pixels: FontSize min(8, 8); BaliseSize min(9, 4); pens halved; point marks vanish.
        {400, 100, {4, 1, 2, 3, 8, 0, 0, 0, 2, 4, 4, 2, 2, 5, 5, 2, 50, 1, 3, 12, 4, 400, 1350, 2}},
        // 1350 pixels at 100 %: labels at their screen offsets.
        {1350, 100, {4, 1, 2, 3, 8, 0, 0, 0, 2, 9, 9, 2, 2, 10, 10, 2, 50, 1, 3, 12, 4, 1350, 1350, 2}},
        // Narrower than 50 pixels: FontSize 1.
        {40, 100, {4, 1, 2, 3, 1, 0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 50, 1, 3, 12, 4, 40, 1350, 2}},
        // 800 pixels at 200 %.
        {800, 200, {8, 3, 4, 6, 16, 0, 0, 0, 2, 18, 18, 4, 4, 20, 20, 4, 100, 2, 3, 12, 4, 1600, 1350, 4}},
    };
    for (const Case& c : cases) {
        TOptions& o = GetOptions();
        SetScreenSizes(o);
        TPrintParams params;
        params.SizePercent = static_cast<std::int16_t>(c.percent);
        ScaleSizesForPreview(o, c.width, params);
        EXPECT_EQ(Block(o), c.expected) << c.width << " pixels at " << c.percent << " %";
    }
}

TEST_F(PrintSizesTest, ZeroCrossWidthStaysZeroInThePreview) {
    TOptions& o = GetOptions();
    SetScreenSizes(o);
    o.BaliseCrossWidth = 0;
    TPrintParams params;
    ScaleSizesForPreview(o, 600, params);
    EXPECT_EQ(o.BaliseCrossWidth, 0);
    EXPECT_EQ(o.BaliseWidth, 2);
}

TEST_F(PrintSizesTest, LargeProductsStayPositive) {
    TOptions& o = GetOptions();
    SetScreenSizes(o);
    o.PenWidth = 20;
    o.SymbolZoomPercent = 400;
    ScaleSizesForPrinter(o, 9999, 2400 / 25.4); // a 2400-dpi printer at 9999 %
    EXPECT_EQ(o.PenWidth, 32767);
    EXPECT_EQ(o.SymbolZoomPercent, 32767);
    EXPECT_EQ(o.LabelScaleNum, 9447);
    EXPECT_EQ(o.FontSize, 799);

    SetScreenSizes(o);
    TPrintParams params;
    params.SizePercent = 9999;
    ScaleSizesForPreview(o, 30000, params);
    EXPECT_EQ(o.LabelScaleNum, 32767);
    EXPECT_GT(o.BaliseSize, 0);
}

TEST_F(PrintSizesTest, PictureSizesGrowWithThePicture) {
    // In the block's order: PenWidth .. ScalerCrosses (label scale as numerator, denominator).
    struct Case {
        double factor;
        std::vector<int> block;
    } cases[] = {
        {3.0, {24, 9, 18, 27, 24, 15, 6, 21, 2, 27, 33, 3, 3, 30, 36, 3, 300, 3, 3, 36, 4, 300, 100, 9}},
        {2.5, {20, 8, 15, 23, 20, 13, 5, 18, 2, 23, 28, 3, 3, 25, 30, 3, 250, 3, 3, 30, 4, 250, 100, 8}},
    };
    TOptions& o = GetOptions();
    for (const Case& c : cases) {
        SetScreenSizes(o);
        ScaleSizesForPicture(o, c.factor);
        EXPECT_EQ(Block(o), c.block) << c.factor;
    }
    // At or below the view's own size the screen sizes stay.
    for (double factor : {1.0, 0.4, 0.0}) {
        SetScreenSizes(o);
        const std::vector<int> screen = Block(o);
        ScaleSizesForPicture(o, factor);
        EXPECT_EQ(Block(o), screen) << factor;
    }
}

TEST_F(PrintSizesTest, SizeSaverPutsEverySizeBack) {
    TOptions& o = GetOptions();
    SetScreenSizes(o);
    const std::vector<int> before = Block(o);
    {
        TOptions::SizeSaver saver(&o);
        ScaleSizesForPrinter(o, 100, 600 / 25.4);
        EXPECT_NE(Block(o), before);
    }
    EXPECT_EQ(Block(o), before);
}

} // namespace
