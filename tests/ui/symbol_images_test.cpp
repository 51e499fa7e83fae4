/*
 * Checks how symbol codes become small pictures: a code is looked up as a named glyph, as letters
 * for a disc, or as blank, and the picture is drawn from the icon font. The lookups and the style
 * sheet reader are tested without the installed font, and so is the lettered disc that replaces a
 * glyph the font lacks. Tests that need the real font ask for it first, and one of them leaves a
 * sheet of all pictures for a person to judge.
 */
#include "route/gps_symbols.h"
#include "ui/icon_font.h"
#include "ui/symbol_glyphs.h"
#include "ui/symbol_image_lists.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPainter>

namespace {

// The icon font comes from Debian (fonts-materialdesignicons-webfont); under CI it must be there.
bool IconFontInstalled() {
    return QFile::exists(TIconFont::kFontFile) && QFile::exists(TIconFont::kStyleSheet);
}

// A macro and not a function, because FAIL and GTEST_SKIP return from the function they stand in:
// called from a helper, they would leave the test running. Without the font a test is skipped, but
// fails where the CI variable is set, so that a missing package is noticed there.
#define REQUIRE_ICON_FONT()                                                                                  \
    do {                                                                                                     \
        if (!IconFontInstalled()) {                                                                          \
            if (std::getenv("CI")) FAIL() << "fonts-materialdesignicons-webfont is not installed";           \
            GTEST_SKIP() << "fonts-materialdesignicons-webfont is not installed";                            \
        }                                                                                                    \
    } while (0)

// Counts faint pixels too, so 0 means that nothing at all was drawn.
int OpaquePixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

} // namespace

TEST(SymbolGlyphs, EveryNamedGlyphIsInTheInstalledFont) {
    REQUIRE_ICON_FONT();
    const TIconFont font;
    ASSERT_TRUE(font.IsUsable());
    EXPECT_GT(font.GlyphCount(), 1000u) << "the style sheet names the font's glyphs";
    for (const int code : TGPSSymbols(ssAll).Codes) {
        const TSymbolGlyph look = GarminSymbolGlyph(code);
        if (!look.glyph.empty()) {
            EXPECT_NE(font.CodePoint(std::string(look.glyph)), 0u) << code << " " << look.glyph;
        }
        // Letters are asked for even where a glyph is named, since the disc stands in when the
        // font lacks it.
        EXPECT_TRUE(look.blank || !look.letters.empty()) << code << ": a disc needs its letters";
    }
    for (int i = 0; i < kAprsSymbolCount; ++i) {
        const TSymbolGlyph look = AprsSymbolGlyph(i);
        if (!look.glyph.empty()) {
            EXPECT_NE(font.CodePoint(std::string(look.glyph)), 0u) << i << " " << look.glyph;
        }
    }
}

TEST(SymbolGlyphs, MeaningsFollowTheSymbolNames) {
    EXPECT_EQ(GarminSymbolGlyph(0).glyph, "anchor");
    EXPECT_EQ(GarminSymbolGlyph(170).glyph, "car");
    EXPECT_EQ(GarminSymbolGlyph(16384).glyph, "airplane");
    EXPECT_TRUE(GarminSymbolGlyph(20).blank) << "the null symbol shows nothing";
    EXPECT_EQ(GarminSymbolGlyph(4).glyph, "") << "no glyph for a diving flag: a lettered disc";
    EXPECT_EQ(GarminSymbolGlyph(4).letters, "D1");
    EXPECT_EQ(AprsSymbolGlyph('>' - 33).glyph, "car");    // "/>" car
    // The second table starts at index 100 and both count from "!" (33), so "_" (95) is at 100 +
    // 95 - 33 = 162.
    EXPECT_EQ(AprsSymbolGlyph(100 + '_' - 33).glyph, ""); // "\_" weather site: disc
    EXPECT_EQ(AprsSymbolGlyph(100 + '_' - 33).letters, "_");
    // The first table ends with "~" at 126 - 33 = 93, so 96 falls in the gap before 100.
    EXPECT_TRUE(AprsSymbolGlyph(96).blank) << "indices between the tables hold no symbol";
}

