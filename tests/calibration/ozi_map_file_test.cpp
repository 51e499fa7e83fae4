// OziExplorer ".map" files: our files read back and by GDAL, the reader's
// grids and refusals, files made on Windows, points across UTM zones.
#include "calibration/calibration_file_support.h"
#include "calibration/ozi_map_file.h"
#include "calibration_file_test_support.h"
#include "calibration_test_support.h"
#include "foundation/c_format.h"
#include "geodesy/utm.h"
#include "peers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using testing_support::ReadBytes;
using testing_support::RunPeer;
using testing_support::TempFolder;

// Writes .map files with WriteOziMap or builds them as text with OziText and PointLine, reads them
// with ReadOziMap into a new TScaler, and checks the points, zone, grid type and picture path. A
// 1000 x 800 picture is put in the temporary folder before each test, since a file whose picture
// is not found is refused. Files of our own also go to gdalinfo, and their moving-map degrees are
// held against cs2cs. The other tests cover which point fields are read, where the list ends, and
// how far a refused file has changed the scaler.
class OziMapFileTest : public CalibrationTest {
protected:
    void SetUp() override {
        CalibrationTest::SetUp();
        folder = TempFolder();
        picture = MakePicture(folder + "carte.png", 1000, 800);
    }

    // A UTM calibration of the picture by three points, zone 31 north, 10 m per pixel.
    void MakeUtmCalibration(TScaler& scaler) {
        scaler.zone = 31;
        scaler.southern = false;
        scaler.datum = DatumWGS84;
        scaler.origin.gridType = GridUTM;
        scaler.picturePath = picture;
        // The points come last because they are fitted at once with the settings above. All three
        // lie on easting = 447051 + 10 * px and northing = 5412732 - 10 * py, so an affine map
        // fits them exactly.
        ASSERT_TRUE(scaler.SetCalibrationPoints({CalPoint(120, 80, 448251, 5411932),
                                                 CalPoint(900, 100, 456051, 5411732),
                                                 CalPoint(150, 700, 448551, 5405732)}));
    }

    // The lines of an OziExplorer file whose point lines are given.
    std::string OziText(const std::string& projection, const std::string& points,
                        const std::string& pictureLine = "carte.jpg") {
        // Nine lines come before the points, as in the files we write. The points text has to end
        // in a line feed, or Projection Setup would run into its last line. The default picture
        // name ends in .jpg while the folder holds carte.png, so reading also needs the search
        // under another extension.
        return "OziExplorer Map Data File Version 2.1\ncarte MAP\n" + pictureLine +
               "\n1 ,Map Code,\nWGS 84,, 0.0000, 0.0000,WGS 84\nReserved 1\nReserved 2\nMagnetic "
               "Variation,,,E\n"
               "Map Projection," +
               projection + ",PolyCal,No,AutoCalOnly,No,BSBUseWPX,No\n" + points +
               "Projection Setup,,,,,,,,,,\n";
    }

    std::string folder;
    std::string picture;
};

// Line ends of both kinds give the same result. getline yields no empty line after a final line
// feed, so back() is the last line written.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST_F(OziMapFileTest, WrittenFileReadsBackToTheMetre) {
    TScaler scaler;
    MakeUtmCalibration(scaler);
    const std::string name = folder + "carte.map";
    ASSERT_TRUE(WriteOziMap(scaler, name, platform::TNameOrigin::User));

    TScaler back;
    // Starts from another grid, so that the GridUTM checked below can only come from the file.
    back.origin.gridType = GridLatLon;
    ASSERT_TRUE(ReadOziMap(back, name));
    EXPECT_EQ(back.GridType(), GridUTM);
    EXPECT_EQ(back.datum, DatumWGS84);
    EXPECT_EQ(back.zone, 31);
    EXPECT_FALSE(back.southern);
    EXPECT_EQ(back.picturePath, picture);
    ASSERT_EQ(back.fit.points.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.fit.points[i].first.x, scaler.fit.points[i].first.x);
        EXPECT_EQ(back.fit.points[i].first.y, scaler.fit.points[i].first.y);
        // The file holds whole metres, so half a metre is the most that rounding can take away.
        EXPECT_NEAR(back.fit.points[i].second.x, scaler.fit.points[i].second.x, 0.5);
        EXPECT_NEAR(back.fit.points[i].second.y, scaler.fit.points[i].second.y, 0.5);
    }
}

