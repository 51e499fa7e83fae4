// A BMP with the 12-byte OS/2 information header, whose width and height are
// 16-bit: its size from the header and its picture.
#include "foundation/picture_file.h"

#include "peers.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>

using testing_support::ReadBytes;
using testing_support::RunPeer;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

const std::string Fixture = std::string(TERVOLEN_TEST_DATA) + "/os2_map.bmp";

} // namespace

TEST(Os2Bmp, SizeAndPictureComeFromTheSixteenBitHeader) {
    int width = 0, height = 0;
    GetPictureSize(Fixture, width, height);
    EXPECT_EQ(width, 48);
    EXPECT_EQ(height, 32);
    const platform::TResult<QImage> loaded = LoadPictureFile(Fixture);
    ASSERT_TRUE(loaded) << loaded.Message();
    ASSERT_EQ(loaded.Value().size(), QSize(48, 32));
    EXPECT_EQ(loaded.Value().pixel(0, 0) | 0xFF000000u, qRgb(255, 255, 255));
    EXPECT_EQ(loaded.Value().pixel(10, 10) | 0xFF000000u, qRgb(0x20, 0x80, 0xC0));
    EXPECT_EQ(loaded.Value().pixel(34, 16) | 0xFF000000u, qRgb(0xC0, 0x40, 0x20));

    // Cut inside its header: no size.
    const std::string cut = TempFolder() + "cut.bmp";
    WriteBytes(cut, ReadBytes(Fixture).substr(0, 20));
    GetPictureSize(cut, width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

// ImageMagick's OS/2 BMPs of other depths and sizes: the size we read is the one it reports.
TEST(Os2Bmp, SizesAgreeWithImageMagick) {
    REQUIRE_PEER("convert");
    REQUIRE_PEER("identify");
    const std::string dir = TempFolder();
    for (const char* size : {"1x1", "300x7", "2000x1500"}) {
        for (const char* colours : {"2", "16", "256", "full"}) {
            SCOPED_TRACE(std::string(size) + " " + colours);
            const std::string path = dir + "os2.bmp";
            std::vector<std::string> args{"-size", size, "gradient:red-blue"};
            if (std::string(colours) != "full") args.insert(args.end(), {"-colors", colours});
            args.insert(args.end(), {"-define", "bmp:format=bmp2", path});
            ASSERT_EQ(RunPeer("convert", args).exitCode, 0);
            const auto id = RunPeer("identify", {"-format", "%w %h", path});
            int width = 0, height = 0;
            GetPictureSize(path, width, height);
            EXPECT_EQ(std::to_string(width) + " " + std::to_string(height), id.out);
            const platform::TResult<QImage> loaded = LoadPictureFile(path);
            ASSERT_TRUE(loaded) << loaded.Message();
            EXPECT_EQ(loaded.Value().size(), QSize(width, height));
        }
    }
}
