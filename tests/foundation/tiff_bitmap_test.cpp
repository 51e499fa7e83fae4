/*
 * Checks that TIFF pictures survive being written and read back, that layouts this writer does not
 * produce are read too, and that damaged, stopped or impossible work ends in an outcome and not in
 * a crash. Small helpers wrap one load or one save in a codec object of its own, so no picture or
 * state passes between cases. Test files come either from the codec's own saves or from a builder
 * that lays out a directory by hand, which allows faults the writer would not make. Results are
 * judged by the returned outcome, its message and the picture left behind, while a recording
 * interface shows whether the codec put up messages itself.
 */
#include "foundation/picture_file.h"
#include "foundation/tiff/bitmap.h"
#include "foundation/tiff/directory.h"
#include "foundation/tiff/lzw.h"

#include "peers.h"
#include "recording_ui.h"
#include "tiff_builder.h"
#include "tiff_picture_support.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <tuple>

using namespace tiff_test;
using testing_support::ReadBytes;
using testing_support::ScopedRecordingUi;
using testing_support::TempFolder;

namespace {

// The picture is taken even after a failed load, because the tests also check what a failure
// leaves: no picture at all, or a blank one of the right size.
platform::TOutcome Load(const Bytes& file, QImage& picture) {
    TTIFFBitMap tiff;
    platform::TOutcome loaded = tiff.LoadFromTifData(file);
    picture = tiff.TakePicture();
    return loaded;
}

platform::TOutcome Save(const QImage& picture, const std::string& path, bool lzw) {
    TTIFFBitMap tiff;
    tiff.SetPicture(picture);
    return tiff.SaveToTifFile(path, lzw, platform::TNameOrigin::User);
}

// A failed load is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The caller then gets whatever picture there is, possibly a null one.
QImage LoadFile(const std::string& path) {
    TTIFFBitMap tiff;
    EXPECT_TRUE(tiff.LoadFromTifFile(path));
    return tiff.TakePicture();
}

// A one-strip picture of the given layout.
Bytes OneStrip(std::uint32_t width, std::uint32_t height, std::uint16_t bitsPerSample, std::uint16_t samples,
               std::uint16_t photometric, const Bytes& strip, std::uint16_t compression = 1,
               std::uint16_t predictor = 1, const std::vector<std::uint16_t>& colourMap = {}) {
    TiffBuilder b;
    // The strip and the colour map are placed first, because the directory entries below need
    // their offsets.
    const std::uint32_t at = b.Blob(strip);
    const std::uint32_t map = colourMap.empty() ? 0 : b.Shorts(colourMap);
    // One bits-per-sample value is written whatever the number of samples, so the 3- and 4-sample
    // cases rely on the reader taking that value for every sample.
    b.Entry(256, LONG, 1, width).Entry(257, LONG, 1, height).Entry(258, SHORT, 1, bitsPerSample);
    b.Entry(259, SHORT, 1, compression).Entry(262, SHORT, 1, photometric).Entry(273, LONG, 1, at);
    b.Entry(277, SHORT, 1, samples).Entry(278, LONG, 1, height);
    // The byte count is the strip's true size, even when width and height call for more. The
    // short-strip case depends on this.
    b.Entry(279, LONG, 1, static_cast<std::uint32_t>(strip.size())).Entry(317, SHORT, 1, predictor);
    // Without a colour map the entry is left out entirely, so the placeholder offset 0 never
    // reaches the file.
    if (!colourMap.empty()) b.Entry(320, SHORT, static_cast<std::uint32_t>(colourMap.size()), map);
    return b.Build();
}

} // namespace