TEST_F(OziMapFileTest, WrittenLinesNumberPointsFromZeroAndMovingMapFromOne) {
    TScaler scaler;
    MakeUtmCalibration(scaler);
    const std::string name = folder + "carte.map";
    ASSERT_TRUE(WriteOziMap(scaler, name, platform::TNameOrigin::User));
    const std::vector<std::string> lines = Lines(ReadBytes(name));
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(lines[0], "OziExplorer Map Data File Version 2.1");
    EXPECT_EQ(lines[1], "carte MAP");
    EXPECT_EQ(lines[2], "carte.png");
    EXPECT_EQ(lines[9],
              "Point00,xy,  120,   80,in, deg,    ,        ,N,    ,        ,W, grid, 31,     448251,    "
              "5411932,N");
    EXPECT_EQ(lines[12], "Projection Setup,,,,,,,,,,");
    EXPECT_EQ(lines[16], "MMPNUM,3");
    EXPECT_EQ(lines[17], "MMPXY,1,120,80");
    // The MMPXY lines take 17 to 19, one for each point, and the MMPLL lines follow. rfind with
    // position 0 tests for a prefix.
    EXPECT_EQ(lines[20].rfind("MMPLL,1,", 0), 0u);
    EXPECT_EQ(lines.back().rfind("MM1B,", 0), 0u);
}

TEST_F(OziMapFileTest, MetresPerPixelDoNotDependOnTheViewZoom) {
    TScaler scaler;
    MakeUtmCalibration(scaler);
    ASSERT_TRUE(WriteOziMap(scaler, folder + "zoom1.map", platform::TNameOrigin::User));
    scaler.zoom = 2.5;
    ASSERT_TRUE(WriteOziMap(scaler, folder + "zoom25.map", platform::TNameOrigin::User));
    // The last line is the MM1B one with the metres per pixel; substr(5) below steps over its
    // keyword and comma. Comparing the lines as text catches a difference in any written digit.
    const std::string atOne = Lines(ReadBytes(folder + "zoom1.map")).back();
    EXPECT_EQ(atOne, Lines(ReadBytes(folder + "zoom25.map")).back());
    // 10 m per pixel along each axis: the diagonal over the square root of two.
    EXPECT_NEAR(testing_support::ParseNumber(atOne.substr(5)), 10.0, 0.05);
}

TEST_F(OziMapFileTest, GdalReadsOurControlPointsAndGrid) {
    REQUIRE_PEER("gdalinfo");
    TScaler scaler;
    MakeUtmCalibration(scaler);
    const std::string name = folder + "carte.map";
    ASSERT_TRUE(WriteOziMap(scaler, name, platform::TNameOrigin::User));
    const auto result = RunPeer("gdalinfo", {"-json", name});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // GDAL turns control points that an affine map fits into a geotransform.
    const QJsonObject info = QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
    const QString wkt = info["coordinateSystem"].toObject()["wkt"].toString();
    EXPECT_TRUE(wkt.contains("UTM zone 31N")) << wkt.toStdString();
    EXPECT_TRUE(wkt.contains("BASEGEOGCRS[\"WGS 84\"")) << wkt.toStdString();
    const QJsonArray gt = info["geoTransform"].toArray();
    ASSERT_EQ(gt.size(), 6);
    for (const TCalPoint& ours : scaler.fit.points) {
        const double px = ours.first.x;
        const double py = ours.first.y;
        EXPECT_NEAR(gt[0].toDouble() + px * gt[1].toDouble() + py * gt[2].toDouble(), ours.second.x, 0.5);
        EXPECT_NEAR(gt[3].toDouble() + px * gt[4].toDouble() + py * gt[5].toDouble(), ours.second.y, 0.5);
    }
}

