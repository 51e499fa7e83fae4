// A picture file is refused only when what it holds of the picture is missing:
// a decoder's warning on a picture it decoded whole, padding after the data and
// a file that ends after the picture shown leave the picture, pixel for pixel
// as ImageMagick decodes it; data that are missing or corrupt inside the
// picture shown are refused with the program's message.
#include "foundation/picture_file.h"

#include "peers.h"
#include "restart_jpeg.h"
#include "tiff_picture_support.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tiff_test;
using picture_test::RestartMarkedJpeg;
using picture_test::RestartMarkers;
using testing_support::ReadBytes;
using testing_support::RunPeer;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

// The first picture of the file as ImageMagick decodes it; null when it cannot.
QImage MagickPixels(const std::string& path, std::string* warnings = nullptr) {
    const auto r = RunPeer("convert", {path + "[0]", "-depth", "8", "ppm:-"});
    if (warnings != nullptr) *warnings = r.err;
    if (r.exitCode != 0) return {};
    return QImage::fromData(QByteArray(r.out.data(), static_cast<qsizetype>(r.out.size())), "PPM");
}

// A file that ImageMagick made from a noise picture of ours.
std::string MadeByMagick(const std::string& dir, const std::string& name,
                         const std::vector<std::string>& options,
                         const std::vector<std::string>& inputs = {}) {
    std::vector<std::string> args;
    if (inputs.empty()) {
        const std::string source = dir + "source.png";
        if (!SavePictureFile(NoisePicture(61, 37), source, platform::TNameOrigin::User)) return {};
        args.push_back(source);
    } else {
        args = inputs;
    }
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(dir + name);
    return RunPeer("convert", args).exitCode == 0 ? ReadBytes(dir + name) : std::string();
}

// Two frames, noise then colours, made by ImageMagick as dir + "animated.gif".
std::string AnimatedGif(const std::string& dir) {
    if (!SavePictureFile(NoisePicture(61, 37), dir + "one.png", platform::TNameOrigin::User) ||
        !SavePictureFile(ColourPicture(61, 37), dir + "two.png", platform::TNameOrigin::User))
        return {};
    return MadeByMagick(dir, "animated.gif", {"-delay", "20"}, {dir + "one.png", dir + "two.png"});
}

// Our load of the file gives ImageMagick's pixels.
void ExpectMagicksPixels(const std::string& path, const QImage& magick) {
    const platform::TResult<QImage> ours = LoadPictureFile(path);
    ASSERT_TRUE(ours) << ours.Message();
    EXPECT_TRUE(SamePixels(magick, ours.Value()));
}

std::string Cut(const std::string& path) {
    return "'" + path +
           "' is damaged: the file ends before the whole picture is stored, and the picture is not shown.";
}

// Where the coded data of the n-th image of a GIF end: just after the block of
// no bytes that closes them.
std::size_t GifImageEnd(const std::string& gif, int n) {
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(gif[at]); };
    std::size_t at = 13;
    if (byte(10) & 0x80) at += 3u << ((byte(10) & 7) + 1);
    for (int image = 0; at < gif.size();) {
        if (byte(at) == 0x21) { // an extension: label, then blocks
            at += 2;
            while (at < gif.size() && byte(at) != 0)
                at += byte(at) + 1u;
            ++at;
        } else if (byte(at) == 0x2C) {
            const std::uint8_t flags = byte(at + 9);
            at += 10;
            if (flags & 0x80) at += 3u << ((flags & 7) + 1);
            ++at; // the LZW code size
            while (at < gif.size() && byte(at) != 0)
                at += byte(at) + 1u;
            ++at;
            if (++image == n) return at;
        } else {
            break;
        }
    }
    return std::string::npos;
}

} // namespace

