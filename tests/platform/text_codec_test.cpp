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
    struct Case { const char* cp1252; const char* utf8; } cases[] = {
        {"\xB0", "°"}, {"\xA4", "¤"}, {"\xA2", "¢"}, {"\xAA", "ª"}, {"\xA7", "§"},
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
    EXPECT_EQ(DecodeUnmarkedLine("caf\xC3\xA9"), "café");  // valid UTF-8
    EXPECT_EQ(DecodeUnmarkedLine("caf\xE9"), "café");      // Windows-1252
    EXPECT_EQ(DecodeUnmarkedLine("ascii"), "ascii");
}

TEST(TextCodec, Utf16WithSurrogates) {
    EXPECT_EQ(Utf16ToUtf8(u"é\U0001F600"), "é\U0001F600");
    std::u16string lone = u"a";
    lone += char16_t(0xD800);
    EXPECT_EQ(Utf16ToUtf8(lone), "a\uFFFD");
}
