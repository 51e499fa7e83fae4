// Printing of the map picture onto a canvas: the area fitted and centred in
// the page, the calibration mapping to the canvas until EndPrint, and the
// banded printing with its progress.
#include "calibration_test_support.h"

#include "calibration/print_bitmap.h"
#include "calibration/scaler.h"
#include "platform/progress.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QRgb Paper = qRgb(255, 255, 255);

class MapPrintingTest : public CalibrationTest {
protected:
    // 1 m per picture pixel: pixel (px, py) is (400000 + px, 5001000 - py).
    void SetUp() override {
        CalibrationTest::SetUp();
        MakeUtmFrame(scaler, 400000, 5000000, 1000);
        scaler.frame[0] = {0, 1000};
        scaler.frame[1] = {1000, 1000};
        scaler.frame[2] = {0, 0};
        scaler.Recalculate();
        *scaler.picture = Pattern(1200, 1100);
        scaler.zoom = 0.75;
    }

    static TPos At(double px, double py) {
        TPos p;
        p.x = 400000 + px;
        p.y = 5001000 - py;
        return p;
    }

    TPixelPos Screen(const TPos& p) {
        TPixelPos s;
        scaler.MapToScreen(p, s);
        return s;
    }

    TScaler scaler;
};

// The percentages a print window would show, from the bands counted.
class RecordingProgress : public platform::TProgress {
public:
    void Report(std::int64_t done, std::int64_t total) override {
        percents.push_back(static_cast<int>(done * 100 / total));
    }
    bool Cancelled() const override {
        return stopAfter >= 0 && static_cast<int>(percents.size()) >= stopAfter;
    }
    std::vector<int> percents;
    int stopAfter = -1; // Stop is pressed once this many reports were made; -1: never
};

} // namespace

TEST_F(MapPrintingTest, AreaIsFittedAndCentredAndTheCalibrationMapsToThePage) {
    QImage page(3200, 2100, QImage::Format_RGB32);
    page.fill(Paper);
    QPainter painter(&page);
    const TRect rect{100, 50, 3100, 2050};
    scaler.PrintMap(&painter, rect, At(100, 50), At(1100, 1050));
    painter.end();

    EXPECT_DOUBLE_EQ(scaler.zoom, 2.0);
    // 2000 x 2000 printed, centred across: ox = page left + 500.
    const TPixelPos a = Screen(At(100, 50));
    const TPixelPos b = Screen(At(1100, 1050));
    EXPECT_NEAR(a.x, 600, 1e-6);
    EXPECT_NEAR(a.y, 50, 1e-6);
    EXPECT_NEAR(b.x, 2600, 1e-6);
    EXPECT_NEAR(b.y, 2050, 1e-6);
    for (const auto& [px, py] : {std::pair{100, 50}, {101, 50}, {640, 700}, {1099, 1049}})
        EXPECT_EQ(page.pixel(600 + 2 * (px - 100) + 1, 50 + 2 * (py - 50) + 1), PatternAt(px, py));
    EXPECT_EQ(page.pixel(599, 1000), Paper);
    EXPECT_EQ(page.pixel(2600, 1000), Paper);

    scaler.EndPrint();
    EXPECT_DOUBLE_EQ(scaler.zoom, 0.75);
    const TPixelPos back = Screen(At(100, 50));
    EXPECT_NEAR(back.x, 75, 1e-6);
    EXPECT_NEAR(back.y, 37.5, 1e-6);
}

TEST_F(MapPrintingTest, AreaOffThePictureAndWithoutCanvas) {
    // The area starts 100 pixels left of the picture: the picture is printed
    // where its pixels fall, the margin stays blank.
    QImage page(1000, 1000, QImage::Format_RGB32);
    page.fill(Paper);
    QPainter painter(&page);
    scaler.PrintMap(&painter, TRect{0, 0, 1000, 1000}, At(-100, 0), At(400, 500));
    painter.end();
    EXPECT_DOUBLE_EQ(scaler.zoom, 2.0);
    EXPECT_EQ(page.pixel(150, 500), Paper);
    EXPECT_EQ(page.pixel(201, 1), PatternAt(0, 0));
    EXPECT_EQ(page.pixel(601, 401), PatternAt(200, 200));
    scaler.EndPrint();

    // Without a canvas only the mapping is prepared.
    scaler.PrintMap(nullptr, TRect{0, 0, 1000, 1000}, At(0, 0), At(500, 250));
    EXPECT_DOUBLE_EQ(scaler.zoom, 2.0);
    EXPECT_NEAR(Screen(At(0, 0)).y, 250, 1e-6);
    scaler.EndPrint();

    // Both corners in one column: nothing printed, the calibration restored.
    page.fill(Paper);
    painter.begin(&page);
    scaler.PrintMap(&painter, TRect{0, 0, 1000, 1000}, At(10, 0), At(10.5, 500));
    painter.end();
    EXPECT_EQ(page, [] {
        QImage p(1000, 1000, QImage::Format_RGB32);
        p.fill(Paper);
        return p;
    }());
    scaler.EndPrint();
    EXPECT_DOUBLE_EQ(scaler.zoom, 0.75);
    EXPECT_NEAR(Screen(At(10, 0)).x, 7.5, 1e-6);
}

