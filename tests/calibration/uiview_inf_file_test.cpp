// UI-View ".inf" files: the calibration-entry form and the corner form.
#include "calibration/uiview_inf_file.h"
#include "calibration_file_test_support.h"
#include "calibration_test_support.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using testing_support::TempFolder;

// Writes small ".inf" texts into a temporary folder and checks the calibration points that the two
// readers take from them. IsUiViewCalibrateForm tells the forms apart: numbered entries go to
// ReadUiViewInfCalibrate, two lines with corner positions to ReadUiViewInfCorners. The texts carry
// no picture name, so "carte.inf" is paired with the "carte.png" that SetUp creates beside it,
// while "alone.inf" has no such partner. The picture's 600 x 400 size matters as well, because it
// supplies the pixel positions that a text leaves out.
class UiViewInfTest : public CalibrationTest {
protected:
    void SetUp() override {
        CalibrationTest::SetUp();
        folder = TempFolder();
        picture = MakePicture(folder + "carte.png", 600, 400);
    }
    std::string folder;
    std::string picture;
};

TEST_F(UiViewInfTest, CalibrationEntries) {
    // Both prefixes, "Calibrate" and "Cal", may occur in one file. Without X and Y, points 1 to 3
    // fall on the bottom-left (0, 400), top-right (600, 0) and bottom-right (600, 400) corners.
    // When point 4 comes first, they stay at (0, 0) instead, so the order of entries matters.
    // Numbers such as 0, -3 and 2000000000 are skipped without spoiling the valid entries.
    const struct {
        const char* what;
        const char* text;
        std::vector<std::array<double, 4>> points; // pixel x, y, lon, lat
    } cases[] = {
        {"all values",
         "Calibrate1Lat=48.5\nCalibrate1Lon=2.0\nCalibrate1X=10\nCalibrate1Y=20\n"
         "Cal2Lat=48.5\nCal2Lon=2.5\nCal2X=590\nCal2Y=20\nCal3Lat=48.2\nCal3Lon=2.0\nCal3X=10\nCal3Y=380\n",
         {{10, 20, 2.0, 48.5}, {590, 20, 2.5, 48.5}, {10, 380, 2.0, 48.2}}},
        {"default corners",
         "Cal1Lat=48.2\nCal1Lon=2.0\nCal2Lat=48.5\nCal2Lon=2.5\nCal3Lat=48.2\nCal3Lon=2.5\n",
         {{0, 400, 2.0, 48.2}, {600, 0, 2.5, 48.5}, {600, 400, 2.5, 48.2}}},
        {"point 4 first",
         "Cal4X=300\nCal4Y=200\nCal4Lat=48.35\nCal4Lon=2.25\nCal1Lat=48.2\nCal1Lon=2.0\nCal2Lat=48."
         "5\nCal2Lon=2.5\n"
         "Cal3Lat=48.2\nCal3Lon=2.5\n",
         {{0, 0, 2.0, 48.2}, {0, 0, 2.5, 48.5}, {0, 0, 2.5, 48.2}, {300, 200, 2.25, 48.35}}},
        {"numbers beyond the cap ignored",
         "Cal1Lat=48.2\nCal1Lon=2.0\nCal2Lat=48.5\nCal2Lon=2.5\nCal2000000000Lat=1\nCal0Lat=1\nCal-3Lat=1\n",
         {{0, 400, 2.0, 48.2}, {600, 0, 2.5, 48.5}}},
    };
    for (const auto& c : cases) {
        // Each case reuses the name "carte.inf", since the base name is what links the text to the
        // picture.
        const std::string name = MakeFile(folder + "carte.inf", c.text);
        ASSERT_TRUE(IsUiViewCalibrateForm(name)) << c.what;
        TScaler scaler;
        ReadUiViewInfCalibrate(scaler, name);
        EXPECT_EQ(scaler.GridType(), GridLatLon) << c.what;
        EXPECT_EQ(scaler.picturePath, picture) << c.what;
        const TCalPointList& got = scaler.fit.points;
        // The list may hold more points than the case names; only the leading ones are compared.
        // ASSERT keeps the loop from indexing past the end.
        ASSERT_GE(got.size(), c.points.size()) << c.what;
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_EQ(got[i].first.x, c.points[i][0]) << c.what << " " << i;
            EXPECT_EQ(got[i].first.y, c.points[i][1]) << c.what << " " << i;
            EXPECT_DOUBLE_EQ(got[i].second.x, c.points[i][2]) << c.what << " " << i;
            EXPECT_DOUBLE_EQ(got[i].second.y, c.points[i][3]) << c.what << " " << i;
        }
    }
}

