// The calibration exporter: the own format keeps the calibration as it is; the
// foreign formats describe it by four points at the picture's corners.
#include "../support/peers.h"
#include "gdal_corners.h"
#include "output/calibration_export.h"
#include "output_test_support.h"

#include <QFile>

#include <tuple>

using testing_support::ReadBytes;
using testing_support::TempFolder;

namespace {

// Exports a route's picture calibration and checks it by reading the file back, through
// ImportCalibration, ReadDocument or gdalinfo. The tests share the fixture's route and a folder
// for their files. Those that expect success first calibrate the route's scaler and save its
// picture, then give a TCalExporter the route and a format number before calling Export. Results
// are compared as ground positions to within a metre; the last test expects a refusal and no file.
class CalibrationExportTest : public OutputTest {
protected:
    // Three calibration points of the same UTM picture, pixel (px, py) at (400000 + px, 5001000 - py).
    void CalibrateByThreePoints() {
        TCalPointList points;
        // The three points are not on one line, so they fix scale and rotation in both directions.
        // None is a corner of the picture, so corners found in an exported file were computed from
        // the fit, not copied.
        for (const auto& [px, py] : {std::pair{10, 10}, std::pair{900, 50}, std::pair{100, 700}}) {
            TGridPos grid;
            grid.gridType = GridUTM;
            grid.x = 400000 + px;
            // Pixel rows count downwards while northings grow upwards, hence the minus: pixel
            // (900, 50) lies at 400900, 5000950.
            grid.y = 5001000 - py;
            points.emplace_back(TPixelPos{double(px), double(py)}, grid);
        }
        route.Scaler.SetCalibrationPoints(points);
        route.Scaler.picturePath = folder + "map.png";
        // The picture must exist as a file, because GDAL opens the image that an Ozi map names.
        route.Scaler.picture->save(QString::fromStdString(route.Scaler.picturePath));
    }
    // GoogleTest builds a new fixture object for each test, so TempFolder is called afresh for
    // each one.
    const std::string folder = TempFolder();
};

TEST_F(CalibrationExportTest, ForeignFormatHasFourPointsAtThePictureCornersOwnFormatKeepsItsThree) {
    CalibrateByThreePoints();
    // Gives the route a point that the calibration document must leave out, while the route itself
    // keeps it.
    AddPoint(100, 100);
    TCalExporter map(&route, 0, 0);
    map.CalFormat = calOziMap;
    std::vector<std::string> texts;
    map.progressEvent = [&](const std::string& text) { texts.push_back(text); };
    ASSERT_TRUE(map.Export(folder + "copy.map").Ok());
    EXPECT_EQ(texts, std::vector<std::string>{"Done."});
    TRoute read;
    ASSERT_TRUE(read.ImportCalibration(folder + "copy.map").Ok());
    const TCalPointList& corners = read.Scaler.fit.points;
    ASSERT_EQ(corners.size(), 4u);
    // Upper left, upper right, lower left, lower right: the loop relies on this order. The far
    // corners are the outer edges, 1000 and 800, not the last pixels 999 and 799.
    const double pixels[4][2] = {{0, 0}, {1000, 0}, {0, 800}, {1000, 800}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].first.x, pixels[i][0], 1e-9);
        EXPECT_NEAR(corners[i].first.y, pixels[i][1], 1e-9);
        // The Ozi file holds degrees of WGS 84: a metre is enough.
        TPos pos;
        // Goes through the calibration as refitted from the file: corner (1000, 800) has to give
        // 401000, 5000200.
        read.Scaler.ScreenToMap(corners[i].first, pos);
        EXPECT_NEAR(pos.x, 400000 + pixels[i][0], 1.0);
        EXPECT_NEAR(pos.y, 5001000 - pixels[i][1], 1.0);
    }

    TCalExporter own(&route, 0, 0);
    own.CalFormat = calDocument;
    ASSERT_TRUE(own.Export(folder + "copy.vmr").Ok());
    TRoute document;
    ASSERT_TRUE(document.ReadDocument(folder + "copy.vmr").Ok());
    EXPECT_TRUE(document.Points.empty());
    EXPECT_TRUE(document.Scaler.fitted);
    // Still three after the Ozi export from the same route, so the four corners did not replace
    // the route's own points.
    EXPECT_EQ(document.Scaler.fit.points.size(), 3u);
    EXPECT_EQ(route.Points.size(), 1u); // the document is not changed
}