TEST_F(OziMapFileTest, MovingMapDegreesAgreeWithCs2cs) {
    REQUIRE_PEER("cs2cs");
    TScaler scaler;
    MakeUtmCalibration(scaler);
    const std::string name = folder + "carte.map";
    ASSERT_TRUE(WriteOziMap(scaler, name, platform::TNameOrigin::User));
    std::string input;
    for (const TCalPoint& p : scaler.fit.points)
        input += qorUtil::FormatC("%.3f %.3f\n", p.second.x, p.second.y);
    // cs2cs prints degrees, minutes and seconds unless -f gives a number format. Eight decimals
    // are finer than the 1e-6 degree allowed below, which is about 0.1 m on the ground.
    const auto result = RunPeer(
        "cs2cs",
        {"-f", "%.8f", "+proj=utm", "+zone=31", "+datum=WGS84", "+to", "+proj=longlat", "+datum=WGS84"},
        input);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::istringstream peer(result.out);
    int number = 0;
    for (const std::string& line : Lines(ReadBytes(name))) {
        if (line.rfind("MMPLL,", 0) != 0) continue;
        double lon = 0.0, lat = 0.0, h = 0.0;
        // Each answer has three columns; the height is read only to stay in step with the next
        // one. Answers and MMPLL lines both follow the order of the points.
        ASSERT_TRUE(peer >> lon >> lat >> h);
        const std::vector<std::string> f = calFile::Split(line, ',');
        EXPECT_EQ(std::stoi(f[1]), ++number);
        EXPECT_NEAR(testing_support::ParseNumber(f[2]), lon, 1e-6);
        EXPECT_NEAR(testing_support::ParseNumber(f[3]), lat, 1e-6);
    }
    // Without this count a file with no MMPLL line would pass, as the loop would have compared
    // nothing.
    EXPECT_EQ(number, 3);
}

// A point line of OziExplorer's own form: degree fields, grid fields or both.
std::string PointLine(int n, int px, int py, const std::string& degrees, const std::string& grid) {
    // Counted from zero, the pixel is in fields 2 and 3, the degree part fills 6 to 11, the word
    // grid is 12, and zone, easting, northing and hemisphere are 13 to 16.
    return qorUtil::FormatC("Point%02d,xy,%5d,%5d,in, deg,", n, px, py) + degrees + ", grid," + grid + "\n";
}

// An empty part keeps its commas and hemisphere letters, so that the fields after it stay in
// place: six fields here, four in kNoGrid.
constexpr const char* kNoDegrees = "    ,        ,N,    ,        ,W";
constexpr const char* kNoGrid = "   ,           ,           ,N";

TEST_F(OziMapFileTest, LatitudeLongitudeFileReadsDegreesWestAndSouthNegative) {
    const std::string points = PointLine(1, 0, 0, "  10, 30.0,S,  20, 15.0,W", kNoGrid) +
                               PointLine(2, 1000, 0, "  10, 30.0,S,  19, 15.0,W", kNoGrid) +
                               PointLine(3, 0, 800, "  11, 30.0,S,  20, 15.0,W", kNoGrid);
    // The picture line names no picture extension: the picture of that name is found.
    const std::string name = MakeFile(folder + "ll.map", OziText("Latitude/Longitude", points, "carte.ecw"));
    TScaler scaler;
    ASSERT_TRUE(ReadOziMap(scaler, name));
    EXPECT_EQ(scaler.GridType(), GridLatLon);
    EXPECT_EQ(scaler.picturePath, picture);
    ASSERT_EQ(scaler.fit.points.size(), 3u);
    // The sign applies to degrees and minutes together: 10 degrees 30 minutes south is -(10 + 30 /
    // 60) = -10.5, where negating the degrees alone would give -9.5. Likewise 20 degrees 15
    // minutes west is -20.25.
    EXPECT_DOUBLE_EQ(scaler.fit.points[0].second.y, -10.5);
    EXPECT_DOUBLE_EQ(scaler.fit.points[0].second.x, -20.25);
    EXPECT_DOUBLE_EQ(scaler.fit.points[1].second.x, -19.25);
    EXPECT_DOUBLE_EQ(scaler.fit.points[2].second.y, -11.5);
}

