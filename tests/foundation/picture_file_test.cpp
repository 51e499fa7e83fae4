/*
 * Checks the picture file functions from outside: choosing a format by extension, reading a size
 * from a header, saving, and loading with progress and cancellation. A test writes a file into a
 * temporary folder, either byte by byte or through SavePictureFile, then reads it back and
 * compares pixels, sizes or the exact message. ImageMagick serves as a second opinion through
 * RunPeer in the tests that begin with REQUIRE_PEER. Failures are expected to come back in the
 * returned outcome, so several tests hold a ScopedRecordingUi for their whole length and end by
 * checking that it recorded no message.
 */
#include "foundation/picture_file.h"

#include "peers.h"
#include "recording_ui.h"
#include "tiff_picture_support.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

using namespace tiff_test;
using testing_support::ReadBytes;
using testing_support::RunPeer;
using testing_support::ScopedRecordingUi;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

// A save into a folder that does not exist says so (it blamed a read-only file).
std::string FolderMissing(const std::string& file, const std::string& folder) {
    return "Can not save '" + file + "': the folder '" + folder + "' does not exist.";
}

// Takes ints so that a braced list can mix characters with values above 0x7F, which could be a
// narrowing error in a list of char. Zero bytes are kept, since the string grows by push_back and
// not from a C string.
std::string ByteString(std::initializer_list<int> b) {
    std::string s;
    for (int v : b)
        s.push_back(static_cast<char>(v));
    return s;
}

// Smooth gradients, which JPEG keeps well.
QImage SmoothPicture() {
    // The size keeps all three channels inside 0 to 255: at the far corner (119, 79) red is 238,
    // green 237 and blue 200 - 119 - 79 = 2. A larger picture would need other factors, or the
    // colours would wrap and the gradient would no longer be smooth.
    QImage p(120, 80, QImage::Format_RGB32);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            p.setPixel(x, y, qRgb(2 * x, 3 * y, 200 - x - y));
    return p;
}

// The picture of a file that must load.
QImage Loaded(const std::string& path) {
    platform::TResult<QImage> loaded = LoadPictureFile(path);
    // EXPECT and not ASSERT, because ASSERT can not be used in a function that returns a value.
    // After a failure the caller gets a null picture and has to stop by itself, hence the isNull()
    // checks after the calls.
    EXPECT_TRUE(loaded) << loaded.Message();
    return loaded ? std::move(loaded.Value()) : QImage();
}

std::pair<int, int> SizeOf(const std::string& path) {
    // Starts from -1 so that an expected size of 0 x 0 proves that GetPictureSize wrote the zeros,
    // and did not just leave its arguments alone.
    int w = -1, h = -1;
    GetPictureSize(path, w, h);
    return {w, h};
}

} // namespace

TEST(PictureFile, ExtensionsChooseTheFormat) {
    struct Case {
        const char* name;
        bool jpeg, gif, tiff, png, bmp;
    };
    // Letter case does not matter, and the extension is looked for in the last part of the path:
    // "dir.png/file" has its dot in the folder's name and counts as no picture.
    const Case cases[] = {
        {"map.jpg", true, false, false, false, false},
        {"map.JPEG", true, false, false, false, false},
        {"a.gif", false, true, false, false, false},
        {"scan.Tiff", false, false, true, false, false},
        {"scan.TIF", false, false, true, false, false},
        {"x/y.png", false, false, false, true, false},
        {"old.BmP", false, false, false, false, true},
        {"notes.txt", false, false, false, false, false},
        {"noextension", false, false, false, false, false},
        {"dir.png/file", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsJpegFile(c.name), c.jpeg);
        EXPECT_EQ(IsGifFile(c.name), c.gif);
        EXPECT_EQ(IsTiffFile(c.name), c.tiff);
        EXPECT_EQ(IsPngFile(c.name), c.png);
        EXPECT_EQ(IsBmpFile(c.name), c.bmp);
        // IsPictureFile has to be the union of the five format checks; a format added to one side
        // alone fails here.
        EXPECT_EQ(IsPictureFile(c.name), c.jpeg || c.gif || c.tiff || c.png || c.bmp);
    }
}