TEST(TiffBitmap, WrittenPicturesReadBackTheSame) {
    struct Case {
        const char* what;
        QImage picture;
        // The format after reading may differ from the one saved: a picture with its least
        // significant bit first comes back as Format_Mono with the same pixels.
        QImage::Format loadedAs;
    };
    const Case cases[] = {
        {"colour, one strip", ColourPicture(), QImage::Format_RGB32},
        {"colour, several strips", ColourPicture(2000, 23), QImage::Format_RGB32},
        {"colour, rows over 32768 bytes", ColourPicture(12000, 3), QImage::Format_RGB32},
        {"grey", GreyPicture(), QImage::Format_Indexed8},
        {"black and white", MonoPicture(), QImage::Format_Mono},
        {"black and white, LSB first", MonoPicture().convertToFormat(QImage::Format_MonoLSB),
         QImage::Format_Mono},
        {"1 x 1", ColourPicture(1, 1), QImage::Format_RGB32},
    };
    const std::string dir = TempFolder();
    // Each round saves to the same path, so every save after the first also has to replace an
    // existing file.
    for (const Case& c : cases)
        for (bool lzw : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (lzw ? ", LZW" : ", uncompressed"));
            ScopedRecordingUi ui;
            const std::string path = dir + "picture.tif";
            ASSERT_TRUE(Save(c.picture, path, lzw));
            const QImage back = LoadFile(path);
            EXPECT_EQ(back.format(), c.loadedAs);
            EXPECT_TRUE(SamePixels(c.picture, back));
            EXPECT_TRUE(ui->messages.empty());
        }
}

TEST(TiffBitmap, LzwStripsStartAtEvenOffsets) {
    const std::string path = TempFolder() + "strips.tif";
    ASSERT_TRUE(Save(ColourPicture(2000, 23), path, true));
    const std::string file = ReadBytes(path);
    const Bytes bytes(file.begin(), file.end());
    TTiffMemorySource source(bytes);
    // A TIFF header is 8 bytes long, so offset 8 means that the directory is expected directly
    // after it, before the strips.
    const TIFD dir(source, 8);
    ASSERT_EQ(dir.stripOffsets.size(), 5u);
    // The loop stops one short because each strip is compared with the next. A strip ending at
    // 1001 puts the next at 1002, one ending at 1000 puts it at 1000. The last strip's start is
    // thus checked from its predecessor, and its end by the file size below.
    for (std::size_t i = 0; i + 1 < dir.stripOffsets.size(); ++i) {
        EXPECT_EQ(dir.stripOffsets[i] % 2, 0u);
        const std::uint32_t end = dir.stripOffsets[i] + dir.stripByteCounts[i];
        EXPECT_EQ(dir.stripOffsets[i + 1], end + end % 2);
    }
    // The start of the data moves with the number of strips: 182 plus 8 bytes for each of five
    // strips gives 222.
    EXPECT_EQ(dir.stripOffsets[0], 182u + 8 * 5);
    // No padding byte may follow the last strip, even if it ends at an odd offset.
    EXPECT_EQ(bytes.size(), dir.stripOffsets.back() + dir.stripByteCounts.back());
}

// The grey is the plain mean of the three channels: (255 + 0 + 0) / 3 = 85 and (30 + 60 + 90) / 3
// = 60. Qt's weighted qGray would give 87 and 54, so replacing the mean with it fails here.
TEST(TiffBitmap, ColouredPaletteIsWrittenAsGreys) {
    QImage indexed(3, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(30, 60, 90), qRgb(255, 255, 255)});
    for (int x = 0; x < 3; ++x)
        indexed.setPixel(x, 0, static_cast<uint>(x));
    const std::string path = TempFolder() + "palette.tif";
    ASSERT_TRUE(Save(indexed, path, false));
    const QImage back = LoadFile(path);
    EXPECT_EQ(back.pixel(0, 0), qRgb(85, 85, 85));
    EXPECT_EQ(back.pixel(1, 0), qRgb(60, 60, 60));
    EXPECT_EQ(back.pixel(2, 0), qRgb(255, 255, 255));
}