// Stray bytes before a marker of the header or before the end marker, as
// cameras and scanners leave them, and a JPEG of one scan without its end
// marker: libjpeg decodes the picture whole with a warning, and the picture is
// the one ImageMagick decodes, which warns the same.
TEST(PictureWholeFiles, JpegWithStrayBytesOrWithoutItsEndLoadsAsImageMagickDecodesIt) {
    REQUIRE_PEER("convert");
    REQUIRE_PEER("cjpeg");
    const std::string dir = TempFolder();
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::size_t beforeTables; // stray bytes before the first quantisation table
        std::size_t beforeEnd;    // stray bytes before the end marker
        std::size_t endCut;       // bytes of the end marker cut off
        const char* warning;      // ImageMagick's, in part
        int restartRows = 0;      // made by cjpeg with a restart marker every so many rows of MCUs
    };
    const char* stray = "extraneous bytes before marker";
    const char* early = "Premature end of JPEG file";
    const Case cases[] = {
        {"tables.jpg", {}, 2, 0, 0, stray},
        {"end.jpg", {}, 0, 10, 0, stray},
        {"both.jpg", {}, 2, 10, 0, stray},
        {"progressive.jpg", {"-interlace", "JPEG"}, 2, 10, 0, stray},
        {"grey.jpg", {"-colorspace", "Gray"}, 2, 10, 0, stray},
        {"restarts.jpg", {}, 2, 10, 0, stray, 1},
        {"no-end.jpg", {}, 0, 0, 2, early},
        {"half-end.jpg", {}, 0, 0, 1, early},
        {"no-end-restarts.jpg", {}, 0, 0, 2, early, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = c.restartRows > 0
                                ? RestartMarkedJpeg(NoisePicture(61, 37), dir + c.name, c.restartRows)
                                : MadeByMagick(dir, c.name, c.options);
        ASSERT_FALSE(bytes.empty());
        // Three rows of MCUs: two restart markers between them, or none.
        ASSERT_EQ(RestartMarkers(bytes), c.restartRows > 0 ? 2 : 0);
        const std::size_t tables = bytes.find("\xFF\xDB");
        const std::size_t end = bytes.rfind("\xFF\xD9");
        ASSERT_NE(tables, std::string::npos);
        ASSERT_EQ(end, bytes.size() - 2);
        bytes.resize(bytes.size() - c.endCut);
        bytes.insert(end, std::string(c.beforeEnd, '\0'));
        bytes.insert(tables, std::string(c.beforeTables, '\x55'));
        const std::string path = dir + "stray-" + c.name;
        WriteBytes(path, bytes);
        std::string warned;
        const QImage magick = MagickPixels(path, &warned);
        ASSERT_FALSE(magick.isNull()) << warned;
        EXPECT_NE(warned.find(c.warning), std::string::npos) << warned;
        ExpectMagicksPixels(path, magick);
    }
}