TEST(PictureFile, SizesFromHeaders) {
    const std::string dir = TempFolder();
    // A JPEG segment's length counts its own two bytes, so a length of 16 is followed by 14 bytes
    // of content, and the 8 of the next segment by 6. With a wrong count the reader would look for
    // the next marker in the wrong place.
    const std::string app0 = ByteString({0xFF, 0xE0, 0, 16}) + std::string(14, 'J');
    const std::string app1 = ByteString({0xFF, 0xE1, 0, 8}) + std::string(6, 'X');
    struct Case {
        const char* name;
        std::string bytes;
        int width, height;
    };
    // JPEG and PNG store numbers high byte first, and JPEG puts height before width: 01 23 04 56
    // is 0x456 wide and 0x123 high. The doubled FF in frame.jpg is legal fill before a marker. In
    // lossless-only.jpg the C5 frame gives no size, and the C0 bytes after the scan header must
    // not be taken for a frame of 1 x 1. BMP and GIF store the low byte first: EC FF FF FF is -20,
    // a top-down BMP whose sign is kept. short.bmp ends at byte 22, where the height would begin.
    const Case cases[] = {
        {"frame.jpg",
         ByteString({0xFF, 0xD8}) + app0 + app1 +
             ByteString({0xFF, 0xFF, 0xC0, 0, 17, 8, 0x01, 0x23, 0x04, 0x56}),
         0x456, 0x123},
        {"progressive.jpeg",
         ByteString({0xFF, 0xD8}) + app0 + ByteString({0xFF, 0xC2, 0, 17, 8, 0, 10, 0, 20}), 20, 10},
        {"lossless-only.jpg",
         ByteString({0xFF, 0xD8}) + app0 + ByteString({0xFF, 0xC5, 0, 11, 8, 0, 10, 0, 20, 1, 1, 0, 0}) +
             ByteString({0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0, 0xFF, 0xC0, 0, 17, 8, 0, 1, 0, 1}),
         0, 0},
        {"not.jpg", "GIF89a....", 0, 0},
        {"cut.jpg", ByteString({0xFF, 0xD8, 0xFF, 0xE0, 0, 200, 1, 2}), 0, 0},
        {"wide.png", ByteString({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13,
                                 'I',  'H', 'D', 'R', 0,    1,    0x11, 0x70, 0, 0, 1, 0x2C}),
         70000, 300},
        {"bad.png", ByteString({0x89, 'P', 'N', 'X', 0x0D, 0x0A, 0x1A, 0x0A}) + std::string(16, '\0'), 0, 0},
        {"topdown.bmp",
         "BM" + std::string(12, '\0') + ByteString({40, 0, 0, 0, 7, 0, 0, 0, 0xEC, 0xFF, 0xFF, 0xFF}) +
             std::string(28, '\0'),
         7, -20},
        {"short.bmp", "BM" + std::string(20, '\0'), 0, 0},
        {"screen.gif", "GIF89a" + ByteString({0x2C, 0x01, 0xC8, 0x00}), 300, 200},
        {"picture.txt", "GIF89a" + ByteString({0x2C, 0x01, 0xC8, 0x00}), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir + c.name, c.bytes);
        EXPECT_EQ(SizeOf(dir + c.name), std::make_pair(c.width, c.height));
    }
    // A file that can not be opened gives 0 x 0, the same answer as an unreadable header.
    EXPECT_EQ(SizeOf(dir + "missing.png"), std::make_pair(0, 0));
}

TEST(PictureFile, SizesOfWrittenFiles) {
    const std::string dir = TempFolder();
    const QImage picture = ColourPicture(123, 45);
    ScopedRecordingUi ui;
    for (const char* name : {"a.jpg", "a.gif", "a.tif", "a.png", "a.bmp"}) {
        SCOPED_TRACE(name);
        // ASSERT, since a size read from a file that was not written would say nothing about the
        // header reader.
        ASSERT_TRUE(SavePictureFile(picture, dir + name, platform::TNameOrigin::User));
        EXPECT_EQ(SizeOf(dir + name), std::make_pair(123, 45));
    }
}