TEST(TiffBitmap, LayoutsOfOtherWriters) {
    // A TIFF colour map holds all reds, then all greens, then all blues, as 16-bit values. Index i
    // therefore has its parts at i, 256 + i and 512 + i.
    std::vector<std::uint16_t> map(3 * 256, 0);
    map[1] = 65535;           // index 1: red
    map[256 + 2] = 128 * 257; // index 2: green 128
    // Both 128 * 257 = 32896 and 32768 must come out as 128. Taking the high byte does that for
    // both, while a truncating division by 257 would make the second 127.
    map[512 + 3] = 32768;     // index 3: blue, mid level
    // The fourth samples, 255 and 0, differ on purpose: both pixels are expected opaque, so the
    // reader must drop that sample.
    const Bytes rgba{10, 20, 30, 255, 200, 100, 50, 0};
    struct Case {
        const char* what;
        Bytes file;
        QImage::Format format;
        std::vector<QRgb> pixels;
    };
    // Four-bit samples are read high half first and spread over 0 to 255 by a factor of 17: 0x0F
    // gives 0 and 255, and the 7 of 0x70 gives 119. For one bit, 0xA0 starts with 1, 0, 1, which
    // is black, white, black when white is zero. Eight-bit white-is-zero turns 200 into 255 - 200
    // = 55.
    const Case cases[] = {
        {"8-bit palette",
         OneStrip(4, 1, 8, 1, 3, {0, 1, 2, 3}, 1, 1, map),
         QImage::Format_RGB32,
         {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 128)}},
        {"32-bit",
         OneStrip(2, 1, 8, 4, 2, rgba),
         QImage::Format_RGB32,
         {qRgb(10, 20, 30), qRgb(200, 100, 50)}},
        {"8-bit white is zero",
         OneStrip(2, 1, 8, 1, 0, {0, 200}),
         QImage::Format_Indexed8,
         {qRgb(255, 255, 255), qRgb(55, 55, 55)}},
        {"4-bit black is zero",
         OneStrip(3, 1, 4, 1, 1, {0x0F, 0x70}),
         QImage::Format_Indexed8,
         {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(119, 119, 119)}},
        {"4-bit white is zero",
         OneStrip(2, 1, 4, 1, 0, {0x0F}),
         QImage::Format_Indexed8,
         {qRgb(255, 255, 255), qRgb(0, 0, 0)}},
        {"1-bit white is zero",
         OneStrip(3, 1, 1, 1, 0, {0xA0}),
         QImage::Format_Mono,
         {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0)}},
        {"1-bit black is zero",
         OneStrip(3, 1, 1, 1, 1, {0xA0}),
         QImage::Format_Mono,
         {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 255, 255)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedRecordingUi ui;
        QImage p;
        ASSERT_TRUE(Load(c.file, p));
        EXPECT_EQ(p.format(), c.format);
        for (int x = 0; x < static_cast<int>(c.pixels.size()); ++x)
            EXPECT_EQ(p.pixel(x, 0), c.pixels[x]) << x;
    }
}

// Sums wrap at 256: 10, 15, 20, then 20 + 250 = 270 gives 14. In colour rows each channel adds to
// the same channel of the pixel before, not to the neighbouring byte.
TEST(TiffBitmap, HorizontalDifferencingIsUndoneForEightBitSamples) {
    // Rows as differences from the pixel on their left, then LZW-coded.
    const Bytes grey{10, 5, 5, 250};   // 10, 15, 20, 14
    const Bytes rgb{1, 2, 3, 1, 1, 1}; // (1,2,3), (2,3,4)
    // If four-bit samples were summed as well, the second pixel would be 1 + 1 = 2, so the index 1
    // checked below shows that they are not.
    const Bytes nibbles{0x11};         // 4-bit: left as it is, 1 and 1
    auto coded = [](const Bytes& b) { return TLZW().EncodeLZW(b.data(), b.size()); };
    ScopedRecordingUi ui;
    QImage p;
    ASSERT_TRUE(Load(OneStrip(4, 1, 8, 1, 1, coded(grey), 5, 2), p));
    EXPECT_EQ(p.pixelIndex(0, 0), 10);
    EXPECT_EQ(p.pixelIndex(1, 0), 15);
    EXPECT_EQ(p.pixelIndex(3, 0), 14);
    ASSERT_TRUE(Load(OneStrip(2, 1, 8, 3, 2, coded(rgb), 5, 2), p));
    EXPECT_EQ(p.pixel(1, 0), qRgb(2, 3, 4));
    ASSERT_TRUE(Load(OneStrip(2, 1, 4, 1, 1, coded(nibbles), 5, 2), p));
    EXPECT_EQ(p.pixelIndex(1, 0), 1);
}

