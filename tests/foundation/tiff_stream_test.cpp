// The other members of the TIFF family: the strip-by-strip file reader, the
// stream reader and writer and the smoothed LZW writer, against the main
// members and against libtiff.
#include "foundation/tiff/bitmap.h"

#include "peers.h"
#include "recording_ui.h"
#include "tiff_picture_support.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace tiff_test;
using testing_support::ReadBytes;
using testing_support::RunPeer;
using testing_support::ScopedRecordingUi;
using testing_support::TempFolder;

namespace {

// Returns the path so that a call can be used directly as a list element or an argument. A failed
// save is recorded, but the test goes on.
std::string Write(const QImage& picture, const std::string& path, bool lzw) {
    TTIFFBitMap tiff;
    tiff.SetPicture(picture);
    EXPECT_TRUE(tiff.SaveToTifFile(path, lzw, platform::TNameOrigin::User));
    return path;
}

// What one load left behind, copied out of the reader and the recorder so that it can be compared
// after both are gone.
struct Loaded {
    bool ok = false;
    QImage picture;
    std::vector<std::string> messages;
};

// Runs one way of loading on a fresh reader, so that no picture or message carries over between
// the three readers compared in these tests.
template <class Load> Loaded LoadWith(Load&& load) {
    ScopedRecordingUi ui;
    TTIFFBitMap tiff;
    Loaded result;
    const platform::TOutcome outcome = load(tiff);
    result.ok = outcome.Ok();
    result.picture = tiff.TakePicture();
    // What the reader showed, then the failure it gave for its caller to show.
    for (const auto& m : ui->messages)
        result.messages.push_back(m.text);
    // An empty list therefore means that nothing was shown and that the outcome carries no text
    // either. A reader that both showed a message and returned it would produce two entries and
    // fail the tests that expect exactly one.
    if (!outcome.Message().empty()) result.messages.push_back(outcome.Message());
    return result;
}

Loaded FromFile(const std::string& path) {
    return LoadWith([&](TTIFFBitMap& t) { return t.LoadFromTifFile(path); });
}
Loaded FromFileEx(const std::string& path) {
    return LoadWith([&](TTIFFBitMap& t) { return t.LoadFromTifFileEx(path); });
}
Loaded FromStream(const std::string& path) {
    // The buffer works on this array without copying it, so the array has to outlive the load.
    QByteArray bytes = QByteArray::fromStdString(ReadBytes(path));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(17); // the reader goes by positions, not by where the stream stands
    return LoadWith([&](TTIFFBitMap& t) { return t.LoadTiffFromStream(buffer); });
}

// The picture that smoothing by the given number of bits should produce, computed without the
// codec.
QImage Masked(const QImage& picture, int bits) {
    QImage p = picture.convertToFormat(QImage::Format_RGB32);
    // Shifting right and back clears the low bits: for 3 bits, 0xFF becomes 0x1F and then 0xF8, so
    // a sample of 0x77 turns into 0x70. With 0 bits the mask is 0xFF and changes nothing.
    const int mask = (0xFF >> bits) << bits;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const QRgb c = p.pixel(x, y);
            p.setPixel(x, y, qRgb(qRed(c) & mask, qGreen(c) & mask, qBlue(c) & mask));
        }
    return p;
}

} // namespace

// The whole-file reader serves as the reference here; it is checked against other programs in the
// peer tests. The files cover colour, grey and black and white, with and without LZW.
TEST(TiffFamily, PieceAndStreamReadersMatchTheWholeFileReader) {
    const std::string dir = TempFolder();
    std::vector<std::string> files = {
        Write(ColourPicture(2000, 23), dir + "strips.tif", false),
        Write(ColourPicture(2000, 23), dir + "strips-lzw.tif", true),
        Write(GreyPicture(), dir + "grey.tif", true),
        Write(MonoPicture(), dir + "mono.tif", false),
        Write(NoisePicture(), dir + "noise.tif", true),
    };
    // Without tiffcp only this extra file is dropped and the comparison of our own five still
    // runs, whereas requiring the peer would give up the whole test.
    if (testing_support::HavePeer("tiffcp")) {
        // Horizontal differencing and libtiff's own strip layout.
        ASSERT_EQ(RunPeer("tiffcp", {"-c", "lzw:2", "-r", "7", files[0], dir + "predictor.tif"}).exitCode, 0);
        files.push_back(dir + "predictor.tif");
    }
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const Loaded whole = FromFile(file);
        ASSERT_TRUE(whole.ok);
        for (const Loaded& other : {FromFileEx(file), FromStream(file)}) {
            EXPECT_TRUE(other.ok);
            EXPECT_TRUE(other.messages.empty());
            // SamePixels converts both pictures to RGB32 first, so it would miss a reader that
            // returned a grey picture as colour. The format needs its own check.
            EXPECT_EQ(other.picture.format(), whole.picture.format());
            EXPECT_TRUE(SamePixels(whole.picture, other.picture));
        }
    }
}