// A GIF whose file ends after its first picture, the only one shown: without
// its trailer or the block that closes the picture's data, cut inside a later
// frame or just before it, or padded where its trailer would be. Each gives the
// first picture as ImageMagick decodes it.
TEST(PictureWholeFiles, GifEndingAfterThePictureShownGivesIt) {
    REQUIRE_PEER("convert");
    const std::string dir = TempFolder();
    const std::string plain = MadeByMagick(dir, "plain.gif", {});
    const std::string interlaced = MadeByMagick(dir, "interlaced.gif", {"-interlace", "GIF"});
    const std::string animated = AnimatedGif(dir);
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(interlaced.empty());
    ASSERT_FALSE(animated.empty());
    const std::size_t firstEnd = GifImageEnd(animated, 1);
    const std::size_t secondEnd = GifImageEnd(animated, 2);
    ASSERT_NE(secondEnd, std::string::npos);
    ASSERT_EQ(plain.back(), ';');
    ASSERT_EQ(animated.size(), secondEnd + 1);
    struct Case {
        const char* name;
        std::string bytes;
        const char* whole; // the file it was made from
    };
    const Case cases[] = {
        {"no-trailer.gif", plain.substr(0, plain.size() - 1), "plain.gif"},
        {"no-closing-block.gif", plain.substr(0, plain.size() - 2), "plain.gif"},
        {"interlaced-no-trailer.gif", interlaced.substr(0, interlaced.size() - 1), "interlaced.gif"},
        {"second-frame-cut.gif", animated.substr(0, (firstEnd + secondEnd) / 2), "animated.gif"},
        {"second-frame-cut-early.gif", animated.substr(0, firstEnd + 12), "animated.gif"},
        {"after-first-frame.gif", animated.substr(0, firstEnd), "animated.gif"},
        {"nul-padding.gif", plain.substr(0, plain.size() - 1) + std::string(512, '\0'), "plain.gif"},
        {"ctrl-z-padding.gif", plain.substr(0, plain.size() - 1) + "\x1A", "plain.gif"},
        {"blank-padding.gif", plain.substr(0, plain.size() - 1) + "\r\n", "plain.gif"},
        {"padding-after-trailer.gif", plain + std::string(100, '\0'), "plain.gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + c.name;
        WriteBytes(path, c.bytes);
        const QImage magick = MagickPixels(path);
        ASSERT_FALSE(magick.isNull());
        // ImageMagick shows of it what it shows of the whole file.
        ASSERT_TRUE(SamePixels(MagickPixels(dir + c.whole), magick));
        ExpectMagicksPixels(path, magick);
    }
}

// Where the rules do not reach: a GIF cut anywhere inside the data of the
// picture shown, a PNG failing its checksum or with corrupt coded data, a PNG
// cut, and a BMP that Qt's reader refuses are refused with the program's
// message, and ImageMagick finds them damaged too.
TEST(PictureWholeFiles, DataMissingFromThePictureShownIsRefusedWithTheProgramsMessage) {
    REQUIRE_PEER("convert");
    const std::string dir = TempFolder();
    const std::string animated = AnimatedGif(dir);
    ASSERT_FALSE(animated.empty());
    const std::size_t firstEnd = GifImageEnd(animated, 1);
    ASSERT_NE(firstEnd, std::string::npos);
    // Every cut from the screen descriptor's end to the last byte of the first
    // picture's data, before the block that closes them.
    for (std::size_t size = 13; size < firstEnd - 1; ++size) {
        const std::string path = dir + "cut.gif";
        WriteBytes(path, animated.substr(0, size));
        const platform::TResult<QImage> ours = LoadPictureFile(path);
        ASSERT_FALSE(ours) << "cut to " << size;
        EXPECT_EQ(ours.Message(), Cut(path)) << "cut to " << size;
    }

    const std::string png = MadeByMagick(dir, "whole.png", {});
    const std::size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // The chunk's checksum, and a byte of its coded data.
    const auto idatLength = static_cast<std::size_t>(static_cast<std::uint8_t>(png[idat - 2]) << 8 |
                                                     static_cast<std::uint8_t>(png[idat - 1]));
    ASSERT_EQ(png.compare(idat - 4, 2, std::string(2, '\0')), 0);
    std::string crc = png;
    crc[idat + 4 + idatLength] = static_cast<char>(crc[idat + 4 + idatLength] ^ 0x5A);
    std::string coded = png;
    coded[idat + 40] = static_cast<char>(coded[idat + 40] ^ 0x5A);
    const std::string progressive = MadeByMagick(dir, "progressive.jpg", {"-interlace", "JPEG"});
    ASSERT_FALSE(progressive.empty());
    std::string bmp = MadeByMagick(dir, "whole.bmp", {});
    ASSERT_GT(bmp.size(), 30u);
    bmp[28] = 7; // bits per pixel no BMP has
    struct Case {
        const char* name;
        std::string bytes;
        std::string said; // the decoder's words, in part; none: the file is cut
    };
    const Case cases[] = {
        {"crc.png", crc, "IDAT: CRC error)"},
        {"coded.png", coded, "IDAT: "},
        {"cut.png", png.substr(0, idat + 100), ""},
        {"no-end.png", png.substr(0, png.size() - 12), ""},
        {"header-cut.png", png.substr(0, 5), ""},
        {"bits.bmp", bmp, "Unable to read image data)"},
        // Where its last scan ends a next one might begin: what it adds would be missing.
        {"progressive-no-end.jpg", progressive.substr(0, progressive.size() - 2), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + c.name;
        WriteBytes(path, c.bytes);
        const platform::TResult<QImage> ours = LoadPictureFile(path);
        ASSERT_FALSE(ours);
        EXPECT_FALSE(ours.Outcome().WasCancelled());
        if (c.said.empty()) {
            EXPECT_EQ(ours.Message(), Cut(path));
        } else {
            EXPECT_TRUE(ours.Message().starts_with("'" + path + "' is damaged (" + c.said)) << ours.Message();
            EXPECT_TRUE(ours.Message().ends_with("), and the picture is not shown.")) << ours.Message();
        }
        std::string warned;
        const QImage magick = MagickPixels(path, &warned);
        EXPECT_TRUE(magick.isNull() || !warned.empty()) << "ImageMagick reads it without a word";
    }
}
