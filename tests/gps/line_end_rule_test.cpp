// One rule for where lines end, run through every reader of text files: the
// line-oriented text file (bytes, UTF-16 of either order), the settings files
// and the APRS replay file. CR LF, CR CR LF and LF CR are one line end each;
// every other CR or LF is one of its own, so a run of lone CRs keeps its empty
// lines, at the end of a file too. Each case is also read with its first line
// long enough that its line end falls across two reads of the file.
#include "foundation/txt_file.h"
#include "gps/aprs_replay_lines.h"
#include "peers.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TLineEndCase {
    const char* bytes; // ASCII; the first line, when it is "a", may be made longer
    std::vector<std::string> lines;
};

const std::vector<TLineEndCase>& Cases() {
    static const std::vector<TLineEndCase> cases = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\r\nb\r\r\n", {"a", "b"}}, // a CR LF file passed through a text-mode layer
        {"a\n\rb\n\r", {"a", "b"}},     // LF CR
        {"a\n\r\n\rb", {"a", "", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\r\r\r\nb", {"a", "", "b"}}, // a lone CR, then CR CR LF
        {"a\r\rb", {"a", "", "b"}},
        {"a\r\r", {"a", ""}}, // a run of CRs at the end keeps its empty lines
        {"a\r\r\r", {"a", "", ""}},
        {"a\n\n", {"a", ""}},
        {"a\r\n\rb", {"a", "", "b"}},
        {"a\n\r\r\nb", {"a", "", "b"}},
        {"\r\ra", {"", "", "a"}},
        {"a\rb\nc\r\nd\r\r\ne\n\rf", {"a", "b", "c", "d", "e", "f"}},
        {"a", {"a"}},
        {"a\r", {"a"}},
        {"a\n", {"a"}},
        {"\r\r\r", {"", "", ""}},
    };
    return cases;
}

enum class TEncoding { Bytes, Utf16Le, Utf16Be };

std::string Encoded(const std::string& ascii, TEncoding encoding) {
    if (encoding == TEncoding::Bytes) return ascii;
    const bool big = encoding == TEncoding::Utf16Be;
    std::string out = big ? std::string("\xFE\xFF", 2) : std::string("\xFF\xFE", 2);
    for (const char c : ascii)
        out += big ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}

// The lines of the text file reader.
std::vector<std::string> TextFileLines(const std::string& path) {
    TtxtFile file;
    EXPECT_TRUE(file.OpenToRead(path).Ok());
    std::vector<std::string> lines;
    while (file.ReadLine())
        lines.push_back(file.Line);
    EXPECT_TRUE(file.Damage().Ok()) << file.Damage().Message();
    return lines;
}

// The lines of the settings reader, as a write shows them: every line it read
// is written back with CR LF, before the section the write adds.
std::vector<std::string> SettingsLines(const std::string& path, TEncoding encoding) {
    EXPECT_TRUE(platform::WriteProfileString(path, "added", "key", "value"));
    const std::string written = testing_support::ReadBytes(path);
    std::string text;
    if (encoding == TEncoding::Bytes) {
        text = written;
    } else {
        for (std::size_t i = 2; i + 1 < written.size(); i += 2)
            text += encoding == TEncoding::Utf16Be ? written[i + 1] : written[i];
    }
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line written back ends with CR LF";
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_GE(lines.size(), 2u);
    if (lines.size() >= 2 && lines[lines.size() - 2] == "[added]" && lines.back() == "key=value")
        lines.resize(lines.size() - 2);
    else
        ADD_FAILURE() << "the section added is the file's end";
    return lines;
}

// The lines of the replay reader, as the polls of the mobiles window read them:
// at the end, what is held taken as the file's last.
std::vector<std::string> ReplayLines(const std::string& path) {
    TReplayLines replay;
    EXPECT_TRUE(replay.Open(path).Ok());
    std::vector<std::string> lines;
    for (int poll = 0; poll < 1000; ++poll) {
        std::int64_t budget = std::int64_t{1} << 20;
        TReplayLines::TNext next;
        while ((next = replay.Next(budget)) == TReplayLines::TNext::Line)
            lines.push_back(replay.Line);
        if (next == TReplayLines::TNext::End) {
            while (replay.TakeUnended())
                lines.push_back(replay.Line);
            break;
        }
    }
    return lines;
}

enum class TReader { TextFile, Settings, Replay };

struct TReaderCase {
    const char* name;
    TReader reader;
    TEncoding encoding;
    // Units (bytes, or UTF-16 units) of the file up to where a read of it ends,
    // counted after the byte-order mark: where a first line is made to end.
    std::size_t readEnd;
    std::size_t maxLine; // in units; longer lines come cut
};

std::vector<TReaderCase> Readers() {
    constexpr std::size_t kTextChunk = 256 * 1024; // the text file's reads
    const auto replayChunk = static_cast<std::size_t>(TReplayLines::kChunk);
    const std::size_t replayLine = TReplayLines::kMaxLine;
    return {
        {"text file, bytes", TReader::TextFile, TEncoding::Bytes, kTextChunk, 1u << 30},
        {"text file, UTF-16 LE", TReader::TextFile, TEncoding::Utf16Le, (kTextChunk - 2) / 2, 1u << 30},
        {"text file, UTF-16 BE", TReader::TextFile, TEncoding::Utf16Be, (kTextChunk - 2) / 2, 1u << 30},
        {"settings, bytes", TReader::Settings, TEncoding::Bytes, 0, 1u << 30},
        {"settings, UTF-16 LE", TReader::Settings, TEncoding::Utf16Le, 0, 1u << 30},
        {"APRS replay, bytes", TReader::Replay, TEncoding::Bytes, replayChunk, replayLine},
        {"APRS replay, UTF-16 LE", TReader::Replay, TEncoding::Utf16Le, replayChunk / 2, replayLine / 2},
        {"APRS replay, UTF-16 BE", TReader::Replay, TEncoding::Utf16Be, replayChunk / 2, replayLine / 2},
    };
}

TEST(LineEndRule, EveryReaderEndsLinesAlike) {
    const std::string folder = testing_support::TempFolder();
    for (const TReaderCase& reader : Readers()) {
        // The first line's length: as written, and ending one, two and three
        // units before the end of the first read of the file.
        std::vector<std::size_t> firstLines = {1};
        if (reader.readEnd > 3)
            for (std::size_t before = 1; before <= 3; ++before)
                firstLines.push_back(reader.readEnd - before);
        for (const TLineEndCase& c : Cases()) {
            for (const std::size_t first : firstLines) {
                std::string ascii = c.bytes;
                std::vector<std::string> expected = c.lines;
                if (first > 1) {
                    if (ascii[0] != 'a' || ascii.size() < 2 || ascii[1] == 'a') continue;
                    ascii = std::string(first, 'a') + ascii.substr(1);
                    expected[0] = std::string(std::min(first, reader.maxLine), 'a');
                }
                SCOPED_TRACE(std::string(reader.name) + ", " + testing::PrintToString(std::string(c.bytes)) +
                             ", first line of " + std::to_string(first));
                const std::string path = folder + "lines.txt";
                testing_support::WriteBytes(path, Encoded(ascii, reader.encoding));
                switch (reader.reader) {
                case TReader::TextFile:
                    EXPECT_EQ(TextFileLines(path), expected);
                    break;
                case TReader::Settings:
                    EXPECT_EQ(SettingsLines(path, reader.encoding), expected);
                    break;
                case TReader::Replay:
                    EXPECT_EQ(ReplayLines(path), expected);
                    break;
                }
            }
        }
    }
}

} // namespace
