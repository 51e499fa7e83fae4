// Damaged JPEG and GIF maps are refused with the decoder's own word on the
// damage, and a file too small for the picture it declares is refused before
// the picture is allocated; whole pictures, the flattest real ones included,
// load as Qt's decoders read them.
#include "foundation/picture_file.h"

#include "peers.h"
#include "picture_memory.h"
#include "recording_ui.h"
#include "restart_jpeg.h"
#include "tiff_picture_support.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tiff_test;
using picture_test::PeakMemory;
using picture_test::RestartMarkedJpeg;
using picture_test::RestartMarkers;
using picture_test::ScopedPictureLimit;
using testing_support::ReadBytes;
using testing_support::RunPeer;
using testing_support::ScopedRecordingUi;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

std::string DamagedPrefix(const std::string& path) {
    return "'" + path + "' is damaged (";
}

// A file made by ImageMagick from a picture of ours; false when it failed.
bool Convert(const std::string& source, const std::vector<std::string>& options, const std::string& target) {
    std::vector<std::string> args{source};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(target);
    return RunPeer("convert", args).exitCode == 0;
}

// The file's bytes with a big-endian or little-endian 16-bit number set at `at`.
void Put16(std::string& bytes, std::size_t at, int value, bool bigEndian) {
    bytes[at + (bigEndian ? 0 : 1)] = static_cast<char>(value >> 8);
    bytes[at + (bigEndian ? 1 : 0)] = static_cast<char>(value & 0xFF);
}

std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace

// A JPEG cut and given back its end marker, and JPEGs and GIFs with a block of
// zeros in the middle of their coded data: libjpeg and giflib say so, and the
// load gives no picture but their words.
TEST(PictureDamage, CorruptJpegAndGifDataIsSaidNotShown) {
    REQUIRE_PEER("convert");
    REQUIRE_PEER("cjpeg");
    const std::string dir = TempFolder();
    const std::string source = dir + "source.png";
    ASSERT_TRUE(SavePictureFile(NoisePicture(400, 300), source, platform::TNameOrigin::User));
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* damage;  // how the whole file is damaged
        const char* said;    // what the decoder says, in part
        int restartRows = 0; // made by cjpeg with a restart marker every so many rows of MCUs
    };
    const Case cases[] = {
        {"cut.jpg", {}, "cut", "Corrupt JPEG data"},
        {"cut-progressive.jpg", {"-interlace", "JPEG"}, "cut", "Corrupt JPEG data"},
        {"zeros.jpg", {}, "zeros", "Corrupt JPEG data"},
        {"zeros-progressive.jpg", {"-interlace", "JPEG"}, "zeros", "Corrupt JPEG data"},
        {"zeros-restarts.jpg", {}, "zeros", "Corrupt JPEG data", 2},
        {"zeros-grey.jpg", {"-colorspace", "Gray"}, "zeros", "Corrupt JPEG data"},
        {"zeros.gif", {}, "zeros", "Image is defective"},
        {"zeros-interlaced.gif", {"-interlace", "GIF"}, "zeros", "Image is defective"},
    };
    ScopedRecordingUi ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + c.name;
        if (c.restartRows > 0) {
            // 19 rows of MCUs: a marker after every second one.
            ASSERT_EQ(RestartMarkers(RestartMarkedJpeg(NoisePicture(400, 300), path, c.restartRows)), 9);
        } else {
            ASSERT_TRUE(Convert(source, c.options, path));
        }
        ASSERT_TRUE(LoadPictureFile(path)) << "whole, it loads";
        std::string bytes = ReadBytes(path);
        if (std::string(c.damage) == "cut")
            bytes = bytes.substr(0, bytes.size() * 3 / 5) + "\xFF\xD9";
        else
            bytes.replace(bytes.size() / 2, 600, std::string(600, '\0'));
        WriteBytes(path, bytes);
        const platform::TResult<QImage> loaded = LoadPictureFile(path);
        ASSERT_FALSE(loaded);
        EXPECT_FALSE(loaded.Outcome().WasCancelled());
        EXPECT_EQ(loaded.Message().rfind(DamagedPrefix(path), 0), 0u) << loaded.Message();
        EXPECT_NE(loaded.Message().find(c.said), std::string::npos) << loaded.Message();
        EXPECT_NE(loaded.Message().find("and the picture is not shown."), std::string::npos)
            << loaded.Message();
    }
    EXPECT_TRUE(ui->messages.empty()) << "the caller shows the message, once";
}

