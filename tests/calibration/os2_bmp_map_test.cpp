// A map picture stored as an OS/2 BMP (16-bit sizes in a 12-byte header): the
// readers that take a picture's size from its header, and the catalogue's
// outline built from it, see the same 48 x 32 pixels as for a PNG of that size.
#include "calibration/cal_file.h"
#include "calibration/map_catalogue.h"
#include "calibration_file_test_support.h"
#include "calibration_test_support.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testing_support::TempFolder;

const std::string Os2Bmp = std::string(TERVOLEN_TEST_DATA) + "/../foundation/os2_map.bmp";

class Os2BmpMapTest : public CalibrationTest {
protected:
    void SetUp() override {
        CalibrationTest::SetUp();
        bmpFolder = TempFolder();
        pngFolder = TempFolder();
        ASSERT_TRUE(
            QFile::copy(QString::fromStdString(Os2Bmp), QString::fromStdString(bmpFolder + "carte.bmp")));
        MakePicture(pngFolder + "carte.png", 48, 32);
    }
    std::string bmpFolder;
    std::string pngFolder;
};

} // namespace

TEST_F(Os2BmpMapTest, CalFileCornersAreThePictureCorners) {
    const std::string line = "carte;x;1.5;800;600;600;2200;600;2204;605;2200;605;2204\n";
    TScaler bmp, png;
    ASSERT_TRUE(ReadCalFile(bmp, MakeFile(bmpFolder + "carte.cal", line)));
    ASSERT_TRUE(ReadCalFile(png, MakeFile(pngFolder + "carte.cal", line)));
    ASSERT_EQ(bmp.fit.points.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bmp.fit.points[i].first.x, png.fit.points[i].first.x) << i;
        EXPECT_EQ(bmp.fit.points[i].first.y, png.fit.points[i].first.y) << i;
    }
    EXPECT_EQ(bmp.fit.points[3].first.x, 48);
    EXPECT_EQ(bmp.fit.points[0].first.y, 32);
}

TEST_F(Os2BmpMapTest, CatalogueOutlineAndPrecisionComeFromTheSixteenBitSize) {
    const std::string text = "Xmin=600\nXmax=610\nYmin=2200\nYmax=2208\n";
    TMapArchive bmpArchive(bmpFolder + "maps.dat");
    TMapArchive pngArchive(pngFolder + "maps.dat");
    const TMapInfo* bmp = bmpArchive.AddMap(MakeFile(bmpFolder + "carte.car", text));
    const TMapInfo* png = pngArchive.AddMap(MakeFile(pngFolder + "carte.car", text));
    ASSERT_NE(bmp, nullptr);
    ASSERT_NE(png, nullptr);
    EXPECT_DOUBLE_EQ(bmp->precision, png->precision);
    ASSERT_EQ(bmp->outline.size(), png->outline.size());
    for (std::size_t i = 0; i < bmp->outline.size(); ++i) {
        EXPECT_DOUBLE_EQ(bmp->outline[i].first, png->outline[i].first) << i;
        EXPECT_DOUBLE_EQ(bmp->outline[i].second, png->outline[i].second) << i;
    }
    // 10 km over 48 pixels and 8 km over 32.
    EXPECT_NEAR(bmp->precision, std::hypot(10000.0 / 48, 8000.0 / 32), 0.01);
}
