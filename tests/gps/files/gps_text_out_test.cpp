// The GPS writers convert and write big texts a piece at a time: the bytes must
// be those of the whole text converted at once, whatever the characters and
// wherever a piece ends.
#include "foundation/xml_writer.h"
#include "gps/files/gps_text_out.h"
#include "platform/text_codec.h"

#include "gps_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string WholeXml(const std::string& utf8) {
    std::string bytes;
    TxmlWriter::AppendLatin1Xml(utf8, bytes);
    return WithCrLf(bytes);
}

std::string WholeText(const std::string& utf8) {
    std::string bytes;
    if (!platform::AppendCp1252ReadingBack(utf8, true, bytes)) {
        bytes = platform::kUtf8Bom;
        platform::AppendValidUtf8(utf8, bytes);
    }
    return WithCrLf(bytes);
}

// Texts of every kind of character, and long ones whose pieces end inside a
// character of two, three or four bytes.
std::vector<std::string> Texts() {
    std::vector<std::string> texts = {
        "",
        "plain\nlines\n",
        "caf\xC3\xA9 \xC2\xA0 \xC3\xBF\n",               // Latin-1
        "\xC2\x80 \xC2\x9F \xE2\x82\xAC \xC5\x93\n",     // Windows-1252 only, or neither
        "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 end", // beyond Latin-1, beyond the BMP
        "broken \xC3 \xE2\x82 \xFF \x80\n\xF0\x9F\x98 \xED\xA0\x80 \xC0\xAF", // not UTF-8
        "\xEF\xBF\xBE \xEF\xBF\xBF\r\n\t",
        "FERM\xC3\x89\xC2\xA0!\n", // "É" and a no-break space: valid UTF-8 in Windows-1252
    };
    const std::size_t piece = std::size_t{1} << 20;
    for (const std::string& wide : {std::string("\xC3\xA9"), std::string("\xE2\x82\xAC"),
                                    std::string("\xF0\x9F\x98\x80"), std::string("\xE6\x97\xA5")})
        for (std::size_t before = 1; before <= 4; ++before) {
            std::string text(piece - before, 'a');
            text[100] = '\n';
            text += wide + "\nz" + std::string(piece, 'b') + wide;
            texts.push_back(text);
        }
    return texts;
}

TEST(GpsTextOut, BytesAreThoseOfTheWholeTextConverted) {
    const std::vector<std::string> texts = Texts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string xml = gps_test::WriteFile("out.gpx", "");
        ASSERT_TRUE(SaveGpsXml(xml, texts[i], platform::TNameOrigin::User).Ok());
        EXPECT_EQ(testing_support::ReadBytes(xml), WholeXml(texts[i])) << "text " << i;
        const std::string text = gps_test::WriteFile("out.txt", "");
        ASSERT_TRUE(SaveGpsText(text, texts[i], platform::TNameOrigin::User).Ok());
        EXPECT_EQ(testing_support::ReadBytes(text), WholeText(texts[i])) << "text " << i;
    }
}

// Handed over line by line as a writer builds it, each text still gives the
// bytes of the whole text converted at once: flushed while it is sure to read
// the same, kept once it is not.
TEST(GpsTextOut, TextHandedOverInPiecesIsConvertedAsAWhole) {
    const std::vector<std::string> texts = Texts();
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (const TGpsFileOut::TKind kind : {TGpsFileOut::Xml, TGpsFileOut::Text}) {
            const std::string whole = "ASCII first\nthen caf\xC3\xA9\n" + texts[i];
            const std::string path =
                gps_test::WriteFile(kind == TGpsFileOut::Xml ? "out.gpx" : "out.txt", "");
            TGpsFileOut out(path, kind, platform::TNameOrigin::User);
            std::string ready;
            for (std::size_t at = 0; at < whole.size();) {
                const std::size_t end = std::min(whole.find('\n', at), whole.size() - 1) + 1;
                ready.append(whole, at, end - at);
                out.Flush(ready);
                at = end;
            }
            ASSERT_TRUE(out.Finish(ready).Ok());
            EXPECT_EQ(testing_support::ReadBytes(path),
                      kind == TGpsFileOut::Xml ? WholeXml(whole) : WholeText(whole))
                << "text " << i << (kind == TGpsFileOut::Xml ? " as XML" : " as text");
        }
}

TEST(GpsTextOut, AFailureNamesTheFile) {
    const platform::TOutcome outcome =
        SaveGpsXml("/nonexistent-folder/out.gpx", "x", platform::TNameOrigin::User);
    ASSERT_FALSE(outcome.Ok());
    EXPECT_NE(outcome.Message().find("/nonexistent-folder/out.gpx"), std::string::npos);
    EXPECT_FALSE(SaveGpsText("/nonexistent-folder/out.txt", "x", platform::TNameOrigin::User).Ok());
}

} // namespace