// A JPEG with a restart marker after every row of MCUs, 6 bytes of its coded
// data corrupted at one place after another: where libjpeg finds the damage
// (mostly as stray bytes before the next restart marker, which it skips before
// going on with the next interval), the load is refused with its words; where
// the corrupt bytes still decode without a word, the picture is ImageMagick's.
TEST(PictureDamage, CorruptDataInARestartIntervalIsRefused) {
    REQUIRE_PEER("convert");
    REQUIRE_PEER("cjpeg");
    const std::string dir = TempFolder();
    const std::string path = dir + "restarts.jpg";
    const std::string whole = RestartMarkedJpeg(NoisePicture(400, 300), path, 1);
    // 19 rows of MCUs, 18 markers between them.
    ASSERT_EQ(RestartMarkers(whole), 18);
    ASSERT_TRUE(LoadPictureFile(path));
    const std::size_t data = whole.find("\xFF\xDA") + 2 + 12; // after the scan header of three components
    std::size_t lastRestart = 0;
    for (std::size_t at = data; at + 1 < whole.size(); ++at)
        if (whole[at] == '\xFF' && (whole[at + 1] & 0xF8) == 0xD0) lastRestart = at;
    ASSERT_GT(lastRestart, data);
    int refused = 0;
    int beforeRestart = 0;
    constexpr int places = 60;
    for (int k = 0; k < places; ++k) {
        // Inside the intervals that a restart marker ends, not in the last one.
        const std::size_t at = data + (lastRestart - 8 - data) * k / places;
        SCOPED_TRACE(at);
        std::string bytes = whole;
        for (std::size_t i = at; i < at + 6; ++i)
            bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
        const std::string corrupt = dir + "corrupt.jpg";
        WriteBytes(corrupt, bytes);
        const auto magick = RunPeer("convert", {corrupt, "-depth", "8", "ppm:-"});
        const platform::TResult<QImage> loaded = LoadPictureFile(corrupt);
        if (magick.err.find("Corrupt JPEG data") == std::string::npos) {
            ASSERT_TRUE(loaded) << loaded.Message();
            const QImage pixels = QImage::fromData(
                QByteArray(magick.out.data(), static_cast<qsizetype>(magick.out.size())), "PPM");
            EXPECT_TRUE(SamePixels(pixels, loaded.Value().convertToFormat(QImage::Format_RGB32)));
            continue;
        }
        const std::size_t stray = magick.err.find("extraneous bytes before marker 0xd");
        if (stray != std::string::npos && magick.err[stray + 34] >= '0' && magick.err[stray + 34] <= '7')
            ++beforeRestart;
        ASSERT_FALSE(loaded) << magick.err;
        EXPECT_FALSE(loaded.Outcome().WasCancelled());
        EXPECT_EQ(loaded.Message().rfind(DamagedPrefix(corrupt) + "Corrupt JPEG data", 0), 0u)
            << loaded.Message();
        ++refused;
    }
    // Most places are found corrupt, many by the stray bytes before a restart marker.
    EXPECT_GE(refused, places / 2);
    EXPECT_GE(beforeRestart, places / 3) << refused << " refused";
}

// Small files whose headers claim huge pictures, with no memory limit in the
// way: each refused from its size before the picture is allocated, for the
// size it declares.
TEST(PictureDamage, AFileTooSmallForItsPictureIsRefusedBeforeAllocating) {
    const ScopedPictureLimit limit(1 << 20);
    const std::string dir = TempFolder();
    ASSERT_TRUE(SavePictureFile(GreyPicture(64, 48), dir + "small.jpg", platform::TNameOrigin::User));
    ASSERT_TRUE(SavePictureFile(FewColoursPicture(64, 48), dir + "small.gif", platform::TNameOrigin::User));
    ASSERT_TRUE(SavePictureFile(NoisePicture(64, 48), dir + "small.png", platform::TNameOrigin::User));
    ASSERT_TRUE(SavePictureFile(NoisePicture(64, 48), dir + "small.bmp", platform::TNameOrigin::User));

    // The JPEG's frame header: its height and width after the marker, length and precision.
    std::string jpeg = ReadBytes(dir + "small.jpg");
    std::size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    Put16(jpeg, sof + 5, 20000, true);
    Put16(jpeg, sof + 7, 20000, true);
    // The GIF's screen and its image descriptor.
    std::string gif = ReadBytes(dir + "small.gif");
    const std::size_t image = gif.find('\x2C', 13);
    ASSERT_NE(image, std::string::npos);
    for (const std::size_t at : {std::size_t{6}, image + 5}) {
        Put16(gif, at, 20000, false);
        Put16(gif, at + 2, 20000, false);
    }
    // The PNG's header chunk, with its checksum made again.
    std::string png = ReadBytes(dir + "small.png");
    Put16(png, 16 + 2, 20000, true);
    Put16(png, 20 + 2, 20000, true);
    const std::uint32_t crc = Crc32(png.substr(12, 17));
    for (int k = 0; k < 4; ++k)
        png[29 + k] = static_cast<char>(crc >> (24 - 8 * k));
    // The BMP's information header.
    std::string bmp = ReadBytes(dir + "small.bmp");
    Put16(bmp, 18, 20000, false);
    Put16(bmp, 22, 20000, false);

    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    const std::string tooSmall =
        "' is damaged: it is too small to hold the picture of 20000 x 20000 pixels that it "
        "declares, and the picture is not shown.";
    const Case cases[] = {
        {"claim.jpg", jpeg, "'" + dir + "claim.jpg" + tooSmall},
        {"claim.gif", gif, "'" + dir + "claim.gif" + tooSmall},
        {"claim.png", png, "'" + dir + "claim.png" + tooSmall},
        {"claim.bmp", bmp,
         "'" + dir +
             "claim.bmp' is damaged: the file ends before the whole picture is stored, and the picture is "
             "not "
             "shown."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), 20000u);
        WriteBytes(dir + c.name, c.bytes);
        int width = 0, height = 0;
        GetPictureSize(dir + c.name, width, height);
        EXPECT_EQ(width, 20000);
        EXPECT_EQ(height, 20000);
        const PeakMemory peak;
        const platform::TResult<QImage> loaded = LoadPictureFile(dir + c.name);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.Message(), c.message);
        if (peak.Valid()) {
            EXPECT_LT(peak.RiseKb(), 32 * 1024) << "nothing of the 400 MB picture is allocated";
        }
    }
}

