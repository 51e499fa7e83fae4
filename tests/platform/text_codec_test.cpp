#include "platform/text_codec.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(TextCodec, Cp1252RoundTripsEveryDefinedByte) {
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(one)), one) << b;
    }
}

TEST(TextCodec, KnownCharacters) {
    struct Case {
        const char* cp1252;
        const char* utf8;
    } cases[] = {
        {"\xB0", "°"}, {"\xA4", "¤"}, {"\xA2", "¢"},        {"\xAA", "ª"},      {"\xA7", "§"},
        {"\x80", "€"}, {"\x9C", "œ"}, {"\xE9t\xE9", "été"}, {"plain", "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
    }
}

TEST(TextCodec, UnmappableCharacters) {
    EXPECT_EQ(Utf8ToCp1252("a\u4e2db"), "a?b");
    EXPECT_EQ(Utf8ToCp1252("a\u4e2db", Unmappable::XmlRef), "a&#20013;b");
}

TEST(TextCodec, UnmarkedLinesAreGuessed) {
    EXPECT_EQ(DecodeUnmarkedLine("caf\xC3\xA9"), "café"); // valid UTF-8
    EXPECT_EQ(DecodeUnmarkedLine("caf\xE9"), "café");     // Windows-1252
    EXPECT_EQ(DecodeUnmarkedLine("ascii"), "ascii");
}

TEST(TextCodec, Utf16WithSurrogates) {
    EXPECT_EQ(Utf16ToUtf8(u"é\U0001F600"), "é\U0001F600");
    std::u16string lone = u"a";
    lone += char16_t(0xD800);
    EXPECT_EQ(Utf16ToUtf8(lone), "a\uFFFD");
}

// The writer of a file that must be all Windows-1252 or all UTF-8: the code page
// when every character fits, else a refusal at the first that does not.
TEST(TextCodec, ExactCodePageOrUtf8) {
    struct Case {
        const char* what;
        std::string text;
        bool fits;
        std::string cp1252; // what AppendCp1252Exact gives when it fits
        std::string utf8;   // what AppendValidUtf8 gives
    } cases[] = {
        {"ASCII", "plain text, long enough for a word", true, "plain text, long enough for a word",
         "plain text, long enough for a word"},
        {"markers", "\u00A4\u00B0\u00A2\u00AA\u00A7 \u20AC", true, "\xA4\xB0\xA2\xAA\xA7 \x80",
         "\u00A4\u00B0\u00A2\u00AA\u00A7 \u20AC"},
        {"Polish", "/d/\u0141\u00F3d\u017A/m.jpg", false, "", "/d/\u0141\u00F3d\u017A/m.jpg"},
        {"Greek", "\u039A\u03BF\u03C1\u03C5\u03C6\u03AE", false, "", "\u039A\u03BF\u03C1\u03C5\u03C6\u03AE"},
        {"outside the BMP", "a\U0001F600", false, "", "a\U0001F600"},
        // A byte that is not UTF-8 is a Windows-1252 character already.
        {"stray byte", "caf\xE9", true, "caf\xE9", "caf\u00E9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FitsCp1252(c.text), c.fits);
        std::string out = "head ";
        EXPECT_EQ(AppendCp1252Exact(c.text, out), c.fits);
        if (c.fits) {
            EXPECT_EQ(out, "head " + c.cp1252);
        }
        std::string utf8 = "head ";
        AppendValidUtf8(c.text, utf8);
        EXPECT_EQ(utf8, "head " + c.utf8);
    }
}

TEST(TextCodec, AsciiPrefix) {
    EXPECT_EQ(AsciiPrefix(""), 0u);
    EXPECT_EQ(AsciiPrefix("0123456789abcdef"), 16u);
    EXPECT_EQ(AsciiPrefix("0123456789\xE9"), 10u);
    EXPECT_EQ(AsciiPrefix("\xC3\xA9"), 0u);
}

// One validity rule for every reader and writer: the shortest form of a code
// point, no surrogate (CESU-8 encodes pairs so), nothing beyond U+10FFFF.
TEST(TextCodec, Utf8ValidityIsStrict) {
    struct Case {
        const char* what;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"ASCII", "plain <gpx>", true},
        {"two bytes", "caf\xC3\xA9", true},
        {"three bytes", "\xE2\x82\xAC", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"last code point", "\xF4\x8F\xBF\xBF", true},
        {"overlong two bytes", "\xC0\xAF", false},
        {"overlong C1", "\xC1\xBF", false},
        {"overlong three bytes", "\xE0\x92\x9E", false},
        {"overlong four bytes", "\xF0\x80\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"CESU-8 pair", "a\xED\xA0\xBD\xED\xB8\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"F5 lead", "\xF5\x80\x80\x80", false},
        {"lone continuation", "a\x80", false},
        {"cut sequence", "ab\xE2\x82", false},
        {"Windows-1252", "caf\xE9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
        const bool multi = AsciiPrefix(c.bytes) < c.bytes.size();
        EXPECT_EQ(LooksLikeUtf8(c.bytes), c.valid && multi);
    }
}

TEST(TextCodec, AsciiCaseIgnoredOnlyForAsciiLetters) {
    EXPECT_EQ(AsciiLower(U'Q'), U'q');
    EXPECT_EQ(AsciiLower(U'['), U'[');
    EXPECT_EQ(AsciiLower(U'\u00C9'), U'\u00C9'); // no folding beyond ASCII
    EXPECT_TRUE(SameAsciiNoCase("TrkPt", "trkpt"));
    EXPECT_FALSE(SameAsciiNoCase("trk", "trkpt"));
    EXPECT_FALSE(SameAsciiNoCase("\xC3\x89", "\xC3\xA9"));
    EXPECT_FALSE(SameAsciiNoCase("@", "`")); // 0x40 and 0x60 differ by the case bit, but are no letters
}