TEST_F(OziMapFileTest, UtmFileWithEmptyGridFieldsSwitchesToDegrees) {
    const std::string points = PointLine(1, 0, 0, "  48, 30.0,N,   2, 15.0,E", kNoGrid) +
                               PointLine(2, 1000, 0, "  48, 30.0,N,   2, 30.0,E", kNoGrid) +
                               PointLine(3, 0, 800, "  48, 20.0,N,   2, 15.0,E", kNoGrid);
    TScaler scaler;
    ASSERT_TRUE(ReadOziMap(
        scaler, MakeFile(folder + "u.map", OziText("(UTM) Universal Transverse Mercator", points))));
    // The projection line says UTM, but the grid fields hold nothing except the letter N, so the
    // degree fields are used: 48 + 30 / 60 = 48.5.
    EXPECT_EQ(scaler.GridType(), GridLatLon);
    EXPECT_DOUBLE_EQ(scaler.fit.points[0].second.y, 48.5);
    EXPECT_DOUBLE_EQ(scaler.fit.points[1].second.x, 2.5);
}

TEST_F(OziMapFileTest, ProjectionNamesGiveGridTypes) {
    const struct {
        const char* projection;
        TGridType type;
    } cases[] = {{"(UTM) Universal Transverse Mercator", GridUTM},
                 {"(I) France Zone I", GridLambert},
                 {"(II) France Zone II", GridLambertIIExt},
                 {"(III) France Zone III", GridLambert},
                 {"(IV) France Zone IV", GridLambert},
                 {"(BNG) British National Grid", GridBNG},
                 {"(SUI) Swiss Grid", GridSwiss},
                 {"(utm) lower case", GridLatLon}};
    for (const auto& c : cases) {
        const std::string grid = c.type == GridLatLon ? kNoGrid : "";
        // The lower-case name is not recognised and falls back to latitude/longitude, whose points
        // are read from the degree fields; that case gets degrees and the others metres.
        const bool metric = c.type != GridLatLon;
        const std::string points =
            metric ? PointLine(1, 0, 0, kNoDegrees, " 31,     600000,    2200000,N") +
                         PointLine(2, 1000, 0, kNoDegrees, " 31,     610000,    2200000,N") +
                         PointLine(3, 0, 800, kNoDegrees, " 31,     600000,    2192000,N")
                   : PointLine(1, 0, 0, "  48, 30.0,N,   2, 15.0,E", kNoGrid) +
                         PointLine(2, 1000, 0, "  48, 30.0,N,   2, 30.0,E", kNoGrid) +
                         PointLine(3, 0, 800, "  48, 20.0,N,   2, 15.0,E", kNoGrid);
        TScaler scaler;
        ReadOziMap(scaler, MakeFile(folder + "p.map", OziText(c.projection, points)));
        EXPECT_EQ(scaler.GridType(), c.type) << c.projection;
    }
}

TEST_F(OziMapFileTest, PointListEndsAtEmptySlotOrProjectionSetup) {
    const std::string three = PointLine(0, 120, 80, kNoDegrees, " 31,     448251,    5411932,N") +
                              PointLine(1, 900, 100, kNoDegrees, " 31,     456051,    5411732,N") +
                              PointLine(2, 150, 700, kNoDegrees, " 31,     448551,    5405732,N");
    const std::string emptySlot = "Point04,xy,     ,     ,in, deg,    ,        ,N,    ,        ,W, grid,   ,"
                                  "           ,           ,N\n";
    // The second text has a filled Point05 after the empty slot. The count staying at three shows
    // that an empty slot ends the list and is not merely skipped.
    for (const std::string& points :
         {three, three + emptySlot + PointLine(5, 1, 1, kNoDegrees, " 31, 1, 1,N")}) {
        TScaler scaler;
        ASSERT_TRUE(ReadOziMap(
            scaler, MakeFile(folder + "s.map", OziText("(UTM) Universal Transverse Mercator", points))));
        EXPECT_EQ(scaler.fit.points.size(), 3u);
    }
}

