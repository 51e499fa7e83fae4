// The one decision of every text file's writer between Windows-1252 and UTF-8
// with a byte-order mark: the code page only where every line of its bytes
// reads back as the same text under the readers' rule. The expectations come
// from the structure of UTF-8, not from the code under test.
#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::AppendCp1252ReadingBack;
using platform::Cp1252BytesReadBack;
using platform::Cp1252ReadsBack;

std::string Utf8(char32_t cp) {
    std::string out;
    platform::AppendUtf8(out, cp);
    return out;
}

// The character of one Windows-1252 byte, as text in memory.
std::string Char(unsigned char byte) {
    return Utf8(platform::Cp1252ToCodePoint(byte));
}

// Two bytes at or above 0x80 are valid UTF-8 exactly when they are a lead of a
// two-byte sequence (0xC2 to 0xDF) and a continuation byte (0x80 to 0xBF).
bool PairIsUtf8(unsigned lead, unsigned trail) {
    return lead >= 0xC2 && lead <= 0xDF && trail >= 0x80 && trail <= 0xBF;
}

// Every pair of non-ASCII characters, among ASCII on a line between other
// lines: kept in the code page exactly when its bytes are no UTF-8, and then
// the bytes read back as the text.
TEST(Cp1252ReadingBack, EveryPairOfNonAsciiCharactersIsJudgedByTheReadersRule) {
    int misread = 0;
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
        for (unsigned trail = 0x80; trail <= 0xFF; ++trail) {
            const std::string line = "FERM" + Char(lead) + Char(trail) + "!";
            const std::string text = "first\r\n" + line + "\r\nlast\r\n";
            const bool keeps = !PairIsUtf8(lead, trail);
            misread += keeps ? 0 : 1;
            SCOPED_TRACE(testing::Message() << std::hex << lead << " " << trail);
            EXPECT_EQ(Cp1252ReadsBack(text, true), keeps);
            std::string bytes;
            EXPECT_EQ(AppendCp1252ReadingBack(text, true, bytes), keeps);
            if (keeps) {
                EXPECT_EQ(bytes.size(), text.size() - (line.size() - 7)); // one byte a character
                EXPECT_EQ(platform::DecodeUnmarkedLine(bytes.substr(7, 7)), line);
            }
        }
    }
    EXPECT_EQ(misread, 30 * 64);
}

// Every single character alone on a line reads back: a lone byte at or above
// 0x80 is never UTF-8.
TEST(Cp1252ReadingBack, EveryCharacterAloneIsKept) {
    for (unsigned byte = 0x01; byte <= 0xFF; ++byte) {
        if (byte == '\r' || byte == '\n') continue;
        const std::string text = "a" + Char(static_cast<unsigned char>(byte)) + "b\r\n";
        SCOPED_TRACE(byte);
        std::string bytes;
        EXPECT_TRUE(AppendCp1252ReadingBack(text, true, bytes));
        EXPECT_EQ(bytes, std::string("a") + static_cast<char>(byte) + "b\r\n");
    }
}

// The rule is the reader's, line by line: the same characters read back or not
// according to what else their line holds, and longer sequences count too.
TEST(Cp1252ReadingBack, TheWholeLineDecides) {
    const std::string nbsp = Utf8(0xA0);
    struct TCase {
        const char* name;
        std::string text;
        bool keeps;
    } cases[] = {
        {"É then a no-break space", "FERMÉ" + nbsp + "!", false},
        {"É then an en dash", "GUÉ–PONT", false},
        {"Â then the degree sign", "NÂ°5", false},
        {"the same line holds a byte that is no UTF-8", "FERMÉ" + nbsp + "! À", true},
        {"on a line of its own, the pair misreads", "À\nFERMÉ" + nbsp + "!", false},
        {"three characters that are one of UTF-8", "â€“", false},
        {"four characters that are one of UTF-8", "ðŸ˜€", false},
        {"the start of a sequence, cut", "â€", true},
        {"a character the code page lacks", "Łódź", false},
        {"plain accents", "Crêt de l'Œillon, 1 234 m", true},
        {"ASCII", "plain", true},
        {"empty", "", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Cp1252ReadsBack(c.text, true), c.keeps);
        EXPECT_EQ(Cp1252ReadsBack("x\r\n" + c.text + "\r\ny", false), c.keeps);
        std::string bytes;
        EXPECT_EQ(AppendCp1252ReadingBack(c.text, true, bytes), c.keeps);
    }
}

// A lone CR or LF ends a line for the readers, whatever follows.
TEST(Cp1252ReadingBack, EveryLineEndSplitsTheLines) {
    for (const char* end : {"\r", "\n", "\r\n", "\r\r\n", "\n\r"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        // "Ã" ends one line and "©" starts the next: neither line is UTF-8.
        EXPECT_TRUE(Cp1252ReadsBack("Ã" + std::string(end) + "©", true));
        EXPECT_TRUE(Cp1252BytesReadBack("\xC3" + std::string(end) + "\xA9", true));
    }
}

// A file that would start with the bytes of a byte-order mark is read as
// UTF-8 or UTF-16: it is kept in the code page only when those bytes do not
// start the file.
TEST(Cp1252ReadingBack, AFileStartingWithTheBytesOfAMarkIsNotKept) {
    for (const char* start : {"ÿþ", "þÿ"}) {
        SCOPED_TRACE(start);
        const std::string text = std::string(start) + "a\r\nb";
        EXPECT_FALSE(Cp1252ReadsBack(text, true));
        EXPECT_TRUE(Cp1252ReadsBack(text, false));
        EXPECT_TRUE(Cp1252ReadsBack("\r\n" + text, true));
    }
    EXPECT_FALSE(Cp1252BytesReadBack("\xEF\xBB\xBF"
                                     "\xE9",
                                     true));
    EXPECT_TRUE(Cp1252BytesReadBack("\xEF\xBB"
                                    "\xE9",
                                    true));
}

// Judging a text costs one look at each byte: a long ASCII text with one
// character beyond it at its end.
TEST(Cp1252ReadingBack, ALongTextIsJudgedInOnePass) {
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += "line of ASCII\r\n";
    EXPECT_TRUE(Cp1252ReadsBack(text + "é", true));
    EXPECT_FALSE(Cp1252ReadsBack(text + "Ã©", true));
}

} // namespace
