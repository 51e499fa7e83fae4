// A picture file cut at any byte before its picture ends is refused with the
// program's message and gives no picture: Qt's BMP decoder fills what is
// missing and calls the picture read, so the load walks the file's own
// structure to tell. A GIF cut after its picture's data, and a JPEG of one
// scan that lacks only its end marker, give the picture.
#include "foundation/picture_file.h"

#include "peers.h"
#include "recording_ui.h"
#include "restart_jpeg.h"
#include "tiff_picture_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tiff_test;
using picture_test::RestartMarkedJpeg;
using picture_test::RestartMarkers;
using testing_support::ReadBytes;
using testing_support::RunPeer;
using testing_support::ScopedRecordingUi;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

// Every cut of the whole file at path into cutPath, from its first byte to its
// last: none gives a picture but the whole one, and most say the file is cut.
// A cut after the picture's data is no damage: a GIF without the block that
// closes its picture's data, and a JPEG of one scan cut in its end marker, give
// the picture; a PNG cut in its end chunk (which Qt's reader takes) and a TIFF
// cut in the End of Information code and the zero byte that end its last strip
// may.
void ExpectEveryCutRefused(const std::string& path, const std::string& cutPath) {
    const std::string whole = ReadBytes(path);
    ASSERT_GT(whole.size(), 100u);
    QImage picture;
    {
        platform::TResult<QImage> loaded = LoadPictureFile(path);
        ASSERT_TRUE(loaded) << path << ": " << loaded.Message();
        picture = loaded.Value();
    }
    const bool gif = path.ends_with(".gif");
    ASSERT_TRUE(!gif || whole.ends_with(std::string("\0;", 2)));
    // A progressive JPEG (its frame marker C2) may end where a scan would begin.
    const bool oneScan = path.ends_with(".jpg") && whole.find("\xFF\xC2") == std::string::npos;
    ASSERT_TRUE(!path.ends_with(".jpg") || whole.ends_with("\xFF\xD9"));
    const std::size_t mustLoadFrom = gif || oneScan ? whole.size() - 2 : whole.size();
    const std::size_t mayLoadFrom = path.ends_with(".png")   ? whole.size() - 12
                                    : path.ends_with(".tif") ? whole.size() - 3
                                                             : mustLoadFrom;
    const std::string cutMessage =
        "'" + cutPath +
        "' is damaged: the file ends before the whole picture is stored, and the picture is not shown.";
    int loadedCut = 0;
    int saidCut = 0;
    for (std::size_t size = 1; size < whole.size(); ++size) {
        WriteBytes(cutPath, whole.substr(0, size));
        const platform::TResult<QImage> loaded = LoadPictureFile(cutPath);
        if (size >= mustLoadFrom) {
            EXPECT_TRUE(loaded) << path << " cut to " << size << ": " << loaded.Message();
        }
        if (loaded && size >= mayLoadFrom) {
            EXPECT_TRUE(SamePixels(picture, loaded.Value())) << path << " cut to " << size;
        } else if (loaded) {
            ++loadedCut;
            ADD_FAILURE() << path << " cut to " << size << " of " << whole.size() << " bytes loads";
        } else if (loaded.Message() == cutMessage) {
            ++saidCut;
        }
    }
    EXPECT_EQ(loadedCut, 0) << path;
    // The TIFF codec says its own message ("Picture reading failed!").
    if (!path.ends_with(".tif")) {
        EXPECT_GT(saidCut, static_cast<int>(whole.size()) * 3 / 4) << path;
    }
}

} // namespace

TEST(PictureCut, NoCutPictureFileLoadsAsAWholePicture) {
    const std::string dir = TempFolder();
    ScopedRecordingUi ui;
    const QImage picture = NoisePicture(32, 20);
    for (const char* name : {"map.jpg", "map.gif", "map.bmp", "map.png", "map.tif"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(SavePictureFile(picture, dir + name, platform::TNameOrigin::User));
        const std::string ext = std::string(name).substr(3); // ".jpg"
        ExpectEveryCutRefused(dir + name, dir + "cut" + ext);
    }
    EXPECT_TRUE(ui->messages.empty()) << "the caller shows the message, once";
}

// Layouts other writers make: progressive and restart-marked JPEG, interlaced GIF,
// RLE-coded, OS/2 and bit-field BMP, a JPEG with an EXIF thumbnail (a JPEG inside).
TEST(PictureCut, CutFilesOfImageMagickLayoutsAreRefused) {
    REQUIRE_PEER("convert");
    const std::string dir = TempFolder();
    const std::string source = dir + "source.png";
    ASSERT_TRUE(SavePictureFile(NoisePicture(32, 20), source, platform::TNameOrigin::User));
    struct Case {
        const char* name;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"progressive.jpg", {"-interlace", "JPEG", "jpg:"}},
        {"grey.jpg", {"-colorspace", "Gray", "jpg:"}},
        {"interlaced.gif", {"-interlace", "GIF", "gif:"}},
        {"rle.bmp", {"-colors", "16", "-compress", "RLE", "bmp3:"}},
        {"os2.bmp", {"bmp2:"}},
        {"alpha.bmp", {"-alpha", "on", "bmp:"}},
        {"palette.bmp", {"-colors", "200", "-type", "Palette", "bmp3:"}},
    };
    ScopedRecordingUi ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{source};
        args.insert(args.end(), c.options.begin(), c.options.end() - 1);
        args.push_back(c.options.back() + dir + c.name);
        const auto r = RunPeer("convert", args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string ext = std::string(c.name).substr(std::string(c.name).rfind('.'));
        ExpectEveryCutRefused(dir + c.name, dir + "cut" + ext);
    }
    // Restart markers, as libjpeg writes them: one between the two rows of MCUs.
    REQUIRE_PEER("cjpeg");
    const std::string restarts = RestartMarkedJpeg(NoisePicture(32, 20), dir + "restarts.jpg", 1);
    ASSERT_EQ(RestartMarkers(restarts), 1);
    ExpectEveryCutRefused(dir + "restarts.jpg", dir + "cut.jpg");
    EXPECT_TRUE(ui->messages.empty());
}

// Bytes after the end of a whole picture (a camera's trailer, a second frame) do
// not make it cut: only a file that ends too early is.
TEST(PictureCut, BytesAfterAWholePictureAreNoCut) {
    const std::string dir = TempFolder();
    const QImage picture = NoisePicture(60, 40);
    for (const char* name : {"tail.jpg", "tail.gif", "tail.bmp", "tail.png", "tail.tif"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(SavePictureFile(picture, dir + name, platform::TNameOrigin::User));
        WriteBytes(dir + name, ReadBytes(dir + name) + std::string(300, '\x5A'));
        const platform::TResult<QImage> loaded = LoadPictureFile(dir + name);
        ASSERT_TRUE(loaded) << loaded.Message();
        EXPECT_EQ(loaded.Value().size(), picture.size());
    }
}