TEST_F(OziMapFileTest, RefusedFilesLeaveTheCalibrationAsDocumented) {
    const std::string good = PointLine(0, 120, 80, kNoDegrees, " 31,     448251,    5411932,N") +
                             PointLine(1, 900, 100, kNoDegrees, " 31,     456051,    5411732,N");
    const std::string utm = "(UTM) Universal Transverse Mercator";
    std::string noComma = OziText(utm, good);
    // The 30 characters are the whole datum line without its line feed, so the line stays in its
    // place but has no comma left.
    noComma.replace(noComma.find("WGS 84,,"), 30, "WGS 84");
    std::string truncated = OziText(utm, good);
    truncated.erase(truncated.find("Projection Setup"));
    // In the first case substr(38) drops the proper header, 37 characters and a line feed, and a
    // lower-case one takes its place.
    const struct {
        const char* what;
        std::string text;
        bool reset; // refused after the picture was found
    } cases[] = {
        {"header case", "oziexplorer map data file\n" + OziText(utm, good).substr(38), false},
        {"missing picture", OziText(utm, good, "absent.jpg"), false},
        {"datum without comma", noComma, true},
        {"short point line", OziText(utm, "Point00,xy,1,2,in, deg\n"), true},
        {"ends inside the points", truncated, true},
        {"one point", OziText(utm, PointLine(0, 120, 80, kNoDegrees, " 31, 448251, 5411932,N")), true},
    };
    for (const auto& c : cases) {
        TScaler scaler;
        // A mark that shows how far the reader got: it survives a bad header or a missing picture,
        // and gives way to the found picture in the later refusals.
        scaler.picturePath = "before";
        EXPECT_FALSE(ReadOziMap(scaler, MakeFile(folder + "bad.map", c.text))) << c.what;
        EXPECT_FALSE(scaler.IsCalibrated()) << c.what;
        EXPECT_EQ(scaler.picturePath, c.reset ? picture : "before") << c.what;
    }
}

TEST_F(OziMapFileTest, PointsInTwoZonesAreEachReadInTheirOwnZone) {
    // Three places around the 6 degree east boundary of zones 31 and 32.
    const double places[3][2] = {{46.0, 5.9}, {46.0, 6.1}, {45.9, 5.9}};
    const int pixels[3][2] = {{0, 0}, {1000, 0}, {0, 800}};
    std::string points;
    for (int i = 0; i < 3; ++i) {
        double e = 0.0, n = 0.0;
        int16_t zone = 0;
        bool south = false;
        // The zone is chosen for each place: 5.9 east is in 31, 6.1 in 32. They lie some 225 km
        // from their central meridians, on opposite sides, so taking the second easting as one of
        // zone 31 would throw that point about 450 km west.
        LatLonToUTM(places[i][0], places[i][1], e, n, zone, south, DatumWGS84);
        // Millimetres are written because whole metres would be too coarse for the 1e-6 degree,
        // about 0.1 m, asked for below.
        points += PointLine(i, pixels[i][0], pixels[i][1], kNoDegrees,
                            qorUtil::FormatC("%3d,%11.3f,%11.3f,N", zone, e, n));
    }
    TScaler scaler;
    ASSERT_TRUE(ReadOziMap(
        scaler, MakeFile(folder + "zones.map", OziText("(UTM) Universal Transverse Mercator", points))));
    EXPECT_EQ(scaler.zone, 31); // the last point's zone
    for (int i = 0; i < 3; ++i) {
        double lat = 0.0, lon = 0.0;
        // Three points fit exactly, so each pixel has to lead back to its own place, the second
        // one across the zone boundary.
        SemicircleToLatLon(PixelToGps(scaler, pixels[i][0], pixels[i][1]), lat, lon, DatumWGS84);
        EXPECT_NEAR(lat, places[i][0], 1e-6) << i;
        EXPECT_NEAR(lon, places[i][1], 1e-6) << i;
    }
}

TEST_F(OziMapFileTest, FileMadeOnWindowsFindsThePictureBesideIt) {
    // tests/data/calibration/windows_made.map: CR LF lines, a drive-letter picture path.
    const std::string text = ReadBytes(std::string(TERVOLEN_TEST_DATA) + "/windows_made.map");
    // Holds the test to its purpose: if the line ends of the data file had been turned into LF,
    // the rest could pass without a CR being read.
    ASSERT_NE(text.find("\r\n"), std::string::npos);
    MakePicture(folder + "foret.jpg", 600, 400);
    TScaler scaler;
    ASSERT_TRUE(ReadOziMap(scaler, MakeFile(folder + "Foret.map", text)));
    // SetUp has left carte.png in the same folder, so the reader has to choose by name and not
    // take just any picture beside the file.
    EXPECT_EQ(scaler.picturePath, folder + "foret.jpg");
    EXPECT_EQ(scaler.GridType(), GridUTM);
    EXPECT_EQ(scaler.zone, 31);
    EXPECT_EQ(scaler.fit.points.size(), 3u);
}

} // namespace