TEST(TiffFamily, PieceReadersReportWhatTheyCannotRead) {
    const std::string dir = TempFolder();
    const std::string file = Write(NoisePicture(), dir + "cut.tif", true);
    // Cut in the last strip: the rows before it are kept, the loss is reported
    // (and no short-read message: nothing is read whole).
    const std::string bytes = ReadBytes(file);
    // The shortened bytes replace the file under the same name, so both readers below meet the
    // same damage.
    testing_support::WriteBytes(file, bytes.substr(0, bytes.size() - 700));
    // Read from a named file, the message names it and says why; from a stream, the codec's words.
    const std::string named =
        "Picture reading failed! '" + file +
        "' is damaged: the file ends before the whole picture is stored, and the picture "
        "is not shown.";
    for (const auto& [cut, said] : {std::pair{FromFileEx(file), named},
                                    std::pair{FromStream(file), std::string("Picture reading failed!")}}) {
        EXPECT_FALSE(cut.ok);
        ASSERT_EQ(cut.messages, std::vector<std::string>{said});
        ASSERT_EQ(cut.picture.size(), NoisePicture().size());
        // This pixel lies in the first row, far from the cut, and has the fixed colour 40, 80, 120
        // of the picture's runs. It shows that decoded rows survive the failure and are not
        // replaced by a blank picture.
        EXPECT_EQ(cut.picture.pixel(5, 0), NoisePicture().pixel(5, 0));
    }
    // Uncompressed rows are stored as they are: a cut file cannot hold the
    // picture it claims, and is refused before the picture is made.
    const std::string plain = Write(ColourPicture(2000, 23), dir + "plain.tif", false);
    const std::string plainBytes = ReadBytes(plain);
    // At three bytes a pixel a row takes 6000 bytes and the picture 138000, so losing 7000 removes
    // more than one full row.
    testing_support::WriteBytes(plain, plainBytes.substr(0, plainBytes.size() - 7000));
    const std::string tooSmall =
        "Picture reading failed! '" + plain +
        "' is damaged: it is too small to hold the picture of 2000 x 23 pixels that it "
        "declares, and the picture is not shown.";
    for (const auto& [cut, said] :
         {std::pair{FromFile(plain), tooSmall}, std::pair{FromFileEx(plain), tooSmall},
          std::pair{FromStream(plain), std::string("Picture reading failed!")}}) {
        EXPECT_FALSE(cut.ok);
        EXPECT_EQ(cut.messages, std::vector<std::string>{said});
        // Unlike the LZW file above, which keeps its full-size picture, nothing may be left here.
        EXPECT_TRUE(cut.picture.isNull());
    }
    // A file that cannot be opened is reported with the system's own words for the error, which
    // strerror supplies so that the test does not depend on their spelling.
    const Loaded missing = FromFileEx(dir + "missing.tif");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.messages, std::vector<std::string>{"Picture reading failed! " + dir +
                                                         "missing.tif: " + std::strerror(ENOENT)});
    EXPECT_TRUE(missing.picture.isNull());
}

