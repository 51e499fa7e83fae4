// GPSTrack ".eta" files: written and read back, angle texts, the three points
// the writer chooses, refusals.
#include "calibration/eta_file.h"
#include "calibration_file_test_support.h"
#include "calibration_test_support.h"
#include "geodesy/utm.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using testing_support::ReadBytes;
using testing_support::TempFolder;

// Writes .eta files with WriteEtaCalibration, checks their lines by index and reads them back with
// ReadEtaCalibration. A written file has 30 lines: three of header, three points of four lines as
// angles, three lines opening the grid block, then the same points of four lines in UTM metres.
// The reader uses the grid block when the third line names UTM and the angles otherwise, and takes
// the picture with the file's base name. SetUp therefore provides carte.jpg, and files to be read
// back are called carte.eta.
class EtaFileTest : public CalibrationTest {
protected:
    void SetUp() override {
        CalibrationTest::SetUp();
        folder = TempFolder();
        picture = MakePicture(folder + "carte.jpg", 1000, 800);
    }
    // The assertion ends only this helper when it fails; the calling test goes on with an
    // uncalibrated scaler.
    void MakeUtm(TScaler& scaler, const TCalPointList& points, int16_t zone = 31, bool southern = false) {
        scaler.zone = zone;
        scaler.southern = southern;
        scaler.datum = DatumWGS84;
        scaler.origin.gridType = GridUTM;
        scaler.picturePath = picture;
        ASSERT_TRUE(scaler.SetCalibrationPoints(points));
    }
    std::vector<std::string> Lines(const std::string& name) {
        std::vector<std::string> lines;
        std::istringstream in(ReadBytes(name));
        std::string line;
        while (std::getline(in, line)) {
            // Dropping the carriage return lets the checks compare whole lines whichever line
            // ending the writer used.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    std::string folder;
    std::string picture;
};

// The sign becomes a letter and the rest is positive. For 48.8567, 0.8567 x 60 = 51.402 gives 51
// minutes, and 0.402 x 60 = 24.12 gives 24.1 seconds. Minutes and seconds are padded to two
// digits, degrees are not.
TEST(EtaAngleTexts, HemisphereLettersAndBlanks) {
    const struct {
        double lat, lon;
        const char* latText;
        const char* lonText;
    } cases[] = {
        {48.8567, 2.3508, "N 48° 51' 24.1", "E 2° 21' 02.9"},
        {-33.5, -70.25, "S 33° 30' 00.0", "W 70° 15' 00.0"},
    };
    for (const auto& c : cases) {
        TSemicircle point;
        LatLonToSemicircle(point, c.lat, c.lon, DatumWGS84);
        std::string lat, lon;
        EtaAngleTexts(point, lat, lon);
        EXPECT_EQ(lat, c.latText);
        EXPECT_EQ(lon, c.lonText);
    }
}

TEST_F(EtaFileTest, WrittenFileReadsBackAsUtmOnWgs84) {
    TScaler scaler;
    MakeUtm(scaler, {CalPoint(120, 80, 448251, 5411932), CalPoint(900, 100, 456051, 5411732),
                     CalPoint(150, 700, 448551, 5405732)});
    const std::string name = folder + "carte.eta";
    ASSERT_TRUE(WriteEtaCalibration(scaler, name, platform::TNameOrigin::User));
    const std::vector<std::string> lines = Lines(name);
    // 3 + 3 x 4 + 3 + 3 x 4 lines. Within a point the order is x, y, pixel x, pixel y, so index 5
    // is the first point's pixel x and 18 its easting.
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[0], "VERSION 2002.1.31");
    EXPECT_EQ(lines[2], "LAT/LON \tWGS84\tUTM\t31U");
    EXPECT_EQ(lines[5], " 120.000");
    EXPECT_EQ(lines[15], "GRILLE UTM");
    EXPECT_EQ(lines[18], " 448251");

    TScaler back;
    back.datum = 0;
    ASSERT_TRUE(ReadEtaCalibration(back, name));
    EXPECT_EQ(back.GridType(), GridUTM);
    EXPECT_EQ(back.datum, DatumWGS84);
    EXPECT_EQ(back.zone, 31);
    EXPECT_EQ(back.picturePath, picture);
    ASSERT_EQ(back.fit.points.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.fit.points[i].first.x, scaler.fit.points[i].first.x);
        EXPECT_EQ(back.fit.points[i].first.y, scaler.fit.points[i].first.y);
        // Grid values are written as whole metres, so rounding may move them by up to half a
        // metre. Pixels keep three decimals and come back exactly here.
        EXPECT_NEAR(back.fit.points[i].second.x, scaler.fit.points[i].second.x, 0.5);
        EXPECT_NEAR(back.fit.points[i].second.y, scaler.fit.points[i].second.y, 0.5);
    }
}

TEST_F(EtaFileTest, SouthernCalibrationWritesSouthAndReadsBackSouthern) {
    TScaler scaler;
    MakeUtm(scaler,
            {CalPoint(0, 0, 350000, 6300000), CalPoint(1000, 0, 360000, 6300000),
             CalPoint(0, 800, 350000, 6292000)},
            19, true);
    const std::string name = folder + "carte.eta";
    ASSERT_TRUE(WriteEtaCalibration(scaler, name, platform::TNameOrigin::User));
    const std::vector<std::string> lines = Lines(name);
    // The third line ends with the zone and its latitude band. Bands C to M lie south of the
    // equator, N and later north of it.
    const char band = lines[2].back();
    EXPECT_TRUE(band >= 'C' && band <= 'M') << lines[2];
    // Longitude comes before latitude in each point, so the S is on the line after the W.
    // Searching backwards from position 0 tests only the start of the line.
    EXPECT_EQ(lines[4].rfind("S ", 0), 0u) << lines[4];
    EXPECT_EQ(lines[3].rfind("W ", 0), 0u) << lines[3];
    TScaler back;
    ASSERT_TRUE(ReadEtaCalibration(back, name)) << ReadBytes(name);
    EXPECT_TRUE(back.southern);
    EXPECT_EQ(back.zone, 19);
}