TEST(PictureFile, PicturesReadBackFromEveryFormat) {
    const std::string dir = TempFolder();
    ScopedRecordingUi ui;
    struct Case {
        const char* name;
        QImage picture;
        int tolerance; // largest channel difference allowed on average
    };
    // Zero asks for identical pixels, which the lossless formats must give, and GIF too when the
    // picture has few colours. JPEG loses detail by its nature, and a GIF of many colours has to
    // be reduced to a palette, so these two get an average allowance.
    const Case cases[] = {
        {"exact.png", ColourPicture(), 0},  {"exact.bmp", ColourPicture(), 0},
        {"exact.tiff", ColourPicture(), 0}, {"few.gif", FewColoursPicture(), 0},
        {"lossy.jpg", SmoothPicture(), 3},  {"many.gif", ColourPicture(), 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SavePictureFile(c.picture, dir + c.name, platform::TNameOrigin::User));
        const QImage back = Loaded(dir + c.name);
        ASSERT_FALSE(back.isNull());
        if (c.tolerance == 0) {
            EXPECT_TRUE(SamePixels(c.picture, back));
            continue;
        }
        // The sizes must agree before the loop, which reads both pictures at the same coordinates.
        ASSERT_EQ(back.size(), c.picture.size());
        const QImage a = back.convertToFormat(QImage::Format_RGB32);
        double total = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = c.picture.pixel(x, y);
                total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                         std::abs(qBlue(p) - qBlue(q));
            }
        // The mean is over three channels of each pixel: lossy.jpg has 3 x 120 x 80 = 28800
        // samples, so its differences must add up to less than 86400. The 3.0 makes the whole
        // product floating point.
        EXPECT_LT(total / (3.0 * a.width() * a.height()), c.tolerance);
    }
    EXPECT_TRUE(ui->messages.empty());
}

TEST(PictureFile, GifHoldsAtMost256ColoursForImageMagick) {
    REQUIRE_PEER("identify");
    const std::string path = TempFolder() + "noise.gif";
    ASSERT_TRUE(SavePictureFile(NoisePicture(), path, platform::TNameOrigin::User));
    // Asks for format, width, height and number of distinct colours, in that order. "GIF 300 200 "
    // is 12 characters long, so the count starts at index 12; a different picture size could move
    // it.
    const auto r = RunPeer("identify", {"-format", "%m %w %h %k", path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 12), "GIF 300 200 ");
    EXPECT_LE(std::atoi(r.out.substr(12).c_str()), 256);
    const QImage ours = Loaded(path);
    ASSERT_FALSE(ours.isNull());
    // Counts the colours of our own decoding, which must equal ImageMagick's count: a palette
    // entry lost or altered on loading could pass the limit of 256 but not this.
    std::set<QRgb> colours;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x)
            colours.insert(ours.pixel(x, y));
    EXPECT_EQ(static_cast<int>(colours.size()), std::atoi(r.out.substr(12).c_str()));
}

TEST(PictureFile, UnknownExtensionSavesABmp) {
    const std::string path = TempFolder() + "picture.xyz";
    // Saving falls back to BMP for an extension it does not know, while loading refuses the same
    // name although the content is a valid BMP. The two directions differ on purpose of this
    // test's expectations.
    ASSERT_TRUE(SavePictureFile(FewColoursPicture(), path, platform::TNameOrigin::User));
    EXPECT_EQ(ReadBytes(path).substr(0, 2), "BM");
    // The format is named outright because the extension gives Qt no hint.
    QImage back(QString::fromStdString(path), "BMP");
    EXPECT_TRUE(SamePixels(FewColoursPicture(), back));
    const platform::TResult<QImage> loaded = LoadPictureFile(path); // not a picture extension
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.Message(), path + ": Unsupported image format");
}

