// The elevation curve exported as a picture shows the route's current point in
// the current point's style, where the curve passes it.
#include "foundation/options.h"
#include "output/map_exporter.h"
#include "output_test_support.h"
#include "peers.h"
#include "route/deniv_curve.h"

#include <QImage>

#include <iterator>

namespace {

class CurveExportCurrentPoint : public OutputTest {};

int Count(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

TEST_F(CurveExportCurrentPoint, TheCurrentPointIsDrawnInItsStyle) {
    TOptions& o = GetOptions();
    o.CurrentPointColor = 0xFF00FF; // magenta, nowhere else on the curve
    o.CurrentPointSize = 4;
    o.PointColor = 0x00FF00;
    o.CurvePalette = 0;
    AddPoint(100, 100, 100);
    AddPoint(600, 200, 900);
    AddPoint(700, 700, 300);
    const std::string folder = testing_support::TempFolder();
    for (int current = 0; current < 3; ++current) {
        SCOPED_TRACE(current);
        route.SetCurrent(std::next(route.Points.begin(), current));
        TCurveExporter curve(&route, 400, 160);
        const std::string file = folder + "curve" + std::to_string(current) + ".png";
        ASSERT_TRUE(curve.Export(file).Ok());
        const QImage image(QString::fromStdString(file));
        ASSERT_EQ(image.size(), QSize(400, 160));
        // Where the exporter's layout puts the current point.
        TDenivCurve layout;
        layout.ComputeTransform(&route, TRect{0, 0, 400, 160}, nullptr);
        int x = 0, y = 0;
        layout.CurvePosition(*route.Current, x, y);
        EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, 0xFF00FFu) << x << "," << y;
        EXPECT_GE(Count(image, qRgb(255, 0, 255)), 8 * 8);
    }
}

} // namespace