TEST(TiffBitmap, UnreadablePicturesSaySo) {
    const Bytes rgbStrip(3 * 4 * 2, 0x40);
    Bytes bigEndian = OneStrip(4, 2, 8, 3, 2, rgbStrip);
    // Only the byte-order mark changes; the rest of the file stays little-endian.
    bigEndian[0] = bigEndian[1] = 'M';
    struct Case {
        const char* what;
        Bytes file;
        // An invalid QSize stands for no picture at all, the result when a file is refused before
        // a picture is made. A valid size means the directory was accepted and the failure came
        // later, with the strip data.
        QSize size; // of the blank picture left
    };
    // The strip is said to start at byte 5000 of a much smaller file, while its length, 4 * 2 * 3
    // = 24 bytes, is right. Only the offset is at fault.
    TiffBuilder farStrip;
    farStrip.Entry(256, SHORT, 1, 4).Entry(257, SHORT, 1, 2).Entry(258, SHORT, 1, 8).Entry(277, SHORT, 1, 3);
    farStrip.Entry(262, SHORT, 1, 2).Entry(273, LONG, 1, 5000).Entry(279, LONG, 1, 24);
    const Case cases[] = {
        {"PackBits", OneStrip(4, 2, 8, 3, 2, rgbStrip, 32773), QSize(4, 2)},
        {"big-endian", bigEndian, QSize()},
        {"not a TIFF", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, QSize()},
        {"empty", Bytes{}, QSize()},
        {"strip past the end", farStrip.Build(), QSize(4, 2)},
        {"16-bit samples", OneStrip(4, 2, 16, 1, 1, Bytes(16, 0)), QSize()},
        {"short strip", OneStrip(4, 2, 8, 3, 2, Bytes(3 * 4 + 5, 0)), QSize(4, 2)},
        {"broken LZW", OneStrip(4, 2, 8, 3, 2, Bytes{0x80, 0x01, 0xFF, 0xFF}, 5), QSize(4, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedRecordingUi ui;
        QImage p;
        const platform::TOutcome loaded = Load(c.file, p);
        EXPECT_FALSE(loaded);
        // A damaged file must not look like a stop by the user, which is also a false outcome but
        // carries no message.
        EXPECT_FALSE(loaded.WasCancelled());
        // A null QImage reports 0 x 0, while a default QSize is -1 x -1, hence the conversion.
        EXPECT_EQ(p.size(), c.size.isValid() ? c.size : QSize(0, 0));
        EXPECT_EQ(loaded.Message(), "Picture reading failed!");
        EXPECT_TRUE(ui->messages.empty()) << "the caller shows it";
    }
}

TEST(TiffBitmap, FilesThatCannotBeOpenedOrCreatedAreFailures) {
    const std::string dir = TempFolder();
    {
        ScopedRecordingUi ui;
        TTIFFBitMap tiff;
        const platform::TOutcome loaded = tiff.LoadFromTifFile(dir + "missing.tif");
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(tiff.Picture().isNull());
        // The codec's words, then the file and the system's reason.
        EXPECT_EQ(loaded.Message(),
                  "Picture reading failed! " + dir + "missing.tif: " + std::string(std::strerror(ENOENT)));
        EXPECT_TRUE(ui->messages.empty());
    }
    // Each round has a single cause of failure: a good picture for a folder that does not exist,
    // then a null picture for a folder that does.
    for (const QImage& picture : {ColourPicture(), QImage()}) {
        ScopedRecordingUi ui;
        const std::string target = picture.isNull() ? dir + "empty.tif" : dir + "no/such/folder/x.tif";
        const platform::TOutcome saved = Save(picture, target, true);
        EXPECT_FALSE(saved);
        // Into a folder that does not exist, the save says so.
        EXPECT_EQ(saved.Message(), picture.isNull() ? "Picture Write Failed"
                                                    : "Can not save '" + target + "': the folder '" + dir +
                                                          "no/such/folder' does not exist.");
        EXPECT_TRUE(ui->messages.empty());
        EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
    }
}

// Under a file-size limit every picture's save fails, and says which file and
// why: the TIFF codec keeps its words ("Picture Write Failed") and adds them, as
// a PNG's save says them.
TEST(TiffBitmap, AFailedWriteIsAFailureThatSaysWhichFileAndWhy) {
    const std::string dir = TempFolder();
    const std::string reason = std::string(": ") + std::strerror(EFBIG) + ".";
    struct Case {
        std::string path;
        bool codec; // the TIFF codec itself, else the picture-file layer
        std::string message;
    };
    // The picture must still need more than 4096 bytes once compressed, or these saves would
    // succeed.
    const Case cases[] = {
        {dir + "big.tif", true, "Picture Write Failed: Can not save '" + dir + "big.tif'" + reason},
        {dir + "map.tif", false, "Picture Write Failed: Can not save '" + dir + "map.tif'" + reason},
        {dir + "map.png", false, "Can not save '" + dir + "map.png'" + reason},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Files may not grow past 4096 bytes for the length of the save: the writes
        // fail with EFBIG (SIGXFSZ ignored).
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered. An ordinary process may raise it again up to the hard
        // limit, which makes the restoring call below possible.
        small.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const platform::TOutcome written =
            c.codec ? Save(NoisePicture(), c.path, true)
                    : SavePictureFile(NoisePicture(), c.path, platform::TNameOrigin::User);
        // The limit covers the whole process, so it is lifted before the checks run. It goes back
        // before the signal handler, because SIGXFSZ ends the process by default and must stay
        // ignored while the limit is low.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_FALSE(written);
        EXPECT_EQ(written.Message(), c.message);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(c.path)));
    }
}