TEST(PictureFile, FailuresReachTheCallerAsTheirMessages) {
    const std::string dir = TempFolder();
    WriteBytes(dir + "broken.png", ByteString({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}) + "garbage");
    // These 23 bytes are a little-endian TIFF header, with '*' as its 42, whose directory offset
    // is zero; that points back at the header and at no directory.
    WriteBytes(dir + "broken.tif", "II*" + std::string(20, '\0'));
    ScopedRecordingUi ui;
    // The system's text, in the user's language.
    const std::string missing = std::strerror(ENOENT);
    struct Case {
        std::string name;
        std::string message;
    };
    const Case loads[] = {
        // After its signature, a chunk whose length ("garb") runs past the file's end.
        {"broken.png",
         "'" + dir +
             "broken.png' is damaged: the file ends before the whole picture is stored, and the "
             "picture is not shown."},
        {"missing.jpg", dir + "missing.jpg: " + missing},
        // The TIFF codec's words, then the file and why.
        {"broken.tif", "Picture reading failed! '" + dir +
                           "broken.tif' is damaged (its image directory does not lie whole inside the file), "
                           "and the picture is not shown."},
        {"missing.tif", "Picture reading failed! " + dir + "missing.tif: " + missing},
    };
    for (const Case& c : loads) {
        SCOPED_TRACE(c.name);
        const platform::TResult<QImage> loaded = LoadPictureFile(dir + c.name);
        EXPECT_FALSE(loaded);
        // A failure must stay distinct from a cancellation, which carries no message.
        EXPECT_FALSE(loaded.Outcome().WasCancelled());
        EXPECT_EQ(loaded.Message(), c.message);
    }
    // For wide.gif the folder exists, so the refusal comes from the width of 70000, above the
    // 65535 that GIF's 16-bit size fields can hold. The other saves fail on their folder, whatever
    // the format.
    const std::pair<QImage, Case> saves[] = {
        {ColourPicture(), {"no/folder/x.png", FolderMissing(dir + "no/folder/x.png", dir + "no/folder")}},
        {ColourPicture(), {"no/folder/x.gif", FolderMissing(dir + "no/folder/x.gif", dir + "no/folder")}},
        {QImage(70000, 1, QImage::Format_Mono),
         {"wide.gif", dir + "wide.gif: GIF: the picture is empty or larger than 65535 pixels"}},
        {ColourPicture(), {"no/folder/x.tif", FolderMissing(dir + "no/folder/x.tif", dir + "no/folder")}},
    };
    for (const auto& [picture, c] : saves) {
        SCOPED_TRACE(c.name);
        const platform::TOutcome saved = SavePictureFile(picture, dir + c.name, platform::TNameOrigin::User);
        EXPECT_FALSE(saved);
        EXPECT_EQ(saved.Message(), c.message);
    }
    // A picture refused for its size must leave no file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir + "wide.gif")));
    EXPECT_TRUE(ui->messages.empty()) << "the caller shows the message, once";
}

// A file of no bytes is said empty, in one message whatever its format; a
// file of one byte of a picture is still one cut short.
TEST(PictureFile, AnEmptyFileIsSaidEmpty) {
    const std::string dir = TempFolder();
    ScopedRecordingUi ui;
    for (const char* name : {"map.jpg", "map.JPEG", "map.gif", "map.png", "map.bmp", "map.tif", "map.tiff"}) {
        SCOPED_TRACE(name);
        WriteBytes(dir + name, "");
        const platform::TResult<QImage> loaded = LoadPictureFile(dir + name);
        ASSERT_FALSE(loaded);
        EXPECT_FALSE(loaded.Outcome().WasCancelled());
        EXPECT_EQ(loaded.Message(),
                  "'" + dir + name + "' is empty: it holds no picture, and the picture is not shown.");
    }
    // The first byte of a JPEG's signature: one byte is enough to move the file from empty to
    // damaged.
    WriteBytes(dir + "one.jpg", "\xFF");
    EXPECT_EQ(
        LoadPictureFile(dir + "one.jpg").Message(),
        "'" + dir +
            "one.jpg' is damaged: the file ends before the whole picture is stored, and the picture is not "
            "shown.");
    EXPECT_TRUE(ui->messages.empty()) << "the caller shows the message, once";
}

