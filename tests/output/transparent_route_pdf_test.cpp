// A transparent route printed into a PDF, rendered by poppler: the map shows
// through the route as it does on screen, once, also where its lines meet.
#include "output_test_support.h"

#include "foundation/options.h"
#include "foundation/print_params.h"
#include "output/print_job.h"
#include "peers.h"

#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>

namespace {

using testing_support::RunPeer;

constexpr int kPdfDpi = 100;

class TransparentRoutePdfTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        // A zigzag of short lines: every point is where two of them meet.
        for (int i = 0; i < 12; ++i)
            AddPoint(150 + 60 * i, i % 2 == 0 ? 300 : 380);
        TOptions& o = GetOptions();
        o.RouteColor = 0x00FF00; // green
        o.PenWidth = 6;
        o.PointSize = 0;
        o.CurrentPointSize = 0;
        o.RoutePalette = 0;
        params.FitMode = TPrintParams::fmMap;
    }

    // The page printed into a PDF and rendered by pdftoppm.
    QImage Rendered(const std::string& name) {
        const std::string pdf = testing_support::TempFolder() + name + ".pdf";
        {
            QPdfWriter writer(QString::fromStdString(pdf));
            writer.setResolution(kPdfDpi);
            writer.setPageLayout(QPageLayout(QPageSize(QSizeF(120, 100), QPageSize::Millimeter),
                                             QPageLayout::Landscape, QMarginsF(5, 5, 5, 5),
                                             QPageLayout::Millimeter));
            EXPECT_TRUE(PrintRoute(route, writer, params).Ok());
        }
        const std::string png = testing_support::TempFolder() + name;
        EXPECT_EQ(RunPeer("pdftoppm", {"-r", std::to_string(kPdfDpi), "-png", "-singlefile", pdf, png}).exitCode,
                  0);
        return QImage(QString::fromStdString(png + ".png"));
    }

    TPrintParams params;
};

// Counts the route's pixels: green with nothing of the map (pure), half green
// over the map's blue (once), and three quarters green (twice: lines drawn over
// each other). The map's blue channel is 200 everywhere, white's 255.
struct TRouteInk {
    int pure = 0, once = 0, twice = 0;
};

TRouteInk Count(const QImage& page) {
    TRouteInk ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            if (qGreen(c) < 160 || qRed(c) > 140) continue; // not the route
            const int blue = qBlue(c);
            if (blue < 20)
                ++ink.pure;
            else if (blue < 75)
                ++ink.twice;
            else if (blue >= 90 && blue <= 135)
                ++ink.once;
        }
    return ink;
}

TEST_F(TransparentRoutePdfTest, TheMapShowsThroughATransparentRouteOnce) {
    REQUIRE_PEER("pdftoppm");
    GetOptions().RouteTransparent = false;
    const QImage opaque = Rendered("opaque");
    ASSERT_FALSE(opaque.isNull());
    const TRouteInk covered = Count(opaque);
    EXPECT_GT(covered.pure, 200) << "an opaque route hides the map";

    GetOptions().RouteTransparent = true;
    const QImage transparent = Rendered("transparent");
    ASSERT_FALSE(transparent.isNull());
    const TRouteInk through = Count(transparent);
    EXPECT_EQ(through.pure, 0) << "the map shows through the route";
    EXPECT_GT(through.once, 200);
    EXPECT_EQ(through.twice, 0) << "where lines meet, the map is covered once";
}

} // namespace