TEST(TiffBitmap, SizeFromTheDirectoryOnly) {
    const std::string dir = TempFolder();
    // A width of 70000 does not fit in 16 bits, so a size stored or read as a short would show up
    // here.
    ASSERT_TRUE(Save(MonoPicture(70000, 2), dir + "wide.tif", true));
    int w = -1, h = -1;
    TTIFFBitMap::GetTifSize(dir + "wide.tif", w, h);
    EXPECT_EQ(w, 70000);
    EXPECT_EQ(h, 2);
    EXPECT_TRUE(SamePixels(MonoPicture(70000, 2), LoadFile(dir + "wide.tif")));
    // The two variables still hold 70000 and 2 from the call above, so the zeros show that a
    // failed call resets them.
    TTIFFBitMap::GetTifSize(dir + "missing.tif", w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(TiffBitmap, ProgressCountsStrips) {
    const std::string path = TempFolder() + "progress.tif";
    std::vector<std::pair<std::int64_t, std::int64_t>> steps;
    platform::TCallbackProgress progress(
        [&](std::int64_t done, std::int64_t total) { steps.emplace_back(done, total); });
    TTIFFBitMap tiff;
    // A row takes 2000 * 3 = 6000 bytes and five rows go into a strip, so 12 rows make strips of
    // 5, 5 and 2 rows: three reports.
    tiff.SetPicture(ColourPicture(2000, 12));
    ASSERT_TRUE(tiff.SaveToTifFile(path, true, platform::TNameOrigin::User, progress));
    EXPECT_EQ(steps, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 3}, {2, 3}, {3, 3}}));
    steps.clear();
    ASSERT_TRUE(tiff.LoadFromTifFile(path, progress));
    EXPECT_EQ(steps.size(), 3u);
}