TEST(PictureFile, EveryFormatLoadsWithProgressAndCanBeStopped) {
    const std::string dir = TempFolder();
    // Has to be large enough for each format to report at least two steps, which is asserted
    // below.
    const QImage picture = NoisePicture(600, 400);
    for (const char* name : {"p.jpg", "p.png", "p.gif", "p.bmp", "p.tif"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(SavePictureFile(picture, dir + name, platform::TNameOrigin::User));
        std::vector<std::pair<std::int64_t, std::int64_t>> steps;
        platform::TCallbackProgress progress(
            [&](std::int64_t done, std::int64_t total) { steps.emplace_back(done, total); });
        const platform::TResult<QImage> loaded = LoadPictureFile(dir + name, progress);
        ASSERT_TRUE(loaded) << loaded.Message();
        EXPECT_EQ(loaded.Value().size(), picture.size());
        // Several steps, forward only, ending with the whole.
        ASSERT_GE(steps.size(), 2u);
        // Strictly rising: a repeated value fails as well as a step back.
        for (std::size_t i = 1; i < steps.size(); ++i)
            EXPECT_GT(steps[i].first, steps[i - 1].first);
        EXPECT_EQ(steps.back().first, steps.back().second);

        // Stop at the first step: no picture, no message, and the decoder read no further.
        std::size_t reports = 0;
        // The callback has to stop the very object it is being built into, so it goes through a
        // pointer that is filled in after construction. It must be set before the load starts,
        // because the first report dereferences it.
        platform::TCallbackProgress* self = nullptr;
        platform::TCallbackProgress stopping([&](std::int64_t, std::int64_t) {
            ++reports;
            self->Stop();
        });
        self = &stopping;
        const platform::TResult<QImage> stopped = LoadPictureFile(dir + name, stopping);
        EXPECT_FALSE(stopped);
        EXPECT_TRUE(stopped.Outcome().WasCancelled());
        EXPECT_TRUE(stopped.Message().empty());
        // Exactly one report shows that the load did not call back again after Stop().
        EXPECT_EQ(reports, 1u);
    }
}

TEST(PictureFile, LargeScannedMapLoads) {
    // 12000 x 9000 pixels take 432 MB, above Qt's default reader limit.
    REQUIRE_PEER("convert");
    const std::string path = TempFolder() + "big.jpg";
    ASSERT_EQ(RunPeer("convert", {"-size", "12000x9000", "xc:#2080c0", path}).exitCode, 0);
    // The size comes from the header, apart from the full decoding checked next.
    EXPECT_EQ(SizeOf(path), std::make_pair(12000, 9000));
    const QImage map = Loaded(path);
    ASSERT_FALSE(map.isNull());
    EXPECT_EQ(map.size(), QSize(12000, 9000));
    const QRgb centre = map.pixel(6000, 4500);
    // JPEG may shift a flat colour slightly, so 0x20 may come back as 29 to 35.
    EXPECT_NEAR(qRed(centre), 0x20, 3);
    EXPECT_NEAR(qBlue(centre), 0xC0, 3);
}

TEST(PictureFile, PngLayoutsOfImageMagickLoad) {
    // Palette and 16-bit PNGs load with their colours.
    REQUIRE_PEER("convert");
    const std::string dir = TempFolder();
    const std::string source = dir + "few.bmp";
    ASSERT_TRUE(SavePictureFile(FewColoursPicture(), source, platform::TNameOrigin::User));
    struct Case {
        const char* name;
        std::vector<std::string> options;
    };
    // The last option of each case is the output prefix, which tells ImageMagick the exact kind of
    // PNG to write; the ones before it are ordinary arguments.
    const Case cases[] = {
        {"palette.png", {"-type", "Palette", "png8:"}},
        {"deep.png", {"-depth", "16", "png48:"}},
        {"grey.png", {"-colorspace", "Gray", "-depth", "8", "png:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{source};
        // Leaves out the last option, which is then joined to the path as one argument: the first
        // case runs convert with few.bmp, -type, Palette and png8: followed by the path of
        // palette.png.
        args.insert(args.end(), c.options.begin(), c.options.end() - 1);
        args.push_back(c.options.back() + dir + c.name);
        const auto r = RunPeer("convert", args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const QImage loaded = Loaded(dir + c.name);
        ASSERT_FALSE(loaded.isNull());
        QImage expected = FewColoursPicture();
        // Turning colours to grey has more than one formula, so the expected levels are taken from
        // the written file and not computed here.
        if (std::string(c.name) == "grey.png") {
            // ImageMagick's own grey levels, read back by ImageMagick.
            const auto g = RunPeer("convert", {dir + c.name, "-depth", "8", "rgb:-"});
            ASSERT_EQ(g.exitCode, 0);
            // The raw output has three bytes a pixel, with no header and no padding at the end of
            // a row, so the size check also guards the indexing below.
            ASSERT_EQ(g.out.size(), static_cast<std::size_t>(3 * expected.width() * expected.height()));
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x) {
                    // Pixel (x, y) starts at 3 * (y * width + x). The bytes are read as unsigned,
                    // since a plain char may turn levels above 127 negative.
                    const auto* p =
                        reinterpret_cast<const uchar*>(g.out.data()) + 3 * (y * expected.width() + x);
                    expected.setPixel(x, y, qRgb(p[0], p[1], p[2]));
                }
        }
        EXPECT_TRUE(SamePixels(expected, loaded));
    }
}
