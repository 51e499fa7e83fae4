// ".cal" files: the pByo corner line and TTQV key files.
#include "calibration/cal_file.h"
#include "calibration_file_test_support.h"
#include "calibration_test_support.h"
#include "foundation/c_format.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TempFolder;

class CalFileTest : public CalibrationTest {
protected:
    void SetUp() override {
        CalibrationTest::SetUp();
        folder = TempFolder();
    }
    std::string folder;
};

TEST_F(CalFileTest, PbyoUsesThePictureSizeAndTheCornerOrder) {
    const std::string picture = MakePicture(folder + "carte.png", 500, 400);
    // The file says 800 x 600; the picture is 500 x 400.
    const std::string name =
        MakeFile(folder + "carte.cal", "carte;x;1.5;800;600;600;2200;600;2204;605;2200;605;2204\n");
    TScaler scaler;
    ASSERT_TRUE(ReadCalFile(scaler, name));
    EXPECT_EQ(scaler.GridType(), GridLambertIIExt);
    EXPECT_EQ(scaler.picturePath, picture);
    const TCalPointList& p = scaler.fit.points;
    ASSERT_EQ(p.size(), 4u);
    const double expected[4][4] = {{0, 400, 600000, 2200000},
                                   {0, 0, 600000, 2204000},
                                   {500, 400, 605000, 2200000},
                                   {500, 0, 605000, 2204000}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p[i].first.x, expected[i][0]) << i;
        EXPECT_EQ(p[i].first.y, expected[i][1]) << i;
        EXPECT_DOUBLE_EQ(p[i].second.x, expected[i][2]) << i;
        EXPECT_DOUBLE_EQ(p[i].second.y, expected[i][3]) << i;
    }
}

TEST_F(CalFileTest, PbyoRefusals) {
    MakePicture(folder + "carte.png", 500, 400);
    MakeFile(folder + "broken.png", "not a picture");
    const struct {
        const char* what;
        const char* name;
        const char* text;
    } cases[] = {
        {"one semicolon", "carte.cal", "carte 1.5;800;600\n"},
        {"ten values", "carte.cal", "carte;x;1.5;800;600;600;2200;600;2204;605;2200;605\n"},
        {"unreadable picture", "broken.cal", "carte;x;1.5;800;600;600;2200;600;2204;605;2200;605;2204\n"},
        {"no picture", "alone.cal", "carte;x;1.5;800;600;600;2200;600;2204;605;2200;605;2204\n"},
    };
    for (const auto& c : cases) {
        TScaler scaler;
        EXPECT_FALSE(ReadCalFile(scaler, MakeFile(folder + c.name, c.text))) << c.what;
    }
}

// A TTQV file with the given point lines.
std::string Ttqv(const std::string& fname, const std::string& more) {
    return "; Calibration File for QV Map\n; generated\n" + fname +
           "PROJ_MODE = String = proj\n"
           "Datum1 = String = WGS 84# 6378137# 298.257223563# 0# 0# 0#\n" +
           more;
}

TEST_F(CalFileTest, TtqvPointsWithUpperCaseKeysAndZeroPointDropped) {
    const std::string picture = MakePicture(folder + "images/qv.png", 800, 600);
    std::string points;
    const double values[5][4] = {
        {0, 0, 48.5, 2.0}, {800, 0, 48.5, 2.2}, {0, 600, 48.4, 2.0}, {800, 600, 48.4, 2.2}, {10, 10, 0, 0}};
    for (int n = 1; n <= 5; ++n) {
        const double* v = values[n - 1];
        points += qorUtil::FormatC("C%d_X = Integer = %g\nc%d_y = Integer = %g\nc%d_LAT = Float = %g\n"
                                   "c%d_lon = Float = %g\n",
                                   n, v[0], n, v[1], n, v[2], n, v[3]);
    }
    TScaler scaler;
    ASSERT_TRUE(
        ReadCalFile(scaler, MakeFile(folder + "qv.cal", Ttqv("FNAME = String = images\\qv.jpg\n", points))));
    EXPECT_EQ(scaler.picturePath, picture);
    EXPECT_EQ(scaler.GridType(), GridLatLon);
    EXPECT_EQ(scaler.datum, DatumWGS84);
    ASSERT_EQ(scaler.fit.points.size(), 4u);
    EXPECT_DOUBLE_EQ(scaler.fit.points[3].first.x, 800);
    EXPECT_DOUBLE_EQ(scaler.fit.points[3].second.y, 48.4);
    EXPECT_DOUBLE_EQ(scaler.fit.points[1].second.x, 2.2);
}

TEST_F(CalFileTest, TtqvUtmZoneCountsOnlyInUtmMode) {
    MakePicture(folder + "qv.png", 800, 600);
    const std::string points = "c1_x = i = 0\nc1_y = i = 0\nc1_lat = f = 5000000\nc1_lon = f = 400000\n"
                               "c2_x = i = 800\nc2_y = i = 600\nc2_lat = f = 4994000\nc2_lon = f = 408000\n";
    TScaler utm;
    ASSERT_TRUE(
        ReadCalFile(utm, MakeFile(folder + "a.cal", "; qv map\nfname = s = qv.png\nproj_mode = s = utm\n"
                                                    "utm_zone = i = 32\n" +
                                                        points)));
    EXPECT_EQ(utm.GridType(), GridUTM);
    EXPECT_EQ(utm.zone, 32);
    // Once the mode is latitude/longitude the zone line is passed over.
    TScaler proj;
    const std::string degrees = "c1_x = i = 0\nc1_y = i = 0\nc1_lat = f = 48.5\nc1_lon = f = 2\n"
                                "c2_x = i = 800\nc2_y = i = 600\nc2_lat = f = 48.4\nc2_lon = f = 2.2\n";
    ASSERT_TRUE(
        ReadCalFile(proj, MakeFile(folder + "b.cal", "; qv map\nfname = s = qv.png\nproj_mode = s = proj\n"
                                                     "utm_zone = i = 12\n" +
                                                         degrees)));
    EXPECT_EQ(proj.GridType(), GridLatLon);
    EXPECT_NE(proj.zone, 12);
}

TEST_F(CalFileTest, TtqvRefusals) {
    MakePicture(folder + "qv.png", 800, 600);
    const std::string two = "c1_x = i = 0\nc1_y = i = 0\nc1_lat = f = 48.5\nc1_lon = f = 2\n"
                            "c2_x = i = 800\nc2_y = i = 600\nc2_lat = f = 48.4\nc2_lon = f = 2.2\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"missing picture", Ttqv("fname = s = absent.jpg\n", two)},
        {"line of two fields", Ttqv("fname = s = qv.png\n", two + "c3_x = 5\n")},
        {"one point", Ttqv("fname = s = qv.png\n", "c1_x = i = 0\nc1_y = i = 0\nc1_lat = f = 48.5\n")},
        {"point 17", Ttqv("fname = s = qv.png\n", "c1_lat = f = 48.5\nc1_lon = f = 2\nc17_lat = f = 48\n"
                                                  "c17_lon = f = 2\n")},
    };
    for (const auto& c : cases) {
        TScaler scaler;
        EXPECT_FALSE(ReadCalFile(scaler, MakeFile(folder + "qv.cal", c.text))) << c.what;
    }
}

} // namespace