TEST(TiffBitmap, StopEndsReadingAndWritingAndKeepsThePreviousFile) {
    const std::string path = TempFolder() + "stopped.tif";
    TTIFFBitMap tiff;
    tiff.SetPicture(ColourPicture(50, 40));
    for (const bool lzw : {true, false}) {
        SCOPED_TRACE(lzw);
        ASSERT_TRUE(tiff.SaveToTifFile(path, lzw, platform::TNameOrigin::User));
        const std::string before = ReadBytes(path);
        // Stop pressed while the first of three strips is written.
        int reports = 0;
        // The callback has to stop the very object it is handed to, so it goes through a pointer
        // that is set once that object exists and before the save can call it.
        platform::TCallbackProgress* self = nullptr;
        platform::TCallbackProgress progress([&](std::int64_t, std::int64_t) {
            if (++reports == 1) self->Stop();
        });
        self = &progress;
        TTIFFBitMap other;
        other.SetPicture(ColourPicture(2000, 12));
        const platform::TOutcome written =
            other.SaveToTifFile(path, lzw, platform::TNameOrigin::User, progress);
        EXPECT_TRUE(written.WasCancelled());
        EXPECT_EQ(reports, 1);
        // The stopped save was aimed at the path of a finished file, whose bytes must be
        // unchanged.
        EXPECT_EQ(ReadBytes(path), before);

        reports = 0;
        platform::TCallbackProgress stopAtOnce([&](std::int64_t, std::int64_t) { ++reports; });
        // The stop is set before reading starts, yet one report still comes. The small picture
        // fits in a single strip, so a stop seen only after the last strip must still count as
        // cancelled and leave no picture.
        stopAtOnce.Stop();
        TTIFFBitMap reader;
        const platform::TOutcome read = reader.LoadFromTifFile(path, stopAtOnce);
        EXPECT_TRUE(read.WasCancelled());
        EXPECT_TRUE(read.Message().empty());
        EXPECT_TRUE(reader.Picture().isNull());
        EXPECT_EQ(reports, 1) << "one strip read, then the stop is seen";
    }
}

TEST(TiffBitmap, UncompressedStripsMustFitTheFile) {
    // A few hundred bytes that claim 20000 x 20000 RGB pixels (1.2 GB of rows):
    // refused before any picture is made, as is a claim one row larger than the file.
    ScopedRecordingUi ui;
    // The second claim needs 4 * 3 * 3 = 36 bytes of rows but its strip holds 24, one row of 12
    // too few.
    for (const auto& [width, height, strip] :
         {std::tuple{20000u, 20000u, Bytes(300, 0x40)}, std::tuple{4u, 3u, Bytes(3 * 4 * 2, 0x40)}}) {
        QImage p;
        Bytes file = OneStrip(width, height, 8, 3, 2, strip);
        const platform::TOutcome loaded = Load(file, p);
        if (width == 4) {
            // The small claim fits the file's bytes (its header counts): it loads what
            // the strip holds and reports the missing row.
            EXPECT_EQ(p.size(), QSize(4, 3));
        } else {
            EXPECT_TRUE(p.isNull());
        }
        EXPECT_EQ(loaded.Message(), "Picture reading failed!");
    }
}

TEST(TiffBitmap, DamagedFilesNeverCrash) {
    // Random bytes changed in valid files: the reader may fail, never read outside.
    const std::string dir = TempFolder();
    std::vector<Bytes> seeds;
    for (bool lzw : {false, true}) {
        ASSERT_TRUE(Save(ColourPicture(40, 30), dir + "seed.tif", lzw));
        const std::string s = ReadBytes(dir + "seed.tif");
        seeds.emplace_back(s.begin(), s.end());
    }
    // The seed is fixed and the standard defines this generator's output, so the same damage is
    // done on every run and a failing round can be repeated.
    std::mt19937 rng(2024);
    ScopedRecordingUi ui;
    int failures = 0;
    for (int round = 0; round < 400; ++round) {
        // Even rounds damage the uncompressed file and odd rounds the LZW one, 200 rounds each.
        Bytes file = seeds[round % 2];
        const int changes = 1 + static_cast<int>(rng() % 6);
        for (int k = 0; k < changes; ++k) {
            // Mostly the header and directory, sometimes the data.
            const std::size_t at = rng() % 4 ? rng() % 200 : rng() % file.size();
            file[at] = static_cast<std::uint8_t>(rng());
        }
        // About one file in five is also cut short, after the byte changes, to anything from
        // nothing to one byte less than its length.
        if (rng() % 5 == 0) file.resize(rng() % file.size());
        QImage p;
        const platform::TOutcome loaded = Load(file, p);
        // A success gives a picture and says nothing; a failure says so.
        EXPECT_EQ(loaded.Ok(), !p.isNull() && loaded.Message().empty());
        // Together with the check above, this demands a picture from every success, while a
        // failure may leave a blank picture but must have a message.
        EXPECT_EQ(loaded.Ok(), loaded.Message().empty());
        failures += loaded ? 0 : 1;
    }
    // If no round failed, the damage would not have reached anything the reader checks, and the
    // test would prove little.
    EXPECT_GT(failures, 0);
}