TEST_F(MapPrintingTest, BandsCoverThePictureAndReportTheirProgress) {
    // 100 x 70 source pixels: 4 x 3 bands, the last column 4 and the last row 6 wide.
    const QImage picture = Pattern(100, 70);
    auto print = [&](bool clustered, std::int16_t brightness, RecordingProgress* progress) {
        QImage page(250, 200, QImage::Format_RGB32);
        page.fill(Paper);
        QPainter painter(&page);
        RecordingProgress none;
        EXPECT_TRUE(PrintBitmap(painter, QRect(20, 30, 200, 140), QRect(0, 0, 100, 70), picture, clustered,
                                brightness, progress ? *progress : none));
        if (!clustered) {
            EXPECT_TRUE(none.percents.empty()) << "the single drawing has no bands to count";
        }
        return page;
    };
    RecordingProgress progress;
    const QImage banded = print(true, 0, &progress);
    EXPECT_EQ(progress.percents, (std::vector<int>{0, 8, 16, 25, 33, 41, 50, 58, 66, 75, 83, 91, 100, 100}));
    const QImage single = print(false, 0, nullptr);
    EXPECT_EQ(banded, single);
    EXPECT_EQ(single.pixel(20 + 2 * 99 + 1, 30 + 2 * 69 + 1), PatternAt(99, 69));
    EXPECT_EQ(single.pixel(19, 30), Paper);

    // The brightness applies to the single drawing only.
    const QImage bright = print(false, 20, nullptr);
    EXPECT_EQ(bright.pixel(20 + 2 * 40 + 1, 30 + 2 * 30 + 1), qRgb(40 + 51, 30 + 51, 51));
    EXPECT_EQ(print(true, 20, nullptr), single);
}

TEST_F(MapPrintingTest, PrintMapCountsTheBandsAndStopEndsThem) {
    GetOptions().AlwaysPrintClusteredBitmap = true;
    *scaler.picture = Pattern(64, 40);
    auto print = [&](RecordingProgress& progress) {
        QImage page(200, 200, QImage::Format_RGB32);
        page.fill(Paper);
        QPainter painter(&page);
        scaler.PrintMap(&painter, TRect{0, 0, 200, 200}, At(0, 0), At(64, 40), progress);
        painter.end();
        scaler.EndPrint();
        return page;
    };
    RecordingProgress whole;
    print(whole);
    // 2 x 1 whole bands and an 8-pixel last row; no last column; then the end.
    EXPECT_EQ(whole.percents, (std::vector<int>{0, 16, 33, 50, 66, 100}));

    // Stop pressed after the first band: the second band is not printed.
    RecordingProgress stopped;
    stopped.stopAfter = 2;
    const QImage page = print(stopped);
    EXPECT_EQ(stopped.percents, (std::vector<int>{0, 16}));
    // The area is 64 x 40 on a 200-pixel page: zoom 3.125, centred down by 37.
    EXPECT_EQ(page.pixel(50, 37 + 50), PatternAt(16, 16));
    EXPECT_EQ(page.pixel(150, 37 + 50), Paper);
    EXPECT_DOUBLE_EQ(scaler.zoom, 0.75);
}

TEST_F(MapPrintingTest, CalibrationBeingEditedIsRestoredWithItsEditCopy) {
    TScaler* edit = scaler.GetEditScaler();
    edit->frame[1] = {800, 1000}; // the frame being adjusted
    scaler.PrintMap(nullptr, TRect{0, 0, 1000, 1000}, At(100, 100), At(600, 600));
    EXPECT_DOUBLE_EQ(scaler.editCopy->frame[1].x, 700); // moved onto the page with the calibration
    scaler.EndPrint();
    ASSERT_TRUE(scaler.editing);
    EXPECT_DOUBLE_EQ(scaler.editCopy->frame[1].x, 800);
    EXPECT_DOUBLE_EQ(scaler.editCopy->frame[1].y, 1000);
    EXPECT_DOUBLE_EQ(scaler.frame[1].x, 1000);
    EXPECT_DOUBLE_EQ(scaler.zoom, 0.75);
}
