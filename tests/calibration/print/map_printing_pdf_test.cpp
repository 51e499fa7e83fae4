// The map printed through QPrinter into a PDF file, checked with poppler's
// pdfinfo and pdftoppm: one A4 page whose rendering shows the map area fitted
// and centred where the calibration says, in one drawing or in bands.
#include "calibration_test_support.h"
#include "peers.h"

#include "calibration/scaler.h"
#include "platform/progress.h"

#include <QPainter>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using testing_support::RunPeer;
using testing_support::TempFolder;

namespace {

// Four quadrants of plain colours.
const QRgb Quadrants[2][2] = {{qRgb(220, 30, 30), qRgb(30, 160, 30)},
                              {qRgb(30, 30, 220), qRgb(230, 200, 20)}};

// Integer division picks the quadrant: pixel (250, 100) gives row 100 / 150 = 0 and column 250 /
// 200 = 1. The size of 400 by 300 keeps both indices within the table.
QImage QuadrantPicture() {
    QImage p(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            p.setPixel(x, y, Quadrants[y / 150][x / 200]);
    return p;
}

// Compares each channel on its own and ignores alpha, so the tolerance is a limit per channel, not
// a sum.
bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

class MapPrintingPdfTest : public CalibrationTest {};

} // namespace

TEST_F(MapPrintingPdfTest, PrintedPageShowsTheMapWhereTheCalibrationPutsIt) {
    REQUIRE_PEER("pdfinfo");
    REQUIRE_PEER("pdftoppm");
    const std::string dir = TempFolder();
    for (const bool clustered : {false, true}) {
        SCOPED_TRACE(clustered ? "bands" : "one drawing");
        GetOptions().AlwaysPrintClusteredBitmap = clustered;
        TScaler scaler;
        MakeUtmFrame(scaler, 400000, 5000000, 1000); // 1 m per pixel
        // Puts the origin at the bottom left of a 1000 pixel square, with both 1000 m axes along
        // its sides. Pixel row 0 is then northing 5001000.
        scaler.frame[0] = {0, 1000};
        scaler.frame[1] = {1000, 1000};
        scaler.frame[2] = {0, 0};
        scaler.Recalculate();
        *scaler.picture = QuadrantPicture();
        // Turns a picture pixel into its map position; pixel (400, 300) becomes 400400 E 5000700
        // N.
        auto at = [](double px, double py) {
            TPos p;
            p.x = 400000 + px;
            p.y = 5001000 - py;
            return p;
        };

        const std::string pdf = dir + (clustered ? "bands.pdf" : "single.pdf");
        const int dpi = 150;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setResolution(dpi);
        // The printable area inside the margins. A QPrinter painter starts at its corner by
        // default, so PrintMap gets a rectangle from (0, 0), and left and top are added back for
        // positions on the whole sheet.
        const QRect paint = printer.pageLayout().paintRectPixels(dpi);
        std::vector<std::pair<std::int64_t, std::int64_t>> progress;
        platform::TCallbackProgress bands(
            [&](std::int64_t done, std::int64_t total) { progress.emplace_back(done, total); });
        QPainter painter(&printer);
        ASSERT_TRUE(painter.isActive());
        scaler.PrintMap(&painter, TRect{0, 0, paint.width(), paint.height()}, at(0, 0), at(400, 300), bands);
        // Where the calibration now puts the map's corners and quadrant centres, in page pixels.
        auto onPage = [&](double px, double py) {
            TPixelPos s;
            scaler.MapToScreen(at(px, py), s);
            return QPointF(paint.left() + s.x, paint.top() + s.y);
        };
        const QPointF topLeft = onPage(0, 0);
        const QPointF bottomRight = onPage(400, 300);
        // Collected before EndPrint, while the calibration still maps to the page. The centres are
        // picture pixels 100 or 300 across and 75 or 225 down.
        std::vector<std::pair<QPointF, QRgb>> samples;
        for (int qy = 0; qy < 2; ++qy)
            for (int qx = 0; qx < 2; ++qx)
                samples.emplace_back(onPage(100 + 200 * qx, 75 + 150 * qy), Quadrants[qy][qx]);
        scaler.EndPrint();
        // Finishes the PDF; the tools below need the complete file.
        painter.end();
        // The zoom used for fitting the page must not outlive the print.
        EXPECT_DOUBLE_EQ(scaler.zoom, 1.0);

        // Fitted by height (A4 is wider than 4:3) and centred across.
        EXPECT_NEAR(bottomRight.y() - topLeft.y(), paint.height(), 1.0);
        // QRect::right() is left + width - 1, hence the added 1 to get the true edge. Equal gaps
        // on both sides mean the map is centred.
        EXPECT_NEAR(topLeft.x() - paint.left(), paint.right() + 1 - bottomRight.x(), 1.0);
        if (clustered) {
            // At least a start, one band and the end; the index size() - 2 below depends on this
            // too.
            ASSERT_GE(progress.size(), 3u);
            EXPECT_EQ(progress.front().first, 0);
            // Every band counted, then the end.
            EXPECT_EQ(progress[progress.size() - 2].first, progress[progress.size() - 2].second);
            EXPECT_EQ(progress.back().first, progress.back().second);
        } else {
            EXPECT_TRUE(progress.empty());
        }

        const auto info = RunPeer("pdfinfo", {pdf});
        ASSERT_EQ(info.exitCode, 0) << info.err;
        EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
        // Landscape A4, as pdfinfo rounds it.
        EXPECT_NE(info.out.find("842 x 595 pts (A4)"), std::string::npos) << info.out;

        const int renderDpi = 50;
        const auto render =
            RunPeer("pdftoppm", {"-r", std::to_string(renderDpi), "-png", "-singlefile", pdf, dir + "page"});
        ASSERT_EQ(render.exitCode, 0) << render.err;
        const QImage page(QString::fromStdString(dir + "page.png"));
        ASSERT_FALSE(page.isNull());
        // Scales printer pixels to rendered ones: 50 / 150 is a third, so a point at 900 is looked
        // up at 300.
        const double k = double(renderDpi) / dpi;
        for (const auto& [point, colour] : samples) {
            const QRgb seen = page.pixel(int(point.x() * k), int(point.y() * k));
            EXPECT_TRUE(Near(seen, colour, 12)) << std::hex << seen << " for " << colour;
        }
        // Blank paper left and right of the map.
        const int midY = int((topLeft.y() + bottomRight.y()) / 2 * k);
        // Four pixels at 50 dpi are about 2 mm, enough to stay clear of a blended edge.
        EXPECT_TRUE(Near(page.pixel(int(topLeft.x() * k) - 4, midY), qRgb(255, 255, 255), 2));
        EXPECT_TRUE(Near(page.pixel(int(bottomRight.x() * k) + 4, midY), qRgb(255, 255, 255), 2));
        // Just inside the edge there must be colour; otherwise a map printed too small would pass
        // the two checks above.
        EXPECT_FALSE(Near(page.pixel(int(topLeft.x() * k) + 4, midY), qRgb(255, 255, 255), 2));
    }
}
