// ".car" files: keys, values in kilometres with a decimal comma, defaults,
// and the files refused.
#include "calibration/car_file.h"
#include "calibration_file_test_support.h"
#include "calibration_test_support.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TempFolder;

// Feeds ReadCarCalibration short texts and checks the points it builds. The file gives only the
// edges of the map, so the reader needs the size of the picture with the same base name to tie
// those edges to pixels. A missing key falls back to a default, while a file without usable keys
// or a readable picture is refused and leaves the scaler uncalibrated.
class CarFileTest : public CalibrationTest {
protected:
    void SetUp() override {
        CalibrationTest::SetUp();
        folder = TempFolder();
    }
    std::string folder;
};

TEST_F(CarFileTest, EdgesBecomeThreeLambertPoints) {
    const std::string picture = MakePicture(folder + "carte.png", 500, 400);
    // The second text has no equals sign and a single key; the other edges take the defaults 0 and
    // 10000 km.
    const struct {
        const char* text;
        double xmin, xmax, ymin, ymax; // kilometres
    } cases[] = {
        {"Xmin=600\nXmax=612,5\nYmin=2200\nYmax=2210\n", 600, 612.5, 2200, 2210},
        {"Xmin 600\n", 600, 10000, 0, 10000},
        {"; comment\nYmax = 2210.25\nXmin=600\nXmax=610\nYmin=2200\n", 600, 610, 2200, 2210.25},
    };
    for (const auto& c : cases) {
        TScaler scaler;
        ASSERT_TRUE(ReadCarCalibration(scaler, MakeFile(folder + "carte.car", c.text))) << c.text;
        EXPECT_EQ(scaler.GridType(), GridLambertIIExt);
        EXPECT_EQ(scaler.picturePath, picture);
        const TCalPointList& p = scaler.fit.points;
        ASSERT_EQ(p.size(), 3u);
        // The points are the bottom left, bottom right and top left corners. Pixel y grows
        // downwards, so ymin goes with y 400 and ymax with y 0; 612,5 km becomes 612500 m.
        EXPECT_EQ(p[0].first.x, 0.0);
        EXPECT_EQ(p[0].first.y, 400.0);
        EXPECT_DOUBLE_EQ(p[0].second.x, c.xmin * 1000);
        EXPECT_DOUBLE_EQ(p[0].second.y, c.ymin * 1000);
        EXPECT_EQ(p[1].first.x, 500.0);
        EXPECT_DOUBLE_EQ(p[1].second.x, c.xmax * 1000);
        EXPECT_EQ(p[2].first.y, 0.0);
        EXPECT_DOUBLE_EQ(p[2].second.y, c.ymax * 1000);
    }
}

TEST_F(CarFileTest, RefusedFiles) {
    MakePicture(folder + "carte.png", 500, 400);
    MakeFile(folder + "broken.png", "not a picture");
    // A key must appear within the first four lines for the file to be accepted. Once one has,
    // later lines still count: the commented text in the test above has Ymin on its fifth line.
    const struct {
        const char* what;
        std::string name;
        std::string text;
    } cases[] = {
        {"no key at all", "carte.car", "Width=600\nHeight=800\n"},
        {"key only after four lines", "carte.car", "a\nb\nc\nd\nXmin=600\n"},
        {"picture size unreadable", "broken.car", "Xmin=600\nXmax=610\nYmin=2200\nYmax=2210\n"},
        {"no picture", "alone.car", "Xmin=600\nXmax=610\nYmin=2200\nYmax=2210\n"},
    };
    for (const auto& c : cases) {
        TScaler scaler;
        EXPECT_FALSE(ReadCarCalibration(scaler, MakeFile(folder + c.name, c.text))) << c.what;
        EXPECT_FALSE(scaler.IsCalibrated()) << c.what;
    }
}

} // namespace
