// TtxtFile reads through a buffer of its own and remembers the section lines it
// has met: files of several megabytes check that lines, positions given back and
// sections searched again read as a plain line-by-line reading gives them.
#include "foundation/txt_file.h"
#include "platform/text_codec.h"

#include "peers.h"
#include "platform/string_false_alarms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

// Lines of many lengths and encodings (Windows-1252, UTF-8, broken UTF-8), some
// very long, joined with LF, CR LF, doubled line ends or a lone CR, about 3 MB in all.
struct Generated {
    std::string bytes;
    std::vector<std::string> lines; // as TtxtFile must give them
};

STRING_FALSE_ALARMS_OFF
Generated MakeFile() {
    static const std::vector<std::string> samples = {
        "",
        "x",
        "400123 5401234 1200 0 1 \xA4 8 NAME:B12",
        "caf\xE9 \xA2 00FF00",
        "caf\xC3\xA9 \xC2\xA4",
        "\xE9\xE8",
        "\xC3\xA9 then \xE9",
        "#SECTION 1",
        ";comment",
        "\t  blanks  ",
    };
    static const std::vector<std::string> ends = {"\n", "\r\n", "\r\r\n", "\n", "\r"};
    Generated g;
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    while (g.bytes.size() < 3u << 20) {
        std::string line = samples[next(samples.size())];
        const std::string& end = ends[next(ends.size())];
        // An empty line would join the line end before it: after a lone CR, one
        // ending in LF makes a CR LF; after an LF, one ending in CR an LF CR.
        if (line.empty() && (g.bytes.ends_with('\r') || (g.bytes.ends_with('\n') && end[0] == '\r')))
            line = "x";
        if (g.lines.size() == 50)
            line.append(1500000, 'L'); // longer than the buffer's chunk
        else if (next(10) == 0)
            line.append(next(2000), 'a' + static_cast<char>(next(26)));
        g.bytes += line;
        g.bytes += end;
        g.lines.push_back(platform::DecodeUnmarkedLine(line));
    }
    g.bytes += "last line without end";
    g.lines.push_back("last line without end");
    return g;
}
STRING_FALSE_ALARMS_ON

const Generated& File() {
    static const Generated g = MakeFile();
    return g;
}

std::string FilePath() {
    static const std::string path = [] {
        const std::string p = TempFolder() + "large.txt";
        WriteBytes(p, File().bytes);
        return p;
    }();
    return path;
}

TEST(TxtFileBufferTest, LargeFileReadsLineByLine) {
    TtxtFile f;
    ASSERT_TRUE(f.OpenRead(FilePath()));
    std::size_t n = 0;
    while (f.ReadLine()) {
        ASSERT_LT(n, File().lines.size());
        ASSERT_EQ(f.Line, File().lines[n]) << "line " << n;
        ++n;
    }
    EXPECT_EQ(n, File().lines.size());
}

// A position saved, then lines read far beyond (the buffer moves on), then given back.
TEST(TxtFileBufferTest, RestorePosReturnsAfterReadingFarAhead) {
    const std::vector<std::string>& lines = File().lines;
    ASSERT_GT(lines.size(), 1000u);
    struct Case {
        std::size_t savedAfter; // lines read before SavePos
        std::size_t readAhead;
    };
    const std::vector<Case> cases = {{0, 1},
                                     {1, 1},
                                     {10, 3},
                                     {100, lines.size() - 200},
                                     {lines.size() / 2, lines.size() / 3},
                                     {lines.size() - 1, 1},
                                     {lines.size(), 0}};
    for (const Case& c : cases) {
        TtxtFile f;
        ASSERT_TRUE(f.OpenRead(FilePath()));
        for (std::size_t i = 0; i < c.savedAfter; ++i)
            ASSERT_TRUE(f.ReadLine());
        f.SavePos();
        for (std::size_t i = 0; i < c.readAhead; ++i)
            ASSERT_TRUE(f.ReadLine());
        f.RestorePos();
        if (c.savedAfter == lines.size()) {
            EXPECT_FALSE(f.ReadLine());
        } else {
            ASSERT_TRUE(f.ReadLine());
            EXPECT_EQ(f.Line, lines[c.savedAfter]) << "saved after " << c.savedAfter;
        }
    }
}