TEST(SymbolImageLists, OnePicturePerCodeOfTheSetOfAllSymbols) {
    REQUIRE_ICON_FONT();
    const TIconFont font;
    const TImageList garmin = BuildGarminSymbolImages(font);
    const TImageList aprs = BuildAprsSymbolImages(font);
    EXPECT_EQ(garmin.Count(), 148);
    EXPECT_EQ(aprs.Count(), kAprsSymbolCount);
    EXPECT_EQ(garmin.Width, 21);
    const TGPSSymbols all(ssAll);
    for (int i = 0; i < garmin.Count(); ++i) {
        const QImage& image = garmin.Images[std::size_t(i)];
        EXPECT_EQ(image.size(), QSize(21, 21));
        const bool blank = GarminSymbolGlyph(all.IndexToCode(i)).blank;
        // Compared both ways: a blank symbol must leave its picture empty, and any other must draw
        // something.
        EXPECT_EQ(OpaquePixels(image) == 0, blank) << "code " << all.IndexToCode(i);
    }
}

TEST(SymbolImageLists, AGlyphMissingFromTheFontBecomesALetteredDisc) {
    const TIconFont none("/nonexistent.ttf", "/nonexistent.css");
    EXPECT_FALSE(none.IsUsable());
    const QImage disc = DrawSymbolImage(TSymbolGlyph{"anchor", "An", 0x1565C0}, none, 21);
    // The disc's centre column holds the disc colour or the letters; its corner stays clear.
    EXPECT_EQ(qAlpha(disc.pixel(0, 0)), 0);
    // A circle 21 pixels across covers about 346 of the 441 pixels, so 250 allows for a smaller
    // disc but not for letters alone.
    EXPECT_GT(OpaquePixels(disc), 250) << "a disc fills most of the picture";
}

TEST(IconStyleSheet, ReadsNamesAndCodePoints) {
    const std::string css = testing::TempDir() + "icons.css";
    QFile file(QString::fromStdString(css));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One rule spans lines with a single colon, one fits on a line with two. The third has no code
    // point in its content and must be left out.
    file.write(".mdi-anchor:before {\n  content: \"\\F031\";\n}\n.mdi-car::before { content: \"\\F10B\"; }\n"
               ".mdi-broken:before { content: \"x\"; }\n");
    // Closed before the reading, so that the buffered text is in the file.
    file.close();
    const auto map = ReadIconStyleSheet(css);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("anchor"), 0xF031u);
    EXPECT_EQ(map.at("car"), 0xF10Bu);
}

// Both lists on one sheet in the build folder, so that a person can look at them.
TEST(SymbolImageLists, SheetForAPersonToLookAt) {
    REQUIRE_ICON_FONT();
    const TIconFont font;
    const TImageList lists[] = {BuildGarminSymbolImages(font), BuildAprsSymbolImages(font)};
    constexpr int perRow = 20;
    constexpr int cell = 26;
    // Rounded up to full rows, with one empty row between the lists: 148 pictures take (148 + 19)
    // / 20 = 8 rows, so the second list starts at row 9.
    const int rows = (lists[0].Count() + perRow - 1) / perRow + 1 + (lists[1].Count() + perRow - 1) / perRow;
    QImage sheet(perRow * cell, rows * cell, QImage::Format_RGB32);
    sheet.fill(qRgb(214, 232, 196)); // a map-like background
    QPainter p(&sheet);
    int row = 0;
    for (const TImageList& list : lists) {
        for (int i = 0; i < list.Count(); ++i)
            p.drawImage((i % perRow) * cell + 2, (row + i / perRow) * cell + 2, list.Images[std::size_t(i)]);
        row += (list.Count() + perRow - 1) / perRow + 1;
    }
    p.end();
    EXPECT_TRUE(sheet.save(QCoreApplication::applicationDirPath() + QStringLiteral("/symbol_images.png")));
}