// The file writer's output is the reference, byte for byte, for each kind of picture with and
// without LZW.
TEST(TiffFamily, StreamWriterGivesTheBytesOfTheFileWriter) {
    const std::string dir = TempFolder();
    for (const QImage& picture :
         {ColourPicture(2000, 23), ColourPicture(1, 1), GreyPicture(), MonoPicture()}) {
        for (const bool lzw : {false, true}) {
            const std::string file = Write(picture, dir + "file.tif", lzw);
            TTIFFBitMap tiff;
            tiff.SetPicture(picture);
            QByteArray bytes("previous content, longer than nothing");
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadWrite);
            // The writer has to start at position 0 whatever the stream's position: starting at 5
            // would leave old text in front and the comparison would fail.
            buffer.seek(5);
            ASSERT_TRUE(tiff.SaveTiffToStream(buffer, lzw));
            // The position after writing marks the end of the TIFF. Only the bytes before it are
            // compared, as a stream that held more than that may keep its old tail.
            EXPECT_EQ(bytes.left(buffer.pos()).toStdString(), ReadBytes(file));
        }
    }
    ScopedRecordingUi ui;
    TTIFFBitMap tiff;
    tiff.SetPicture(ColourPicture());
    QByteArray bytes;
    QBuffer readOnly(&bytes);
    // A buffer opened for reading refuses writes, which makes the save fail without needing a full
    // disk or a special device.
    readOnly.open(QIODevice::ReadOnly);
    const platform::TOutcome written = tiff.SaveTiffToStream(readOnly, true);
    EXPECT_FALSE(written);
    EXPECT_EQ(written.Message(), "Picture Write Failed");
    EXPECT_TRUE(ui->messages.empty()) << "the caller shows it";
}

TEST(TiffFamily, SmoothedLzwDropsLowBitsAndLibtiffReadsIt) {
    const std::string dir = TempFolder();
    const QImage picture = NoisePicture();
    TTIFFBitMap tiff;
    tiff.SetPicture(picture);
    // No smoothing is plain LZW.
    ASSERT_TRUE(tiff.SaveToTifFileSLZW(dir + "s0.tif", 0, platform::TNameOrigin::User));
    // Besides the comparison, this writes plain.tif, which the size check in the loop below reads.
    EXPECT_EQ(ReadBytes(dir + "s0.tif"), ReadBytes(Write(picture, dir + "plain.tif", true)));
    for (const int bits : {1, 3, 4}) {
        SCOPED_TRACE(bits);
        const std::string file = dir + "s" + std::to_string(bits) + ".tif";
        ASSERT_TRUE(tiff.SaveToTifFileSLZW(file, bits, platform::TNameOrigin::User));
        // Clearing low bits leaves fewer different samples, so strings repeat more often and the
        // LZW codes take less room.
        EXPECT_LT(ReadBytes(file).size(), ReadBytes(dir + "plain.tif").size());
        EXPECT_TRUE(SamePixels(Masked(picture, bits), FromFile(file).picture));
        if (testing_support::HavePeer("tiffcp")) {
            // With -D tiffinfo also decodes the image data, so its exit code covers the strips and
            // not just the directory.
            const auto info = RunPeer("tiffinfo", {"-D", file});
            EXPECT_EQ(info.exitCode, 0) << info.err;
            ASSERT_EQ(RunPeer("tiffcp", {"-c", "none", file, file + ".none.tif"}).exitCode, 0);
            // Here libtiff did the LZW decoding, so the smoothed values are confirmed without
            // relying on our own decoder.
            EXPECT_TRUE(SamePixels(Masked(picture, bits), FromFile(file + ".none.tif").picture));
        }
    }
}

// The folder in the path does not exist. The save must say so in its outcome, naming both the file
// and the folder, and must neither show a message itself nor create anything at the target.
TEST(TiffFamily, SmoothedWriterReportsAFailedFile) {
    ScopedRecordingUi ui;
    TTIFFBitMap tiff;
    tiff.SetPicture(ColourPicture());
    const std::string folder = TempFolder() + "no/such/folder";
    const std::string target = folder + "/x.tif";
    const platform::TOutcome written = tiff.SaveToTifFileSLZW(target, 2, platform::TNameOrigin::User);
    EXPECT_FALSE(written);
    EXPECT_EQ(written.Message(),
              "Can not save '" + target + "': the folder '" + folder + "' does not exist.");
    EXPECT_TRUE(ui->messages.empty()) << "the caller shows it";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
}
