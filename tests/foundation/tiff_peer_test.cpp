// The TIFF codec against libtiff's tools and ImageMagick.
#include "foundation/tiff/bitmap.h"

#include "peers.h"
#include "recording_ui.h"
#include "tiff_picture_support.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace tiff_test;
using testing_support::RunPeer;
using testing_support::ScopedRecordingUi;
using testing_support::TempFolder;

namespace {

// A failed load is recorded without ending the test, so the caller still gets whatever picture the
// reader left and its pixel comparison fails as well.
QImage LoadOurs(const std::string& path) {
    ScopedRecordingUi ui;
    TTIFFBitMap tiff;
    const platform::TOutcome loaded = tiff.LoadFromTifFile(path);
    EXPECT_TRUE(loaded) << loaded.Message();
    return tiff.TakePicture();
}

// Exit 0 and nothing on standard error. libtiff knows the Predictor tag only
// with a compression that uses it, and warns about it in uncompressed files,
// which carry it (value 1, no prediction) in their fixed directory.
::testing::AssertionResult Ran(const testing_support::ProcessResult& r) {
    // Empty standard error leaves this true. One line without the text about tag 317 turns it
    // false for good, so a known warning cannot hide another one printed beside it.
    bool quiet = true;
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);)
        quiet = quiet && line.find("Unknown field with tag 317 (0x13d) encountered") != std::string::npos;
    if (r.exitCode == 0 && quiet) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "exit " << r.exitCode << ": " << r.err;
}

// A PNG that ImageMagick turns into the TIFF layouts of the tests.
std::string WritePng(const QImage& picture, const std::string& path) {
    // The check is non-fatal because a function that returns a value cannot use ASSERT. The path
    // comes back so that a call can stand in an initialiser.
    EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    return path;
}

} // namespace

// Each picture is written with our writer, then decoded by two independent programs, once with LZW
// and once without: seven pictures, fourteen rounds. A round overwrites the files of the one
// before, which is why a failed tool run ends the test instead of letting a stale file be
// compared.
TEST(TiffPeers, FilesWeWriteAreReadByLibtiffAndImageMagick) {
    REQUIRE_PEER("tiffinfo");
    REQUIRE_PEER("tiffcp");
    REQUIRE_PEER("convert");
    struct Case {
        const char* what;
        QImage picture;
    };
    const Case cases[] = {
        {"colour", ColourPicture()},
        {"colour, several strips", ColourPicture(2000, 23)},
        {"noise", NoisePicture()},
        {"grey", GreyPicture()},
        {"black and white", MonoPicture()},
        {"1 x 1", ColourPicture(1, 1)},
        {"70000 pixels wide", MonoPicture(70000, 2)}, // beyond ImageMagick's width limit
    };
    const std::string dir = TempFolder();
    for (const Case& c : cases)
        for (bool lzw : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (lzw ? ", LZW" : ", uncompressed"));
            const std::string ours = dir + "ours.tif";
            const std::string plain = dir + "plain.tif";
            const std::string png = dir + "magick.png";
            {
                // The block ends the writer and this recorder before the tools open the file and
                // before LoadOurs sets up a recorder of its own.
                ScopedRecordingUi ui;
                TTIFFBitMap tiff;
                tiff.SetPicture(c.picture);
                ASSERT_TRUE(tiff.SaveToTifFile(ours, lzw, platform::TNameOrigin::User));
            }
            const auto info = RunPeer("tiffinfo", {ours});
            EXPECT_TRUE(Ran(info));
            // The pixel checks below would also pass if the writer ignored the lzw flag, so the
            // compression is confirmed from what tiffinfo prints.
            EXPECT_NE(info.out.find(lzw ? "Compression Scheme: LZW" : "Compression Scheme: None"),
                      std::string::npos)
                << info.out;
            // libtiff decodes our file here and stores it uncompressed. Our reader then loads the
            // copy without using its own LZW decoder, so an encoder and decoder that share the
            // same mistake cannot cancel each other out.
            ASSERT_TRUE(Ran(RunPeer("tiffcp", {"-c", "none", ours, plain})));
            EXPECT_TRUE(SamePixels(c.picture, LoadOurs(plain)));
            // Of the cases only the 70000 pixel one is this wide, and it has already been checked
            // through libtiff.
            if (c.picture.width() > 16000) continue;
            ASSERT_TRUE(Ran(RunPeer("convert", {ours, "png:" + png})));
            // Qt reads the PNG, so this comparison does not involve our TIFF reader at all.
            EXPECT_TRUE(SamePixels(c.picture, QImage(QString::fromStdString(png))));
        }
}