// The most compressible real pictures, one colour over a large map as
// ImageMagick writes them, still load: the floors leave room for them.
TEST(PictureDamage, FlatPicturesOfImageMagickStillLoad) {
    REQUIRE_PEER("convert");
    const std::string dir = TempFolder();
    struct Case {
        const char* name;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"flat.jpg", {"-define", "jpeg:optimize-coding=true"}},
        {"grey-progressive.jpg",
         {"-colorspace", "Gray", "-interlace", "JPEG", "-define", "jpeg:optimize-coding=true"}},
        {"flat-444.jpg", {"-sampling-factor", "1x1", "-define", "jpeg:optimize-coding=true"}},
        {"flat.gif", {}},
        {"flat.png", {"-define", "png:compression-level=9"}},
        {"grey.png", {"-colorspace", "Gray", "-define", "png:compression-level=9"}},
        {"mono.png", {"-monochrome"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"-size", "4000x3000", "xc:#4080c0"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(dir + c.name);
        ASSERT_EQ(RunPeer("convert", args, {}, 300000).exitCode, 0);
        const platform::TResult<QImage> loaded = LoadPictureFile(dir + c.name);
        ASSERT_TRUE(loaded) << loaded.Message() << " (" << ReadBytes(dir + c.name).size() << " bytes)";
        EXPECT_EQ(loaded.Value().size(), QSize(4000, 3000));
    }
}

// JPEGs and GIFs of the layouts ImageMagick writes give the pixels Qt's own
// decoders give: baseline, progressive, grey and CMYK JPEGs; interlaced,
// transparent, locally coloured and offset GIFs.
TEST(PictureDamage, WholePicturesGiveTheirPixels) {
    REQUIRE_PEER("convert");
    const std::string dir = TempFolder();
    const std::string source = dir + "source.png";
    ASSERT_TRUE(SavePictureFile(ColourPicture(97, 61), source, platform::TNameOrigin::User));
    struct Case {
        const char* name;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"baseline.jpg", {}},
        {"progressive.jpg", {"-interlace", "JPEG"}},
        {"grey.jpg", {"-colorspace", "Gray"}},
        {"cmyk.jpg", {"-colorspace", "CMYK"}},
        {"subsampled.jpg", {"-sampling-factor", "2x2"}},
        {"plain.gif", {}},
        {"interlaced.gif", {"-interlace", "GIF"}},
        {"transparent.gif", {"-transparent", "blue"}},
        {"offset.gif", {"-colors", "16", "-repage", "140x90+20+10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + c.name;
        ASSERT_TRUE(Convert(source, c.options, path));
        const platform::TResult<QImage> ours = LoadPictureFile(path);
        ASSERT_TRUE(ours) << ours.Message();
        QImageReader reader(QString::fromStdString(path));
        const QImage qt = reader.read();
        ASSERT_FALSE(qt.isNull()) << reader.errorString().toStdString();
        ASSERT_EQ(ours.Value().size(), qt.size());
        int differ = 0;
        for (int y = 0; y < qt.height(); ++y)
            for (int x = 0; x < qt.width(); ++x)
                differ += ours.Value().pixel(x, y) != qt.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differ, 0);
    }
}