// A position given back after a lone CR was met far ahead, past what the
// buffer now holds: the line read is the one saved, never bytes of an older
// buffer (where the line break search remembered a CR it had found).
TEST(TxtFileBufferTest, RestorePosAfterALoneCrFarAheadGivesTheSavedLine) {
    const long chunkEnd = 2 * 256 * 1024; // the end of the second piece read
    for (long crAt = chunkEnd - 4; crAt <= chunkEnd + 2; ++crAt) {
        std::string text;
        std::vector<std::string> lines;
        while (static_cast<long>(text.size()) + 200 < crAt) {
            std::string line = "line " + std::to_string(lines.size()) + " ";
            line.resize(99, 'x');
            lines.push_back(line);
            text += line + "\n";
        }
        lines.push_back(
            std::string(static_cast<std::size_t>(crAt - 100 - static_cast<long>(text.size())), 'f'));
        text += lines.back() + "\n";
        lines.push_back("CR" + std::string(97, 'y'));
        text += lines.back() + "\r";
        for (int i = 0; i < 50; ++i) {
            lines.push_back("after " + std::to_string(i));
            text += lines.back() + "\n";
        }
        ASSERT_EQ(text.find('\r'), static_cast<std::size_t>(crAt));
        const std::string path = TempFolder() + "far_cr.txt";
        WriteBytes(path, text);
        for (std::size_t saved = 2700; saved + 3 < lines.size(); saved += 97) {
            SCOPED_TRACE("CR at " + std::to_string(crAt) + ", saved before line " + std::to_string(saved));
            TtxtFile f;
            ASSERT_TRUE(f.OpenRead(path));
            for (std::size_t i = 0; i < saved; ++i)
                ASSERT_TRUE(f.ReadLine());
            f.SavePos();
            while (f.ReadLine() && !f.Line.starts_with("CR")) {
            }
            f.RestorePos();
            ASSERT_TRUE(f.ReadLine());
            // Compared whole, said short: a wrong line may be a quarter of a megabyte.
            ASSERT_TRUE(f.Line == lines[saved])
                << "a line of " << f.Line.size() << " bytes starting \"" << f.Line.substr(0, 20) << "\"";
        }
    }
}

// UTF-16 with LF, CR LF, lone CR and CR CR LF line ends over several chunks of the buffer.
TEST(TxtFileBufferTest, LargeUtf16FileWithEveryLineEnd) {
    std::string bytes = "\xFF\xFE";
    std::vector<std::string> expected;
    auto unit = [&bytes](char16_t u) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    };
    static const char16_t* const ends[] = {u"\n", u"\r\n", u"\r", u"\r\r\n"};
    for (int i = 0; bytes.size() < 3u << 20; ++i) {
        const std::u16string text =
            u"\u00E9t\u00E9 " + std::u16string(static_cast<std::size_t>(i % 977), u'z');
        for (char16_t u : text)
            unit(u);
        for (const char16_t* e = ends[i % 4]; *e; ++e)
            unit(*e);
        expected.push_back(platform::Utf16ToUtf8(text));
    }
    const std::string path = TempFolder() + "utf16.txt";
    WriteBytes(path, bytes);
    TtxtFile f;
    ASSERT_TRUE(f.OpenRead(path));
    EXPECT_TRUE(f.IsUnicode);
    std::size_t n = 0;
    while (f.ReadLine()) {
        ASSERT_LT(n, expected.size());
        ASSERT_EQ(f.Line, expected[n]) << "line " << n;
        ++n;
    }
    EXPECT_EQ(n, expected.size());
}

// Searches from the start in a file that has already met some sections must give
// what a fresh reading gives: the same answer, Line, and line after it.
TEST(TxtFileBufferTest, SectionsSearchedAgainFindWhatAFreshReadingFinds) {
    std::string text = "\xEF\xBB\xBF#HEADER\r\n";
    for (int s = 0; s < 6; ++s) {
        text += "#PART " + std::to_string(s) + "\r\n";
        for (int i = 0; i < 40000; ++i)
            text += "line " + std::to_string(s) + " " + std::to_string(i) + "\r\n";
    }
    text += "#part 2 again\r\nafter\r\nthe end";
    const std::string path = TempFolder() + "sections.txt";
    WriteBytes(path, text);

    struct Result {
        bool found;
        std::string line;
        bool hasNext;
        std::string next;
    };
    auto search = [](TtxtFile& f, const char* name) {
        Result r;
        r.found = f.FindSection(name, true);
        r.line = f.Line;
        r.hasNext = f.ReadLine();
        r.next = r.hasNext ? f.Line : std::string();
        return r;
    };
    const std::vector<const char*> queries = {"#PART 3", "#PART 1", "#MISSING", "#PART 2", "#part 2 a",
                                              "#HEADER", "#PART 5", "#PART 3",  "",        "#MISSING"};
    TtxtFile reused;
    ASSERT_TRUE(reused.OpenRead(path));
    for (const char* name : queries) {
        TtxtFile fresh;
        ASSERT_TRUE(fresh.OpenRead(path));
        const Result expected = search(fresh, name);
        const Result got = search(reused, name);
        EXPECT_EQ(got.found, expected.found) << name;
        EXPECT_EQ(got.line, expected.line) << name;
        EXPECT_EQ(got.hasNext, expected.hasNext) << name;
        EXPECT_EQ(got.next, expected.next) << name;
    }
    // A failed search leaves the file's last line in Line.
    EXPECT_FALSE(reused.FindSection("#MISSING", true));
    EXPECT_EQ(reused.Line, "the end");
}

STRING_FALSE_ALARMS_OFF
TEST(TxtFileBufferTest, LongDateFieldStillParses) {
    const std::string spaced = "2024" + std::string(100, ' ') + "5 6 7:8:9";
    EXPECT_EQ(TtxtFile::ParseDateTime(spaced), TtxtFile::ParseDateTime("2024 5 6 7:8:9"));
    EXPECT_GT(TtxtFile::ParseDateTime(spaced), 0.0);
}
STRING_FALSE_ALARMS_ON

} // namespace