// The opposite direction: other programs write the files and our reader must give the pixels of
// the pictures drawn in memory. ImageMagick makes one uncompressed file per kind of picture, and
// tiffcp recodes each of them in several ways.
TEST(TiffPeers, FilesOfLibtiffAndImageMagickAreReadToTheSamePixels) {
    REQUIRE_PEER("tiffcp");
    REQUIRE_PEER("convert");
    const std::string dir = TempFolder();
    const std::string colour = WritePng(ColourPicture(), dir + "colour.png");
    const std::string noise = WritePng(NoisePicture(), dir + "noise.png");
    const std::string few = WritePng(FewColoursPicture(), dir + "few.png");
    const std::string grey = WritePng(GreyPicture(), dir + "grey.png");
    const std::string mono = WritePng(MonoPicture(), dir + "mono.png");

    // The uncompressed starting points, made by ImageMagick.
    struct Base {
        std::string png;
        std::vector<std::string> options;
        QImage expected;
        std::string tif;
    };
    // The order matters: the predictor case below picks out the palette and the black and white
    // entries by their index, 2 and 4. The cases also keep pointers to these elements, so the
    // vector must not grow or be reordered once they are built.
    std::vector<Base> bases = {
        {colour, {"-type", "TrueColor"}, ColourPicture(), dir + "colour.tif"},
        {noise, {"-type", "TrueColor"}, NoisePicture(), dir + "noise.tif"},
        {few, {"-type", "Palette"}, FewColoursPicture(), dir + "palette.tif"},
        {grey, {"-type", "Grayscale"}, GreyPicture(), dir + "grey.tif"},
        {mono, {"-type", "Bilevel"}, MonoPicture(), dir + "mono.tif"},
    };
    for (const Base& b : bases) {
        // The PNG path tells which base this is: only the black and white one is written with 1
        // bit a sample. Switching alpha off keeps a fourth channel out of the files.
        std::vector<std::string> args{b.png, "-alpha", "off", "-depth", b.png == mono ? "1" : "8"};
        args.insert(args.end(), b.options.begin(), b.options.end());
        args.insert(args.end(), {"-compress", "none", b.tif});
        ASSERT_TRUE(Ran(RunPeer("convert", args))) << b.tif;
    }
    struct Case {
        std::string what;
        std::vector<std::string> tiffcp; // options of tiffcp; empty: the file itself
        const Base* base;
    };
    std::vector<Case> cases;
    for (const Base& b : bases) {
        cases.push_back({"ImageMagick", {}, &b});
        cases.push_back({"tiffcp uncompressed", {"-c", "none"}, &b});
        cases.push_back({"tiffcp LZW", {"-c", "lzw"}, &b});
        cases.push_back({"tiffcp LZW in strips of 7 rows", {"-c", "lzw", "-r", "7"}, &b});
        // The element's address identifies the base. Horizontal differencing in libtiff works on
        // samples of whole bytes, so a 1-bit picture cannot use it, and the palette picture is
        // left out too. That makes five cases for three bases and four for the other two, 23 in
        // all.
        if (&b != &bases[2] && &b != &bases[4])
            cases.push_back({"tiffcp LZW with predictor", {"-c", "lzw:2"}, &b});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + " of " + c.base->tif);
        std::string file = c.base->tif;
        if (!c.tiffcp.empty()) {
            // One output name serves all tiffcp cases, since each file is loaded before the next
            // case overwrites it.
            file = dir + "tiffcp.tif";
            std::vector<std::string> args = c.tiffcp;
            args.insert(args.end(), {c.base->tif, file});
            ASSERT_TRUE(Ran(RunPeer("tiffcp", args)));
        }
        EXPECT_TRUE(SamePixels(c.base->expected, LoadOurs(file)));
    }
    // ImageMagick's own LZW, with a whole-picture strip of random data.
    for (const std::string& png : {colour, noise}) {
        SCOPED_TRACE(png);
        const std::string file = dir + "magick-lzw.tif";
        ASSERT_TRUE(Ran(RunPeer("convert", {png, "-alpha", "off", "-depth", "8", "-compress", "lzw", file})));
        // The path in png decides which drawn picture is expected, so a third entry in the loop
        // would need its own choice here.
        EXPECT_TRUE(SamePixels(png == colour ? ColourPicture() : NoisePicture(), LoadOurs(file)));
    }
}

// A compression that the reader does not support must fail with an explanation, yet leave a
// picture of the declared size instead of a null one.
TEST(TiffPeers, PackBitsGivesABlankPictureAndTheMessage) {
    REQUIRE_PEER("tiffcp");
    REQUIRE_PEER("convert");
    const std::string dir = TempFolder();
    const std::string png = WritePng(ColourPicture(), dir + "c.png");
    // ImageMagick supplies an uncompressed file first, so that tiffcp is what applies PackBits.
    ASSERT_TRUE(Ran(RunPeer("convert", {png, "-alpha", "off", "-compress", "none", dir + "c.tif"})));
    ASSERT_TRUE(Ran(RunPeer("tiffcp", {"-c", "packbits", dir + "c.tif", dir + "p.tif"})));
    ScopedRecordingUi ui;
    TTIFFBitMap tiff;
    const platform::TOutcome loaded = tiff.LoadFromTifFile(dir + "p.tif");
    EXPECT_FALSE(loaded);
    // Only the size is compared, which shows that the dimensions were taken from the file although
    // its pixels were not read.
    EXPECT_EQ(tiff.Picture().size(), ColourPicture().size());
    EXPECT_EQ(loaded.Message(),
              "Picture reading failed! '" + dir +
                  "p.tif' holds a TIFF picture of a kind that is not read (only uncompressed "
                  "and LZW pictures of 1, 4 or 8 bits a sample are), and the picture is not "
                  "shown.");
}