TEST_F(CalibrationExportTest, OziFileIsReadByGdalWithTheCornersOfThePicture) {
    REQUIRE_PEER("gdalinfo");
    CalibrateByThreePoints();
    TCalExporter map(&route, 0, 0);
    map.CalFormat = calOziMap;
    ASSERT_TRUE(map.Export(folder + "gdal.map").Ok());
    const auto info = testing_support::RunPeer("gdalinfo", {folder + "gdal.map"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("Size is 1000, 800"), std::string::npos) << info.out;
    // GDAL turns the four exact control points into the picture's geotransform.
    const auto corners = GdalCorners(info.out);
    ASSERT_EQ(corners.size(), 4u) << info.out;
    // One metre a pixel: 1000 columns add 1000 to the easting, and 800 rows take the northing from
    // 5001000 to 5000200.
    const std::map<std::string, std::pair<double, double>> expected = {{"Upper Left", {400000, 5001000}},
                                                                       {"Upper Right", {401000, 5001000}},
                                                                       {"Lower Left", {400000, 5000200}},
                                                                       {"Lower Right", {401000, 5000200}}};
    for (const auto& [name, xy] : expected) {
        EXPECT_NEAR(corners.at(name).first, xy.first, 1.0) << name;
        EXPECT_NEAR(corners.at(name).second, xy.second, 1.0) << name;
    }
}

TEST_F(CalibrationExportTest, GeographicCalibrationHeldAsUtmIsWrittenAsUtm) {
    TCalPointList points;
    for (const auto& [px, py, lon, lat] :
         {std::tuple{0, 0, 2.0, 45.1}, std::tuple{1000, 0, 2.2, 45.1}, std::tuple{0, 800, 2.0, 45.0}}) {
        TGridPos grid;
        grid.gridType = GridLatLon;
        grid.x = lon;
        grid.y = lat;
        points.emplace_back(TPixelPos{double(px), double(py)}, grid);
    }
    route.Scaler.origin.gridType = GridLatLon;
    route.Scaler.keepsGeographic = false;
    // Longitudes 2.0 to 2.2 lie in zone 31, which spans 0 to 6 degrees east. Grid, flag and zone
    // are set before the points, so that they are in place when the fit is made.
    route.Scaler.zone = 31;
    ASSERT_TRUE(route.Scaler.SetCalibrationPoints(points));
    route.Scaler.picturePath = folder + "map.png";
    route.Scaler.picture->save(QString::fromStdString(route.Scaler.picturePath));
    // A ".eta" file goes by the name of its picture.
    for (const auto& [calFormat, name] :
         {std::pair{int(calEta), "map.eta"}, std::pair{int(calOziMap), "geo.map"}}) {
        SCOPED_TRACE(name);
        TCalExporter exporter(&route, 0, 0);
        exporter.CalFormat = calFormat;
        ASSERT_TRUE(exporter.Export(folder + name).Ok());
        TRoute read;
        const platform::TOutcome imported = read.ImportCalibration(folder + name);
        ASSERT_TRUE(imported.Ok()) << imported.Message();
        // The points were entered in degrees, yet both files must read back as UTM.
        EXPECT_EQ(read.Scaler.GridType(), GridUTM);
        // The ".eta" format holds three of the points.
        EXPECT_EQ(read.Scaler.fit.points.size(), calFormat == calEta ? 3u : 4u);
        // The same ground under the middle of the picture, to a metre.
        TPos before, after;
        // The comparison in metres holds only if the route's scaler answers in UTM too, as the one
        // read back does.
        route.Scaler.ScreenToMap(TPixelPos{500, 400}, before);
        read.Scaler.ScreenToMap(TPixelPos{500, 400}, after);
        EXPECT_NEAR(after.x, before.x, 1.0);
        EXPECT_NEAR(after.y, before.y, 1.0);
    }
}

TEST_F(CalibrationExportTest, OtherFormatNumberWritesNothing) {
    TCalExporter none(&route, 0, 0);
    // The number must belong to no export format; should one take 4, this test needs another.
    none.CalFormat = 4;
    EXPECT_FALSE(none.Export(folder + "none.map").Ok());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "none.map")));
}

} // namespace