TEST_F(UiViewInfTest, CalibrationEntriesRefused) {
    TScaler scaler;
    // This file has its picture but no usable entry: one number is 0 and the other line has no
    // number at all. The next one has a valid number but no picture beside it.
    EXPECT_FALSE(ReadUiViewInfCalibrate(scaler, MakeFile(folder + "carte.inf", "Cal0Lat=48\nCalibrate\n")));
    EXPECT_FALSE(ReadUiViewInfCalibrate(scaler, MakeFile(folder + "alone.inf", "Cal1Lat=48\n")));
}

TEST_F(UiViewInfTest, CornerForm) {
    const struct {
        const char* what;
        const char* text;
        // Expected values in degrees, with south and west negative: 33.30.00S is -(33 + 30/60) =
        // -33.5 and 70.03.00W is -(70 + 3/60) = -70.05. The letters decide which value is the
        // latitude, so either order gives the same result.
        double lat1, lon1, lat2, lon2;
    } cases[] = {
        {"latitude first", "48.52.00N,2.17.00E\n48.49.00N,2.24.00E\n", 48 + 52 / 60.0, 2 + 17 / 60.0,
         48 + 49 / 60.0, 2 + 24 / 60.0},
        {"longitude first", "2.17.00E, 48.52.00N\n2.24.00E, 48.49.00N\n", 48 + 52 / 60.0, 2 + 17 / 60.0,
         48 + 49 / 60.0, 2 + 24 / 60.0},
        {"southern latitude first", "33.30.00S,70.15.00W\n33.36.00S,70.03.00W\n", -33.5, -70.25, -33.6,
         -70.05},
    };
    for (const auto& c : cases) {
        const std::string name = MakeFile(folder + "carte.inf", c.text);
        ASSERT_FALSE(IsUiViewCalibrateForm(name));
        TScaler scaler;
        ASSERT_TRUE(ReadUiViewInfCorners(scaler, name)) << c.what;
        EXPECT_EQ(scaler.GridType(), GridLatLon);
        const TCalPointList& p = scaler.fit.points;
        // Two positions in the file become four points, clockwise from the top left. Points 0 and
        // 2 are the given corners; 1 and 3 combine the latitude of one with the longitude of the
        // other.
        ASSERT_EQ(p.size(), 4u);
        EXPECT_EQ(p[0].first.x, 0);
        EXPECT_EQ(p[0].first.y, 0);
        EXPECT_EQ(p[2].first.x, 600);
        EXPECT_EQ(p[2].first.y, 400);
        EXPECT_NEAR(p[0].second.y, c.lat1, 1e-9) << c.what;
        EXPECT_NEAR(p[0].second.x, c.lon1, 1e-9) << c.what;
        EXPECT_NEAR(p[2].second.y, c.lat2, 1e-9) << c.what;
        EXPECT_NEAR(p[2].second.x, c.lon2, 1e-9) << c.what;
        EXPECT_NEAR(p[1].second.x, c.lon2, 1e-9) << c.what; // top-right: latitude 1, longitude 2
        EXPECT_NEAR(p[3].second.y, c.lat2, 1e-9) << c.what; // bottom-left: latitude 2, longitude 1
    }
}

TEST_F(UiViewInfTest, CornerFormRefused) {
    TScaler scaler;
    // The first line lacks the comma between its values, and the longitude in the second has one
    // dot instead of two.
    EXPECT_FALSE(ReadUiViewInfCorners(
        scaler, MakeFile(folder + "carte.inf", "48.52.00N 2.17.00E\n48.49.00N,2.24E\n")));
    // One corner alone does not fix the picture's extent, so a single line is refused.
    EXPECT_FALSE(ReadUiViewInfCorners(scaler, MakeFile(folder + "carte.inf", "48.52.00N,2.17.00E\n")));
    EXPECT_FALSE(ReadUiViewInfCorners(
        scaler, MakeFile(folder + "alone.inf", "48.52.00N,2.17.00E\n48.49.00N,2.24E\n")));
}

TEST(DotToDegreeSign, FirstDotOnly) {
    // Only the dot after the degrees is replaced; the second must survive as the decimal point of
    // the minutes. The text is changed in place and grows, as the degree sign takes two bytes in
    // UTF-8.
    std::string text = "51.30.00N";
    DotToDegreeSign(text);
    EXPECT_EQ(text, "51°30.00N");
    // A text without a dot must come back unchanged.
    text = "none";
    DotToDegreeSign(text);
    EXPECT_EQ(text, "none");
}

} // namespace