TEST_F(EtaFileTest, PointsWrittenFollowTheCalibrationMethod) {
    // Four fitted points: the picture's corners (0, 0), (w, 0), (0, h).
    TScaler four;
    MakeUtm(four, {CalPoint(0, 0, 400000, 5000000), CalPoint(1000, 0, 410000, 5000000),
                   CalPoint(0, 800, 400000, 4992000), CalPoint(1000, 800, 410000, 4992000)});
    *four.picture = QImage(1000, 800, QImage::Format_RGB32);
    // The zoom must not reach the file: the corner is expected at pixel 1000, not 2000.
    four.zoom = 2.0;
    ASSERT_TRUE(WriteEtaCalibration(four, folder + "four.eta", platform::TNameOrigin::User));
    std::vector<std::string> lines = Lines(folder + "four.eta");
    EXPECT_EQ(lines[18], " 400000");
    EXPECT_EQ(lines[20], " 0.000");
    EXPECT_EQ(lines[22], " 410000");
    EXPECT_EQ(lines[24], " 1000.000");
    EXPECT_EQ(lines[27], " 4992000");
    EXPECT_EQ(lines[29], " 800.000");

    // An axis frame 1 km long: points 1000 m apart.
    TScaler frame;
    // With an axis frame the three points are the origin, 1000 m east of it and 1000 m north of
    // it, so no picture size is needed.
    MakeUtmFrame(frame, 400000, 5000000, 1000);
    ASSERT_TRUE(WriteEtaCalibration(frame, folder + "frame.eta", platform::TNameOrigin::User));
    lines = Lines(folder + "frame.eta");
    EXPECT_EQ(lines[18], " 400000");
    EXPECT_EQ(lines[19], " 5000000");
    EXPECT_EQ(lines[22], " 401000");
    EXPECT_EQ(lines[23], " 5000000");
    EXPECT_EQ(lines[26], " 400000");
    EXPECT_EQ(lines[27], " 5001000");
}

TEST_F(EtaFileTest, FailedWriteLeavesNoFile) {
    TScaler four;
    MakeUtm(four, {CalPoint(0, 0, 400000, 5000000), CalPoint(1000, 0, 410000, 5000000),
                   CalPoint(0, 800, 400000, 4992000), CalPoint(1000, 800, 410000, 4992000)});
    const std::string name = folder + "none.eta";
    // MakeUtm sets only the picture's path. With four points the writer needs the loaded picture's
    // size to place the corners, so the write fails.
    EXPECT_FALSE(WriteEtaCalibration(four, name, platform::TNameOrigin::User)); // no picture loaded
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(name)));
}

TEST_F(EtaFileTest, LatLonBlockIsReadWhenTheThirdLineNamesNoUtm) {
    // LAMBERT stands where UTM would, so the angles are read and no grid block has to follow. Each
    // point gives longitude first: 2° 10' becomes x 2.1667, and 47° 54' becomes y 47.9.
    const std::string text = "VERSION 2002.1.31\n0\nLAT/LON \tWGS84\tLAMBERT\t31U\n"
                             "E 2° 00' 00.0\nN 48° 00' 00.0\n 0\n 0\n"
                             "E 2° 10' 00.0\nN 48° 00' 00.0\n 1000\n 0\n"
                             "E 2° 00' 00.0\nN 47° 54' 00.0\n 0\n 800\n";
    TScaler scaler;
    ASSERT_TRUE(ReadEtaCalibration(scaler, MakeFile(folder + "carte.eta", text)));
    EXPECT_EQ(scaler.GridType(), GridLatLon);
    ASSERT_EQ(scaler.fit.points.size(), 3u);
    EXPECT_NEAR(scaler.fit.points[1].second.x, 2.0 + 10.0 / 60.0, 1e-9);
    EXPECT_NEAR(scaler.fit.points[2].second.y, 47.9, 1e-9);
}

TEST_F(EtaFileTest, RefusedFiles) {
    // carte.jpg exists for all of these, so each is refused for its text. The last stops after the
    // first point's two grid values, before its pixels.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"third line names neither", "VERSION 2002.1.31\n0\nXY \tWGS84\tLAMBERT\t31U\n"},
        {"no grid block", "VERSION 2002.1.31\n0\nLAT/LON \tWGS84\tUTM\t31U\n1\n2\n"},
        {"two lines", "VERSION 2002.1.31\n0\n"},
        {"truncated points",
         "VERSION 2002.1.31\n0\nLAT/LON \tWGS84\tUTM\t31U\nGRILLE UTM\n31U\nWGS84\n 1\n 2\n"},
    };
    for (const auto& c : cases) {
        TScaler scaler;
        EXPECT_FALSE(ReadEtaCalibration(scaler, MakeFile(folder + "carte.eta", c.text))) << c.what;
    }
    TScaler scaler;
    EXPECT_FALSE(ReadEtaCalibration(scaler, MakeFile(folder + "alone.eta", "VERSION\n"))); // no picture
}

} // namespace
