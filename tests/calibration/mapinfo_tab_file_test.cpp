// MapInfo ".tab" files: GDAL and we read the same control points from a file
// laid out as MapInfo writes it; keywords, coordinate systems and refusals.
#include "calibration/mapinfo_tab_file.h"
#include "calibration_file_test_support.h"
#include "calibration_test_support.h"
#include "peers.h"
#include "platform/string_false_alarms.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using testing_support::ReadBytes;
using testing_support::RunPeer;
using testing_support::TempFolder;

// Writes small .tab texts into a temporary folder, reads each into a new TScaler with
// ReadMapInfoTab and checks the picture path, grid type and control points left there. A picture
// of 1000 x 800 pixels is made in that folder before each test, so that the File lines have
// something to find. The first test holds the result against gdalinfo, the next two vary keywords
// and coordinate systems, and the last ones cover files that must be refused and the stripping of
// quotes.
class MapInfoTabTest : public CalibrationTest {
protected:
    void SetUp() override {
        CalibrationTest::SetUp();
        // File names are appended straight to folder, so it has to end in a separator.
        folder = TempFolder();
        picture = MakePicture(folder + "carte.jpg", 1000, 800);
    }
    std::string folder;
    std::string picture;
};

STRING_FALSE_ALARMS_OFF
TEST_F(MapInfoTabTest, GdalAndWeReadTheSameControlPoints) {
    REQUIRE_PEER("gdalinfo");
    const std::string name =
        MakeFile(folder + "carte.tab", ReadBytes(std::string(TERVOLEN_TEST_DATA) + "/carte.tab"));
    TScaler scaler;
    ASSERT_TRUE(ReadMapInfoTab(scaler, name));
    EXPECT_EQ(scaler.picturePath, picture); // the drive-letter path found beside the file
    EXPECT_EQ(scaler.GridType(), GridLambertIIExt);
    ASSERT_EQ(scaler.fit.points.size(), 3u);

    const auto result = RunPeer("gdalinfo", {"-json", picture});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const QJsonObject info = QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
    // gdalinfo is given the picture, not the .tab; the .tab in its list of files shows that the
    // geotransform below was taken from it.
    ASSERT_TRUE(info["files"].toArray().contains(QString::fromStdString(name))) << result.out;
    const QJsonArray gt = info["geoTransform"].toArray();
    ASSERT_EQ(gt.size(), 6);
    for (const TCalPoint& ours : scaler.fit.points) {
        const double px = ours.first.x;
        const double py = ours.first.y;
        // A geotransform gives x = gt[0] + px * gt[1] + py * gt[2]. Three points fix an affine map
        // exactly, so GDAL's has to pass through the same points as ours and the tolerance can be
        // tiny.
        EXPECT_NEAR(gt[0].toDouble() + px * gt[1].toDouble() + py * gt[2].toDouble(), ours.second.x, 1e-6);
        EXPECT_NEAR(gt[3].toDouble() + px * gt[4].toDouble() + py * gt[5].toDouble(), ours.second.y, 1e-6);
    }
}
STRING_FALSE_ALARMS_ON

TEST_F(MapInfoTabTest, CompactLinesAndCoordinateSystems) {
    const std::string points = "(500000,5000000) (0,0) Label \"a\",\n(505000,5000000) (1000,0) Label \"b\",\n"
                               "(500000,4996000) (0,800) Label \"c\"\n";
    const struct {
        const char* coordSys;
        TGridType type;
        // The zone follows from the central meridian: (3 + 180) / 6 = 30.5 gives zone 31, -69
        // gives 19 and -45 gives 23. A value of -1 skips the zone and hemisphere checks.
        int16_t zone;
        bool southern;
    } cases[] = {
        {"CoordSys Earth Projection 8,104,\"m\",3,0,0.9996,500000,0", GridUTM, 31, false},
        {"CoordSys Earth Projection 8,104,\"m\",-69,-0.5,0.9996,500000,10000000", GridUTM, 19, true},
        // As MapInfo writes a southern zone: the origin on the equator, the false northing 10000 km.
        {"CoordSys Earth Projection 8, 104, \"m\", -45, 0, 0.9996, 500000, 10000000", GridUTM, 23, true},
        {"CoordSys Earth Projection 3,1002,\"m\",0,49.5,48.6,50.4,600000,200000", GridLambert, -1, false},
        {"coordsys earth projection 1,104", GridLatLon, -1, false},
    };
    for (const auto& c : cases) {
        const std::string text =
            std::string("!table\nDefinition Table\nFile \"carte.jpg\"\nType \"RASTER\"\n") + points +
            c.coordSys + "\nUnits \"m\"\n";
        TScaler scaler;
        ReadMapInfoTab(scaler, MakeFile(folder + "c.tab", text));
        EXPECT_EQ(scaler.GridType(), c.type) << c.coordSys;
        EXPECT_EQ(scaler.fit.points.size(), 3u) << c.coordSys;
        if (c.zone >= 0) {
            EXPECT_EQ(scaler.zone, c.zone) << c.coordSys;
            EXPECT_EQ(scaler.southern, c.southern) << c.coordSys;
        }
    }
}

TEST_F(MapInfoTabTest, ControlPointsCountOnlyBetweenTypeAndCoordSys) {
    // The pair (1,1) comes before Type, and (2,2) after Units, which ends the list here in place
    // of CoordSys. TYPE is in capitals and raster in small letters, so the match has to ignore
    // case. Were the first pair taken, points[1] would be (500000, 5000000).
    const std::string text = "(1,1) (5,5) Label \"before type\"\nTYPE \"raster\"\n"
                             "  (500000, 5000000) (0, 0) Label \"a\",\n"
                             "  (505000, 4996000) (1000, 800) Label \"b\"\n"
                             "  UNITS \"m\"\n  (2,2) (6,6) Label \"after units\"\n";
    TScaler scaler;
    ASSERT_TRUE(ReadMapInfoTab(scaler, MakeFile(folder + "c.tab", text)));
    ASSERT_EQ(scaler.fit.points.size(), 3u); // two read, a third completed
    EXPECT_EQ(scaler.fit.points[1].second.x, 505000);
    EXPECT_EQ(scaler.fit.points[1].second.y, 4996000);
    EXPECT_EQ(scaler.fit.points[1].first.x, 1000);
    EXPECT_EQ(scaler.fit.points[1].first.y, 800);
    EXPECT_TRUE(scaler.picturePath.empty()); // no File keyword
}

TEST_F(MapInfoTabTest, RefusedFiles) {
    // Two corner points are enough, as the test above shows, so it is the short CoordSys line that
    // gets the first two files refused.
    const std::string head =
        "File \"carte.jpg\"\nType \"RASTER\"\n(500000,5000000) (0,0)\n(505000,4996000) (1000,800)\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"short Lambert CoordSys", head + "CoordSys Earth Projection 3,1002,\"m\",0,49.5\n"},
        {"short UTM CoordSys", head + "CoordSys Earth Projection 8,104,\"m\"\n"},
        {"one control point", "Type \"RASTER\"\n(500000,5000000) (0,0)\n"},
        {"no raster type", "Type \"vector\"\n(500000,5000000) (0,0)\n(505000,4996000) (1000,800)\n"},
    };
    for (const auto& c : cases) {
        TScaler scaler;
        EXPECT_FALSE(ReadMapInfoTab(scaler, MakeFile(folder + "c.tab", c.text))) << c.what;
    }
}

TEST(StripQuotes, OneQuoteEachEnd) {
    EXPECT_EQ(StripQuotes("\"carte.jpg\""), "carte.jpg");
    EXPECT_EQ(StripQuotes("\"\"x\"\""), "\"x\"");
    EXPECT_EQ(StripQuotes("plain"), "plain");
    // A lone quote is both the first and the last character and can be removed only once; the
    // result is empty.
    EXPECT_EQ(StripQuotes("\""), "");
}

} // namespace
