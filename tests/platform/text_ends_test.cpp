// Where the lines and the text of a text file end: LF, CR LF, a lone CR, CR CR LF
// and LF CR; the Ctrl-Z end mark among trailing blanks. Every reader runs the
// same table of line ends (tests/gps/line_end_rule_test.cpp).
#include "platform/text_ends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// The lines of bytes as the rules cut them (the last one may end without a break).
std::vector<std::string> Lines(std::string_view bytes) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = std::min(FindLineBreak(bytes, start), bytes.size());
        lines.emplace_back(bytes.substr(start, end - start));
        start = end < bytes.size() ? AfterLineBreak(bytes, end, true) : end;
    }
    return lines;
}

} // namespace

TEST(TextEnds, LinesEndAtLfCrLfAndALoneCr) {
    const struct {
        const char* bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},       {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\rc", {"a", "b", "c"}}, {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\r\r\nb", {"a", "b"}}, // a CR LF file converted once more
        {"a\r\rb", {"a", "", "b"}},   {"a\r\r", {"a", ""}},
        {"a\n\rb\n\r", {"a", "b"}},   {"a\r\r\r\nb", {"a", "", "b"}},
        {"a\n\nb", {"a", "", "b"}},   {"\r\na", {"", "a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lines(c.bytes), c.lines) << testing::PrintToString(std::string(c.bytes));
}

// Bytes that end inside a line end may be followed by the rest of it (the LF
// after a CR or two, the CR after an LF); the rule looks no further than that.
TEST(TextEnds, ALineEndAtTheEndOfWhatIsAtHandWaitsForMore) {
    EXPECT_EQ(AfterLineBreak("a\r", 1, false), std::string_view::npos);
    EXPECT_EQ(AfterLineBreak("a\r\r", 1, false), std::string_view::npos);
    EXPECT_EQ(AfterLineBreak("a\n", 1, false), std::string_view::npos);
    EXPECT_EQ(AfterLineBreak("a\r", 1, true), 2u);
    EXPECT_EQ(AfterLineBreak("a\r\r", 1, true), 2u);
    EXPECT_EQ(AfterLineBreak("a\n", 1, true), 2u);
    EXPECT_EQ(AfterLineBreak("a\rb", 1, false), 2u);
    EXPECT_EQ(AfterLineBreak("a\nb", 1, false), 2u);
    EXPECT_EQ(AfterLineBreak("a\r\r\r", 1, false), 2u);
    const std::string run(1000000, '\r');
    EXPECT_EQ(AfterLineBreak(run, 0, false), 1u) << "a lone CR is told from the next unit or two";
}

TEST(TextEnds, TheEndMarkIsARunOfBlanksAndCtrlZsHoldingOne) {
    const struct {
        const char* text;
        std::size_t start;
    } cases[] = {
        {"abc", 3},
        {"abc  ", 5},
        {"abc\x1A", 3},
        {"abc \x1A", 3},
        {"abc\x1A  \t", 3},
        {"\x1A", 0},
        {"  ", 2},
        {"a\x1A"
         "b",
         3},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EndMarkStart(c.text), c.start) << testing::PrintToString(std::string(c.text));
    EXPECT_EQ(EndMarkStart(std::u16string_view(u"abc \x1A")), 3u);
    EXPECT_EQ(EndMarkStart(std::u16string_view(u"abc ")), 4u);
}

// Multi-line text turned into a field, markup or a memo's lines: each line end
// as the readers count it becomes one replacement, whichever way it is made,
// and the lines between are those the readers give.
TEST(TextEnds, ReplacingLineEndsCountsThemAsTheReadersDo) {
    const struct {
        const char* text;
        const char* replaced;
    } cases[] = {
        {"a\rb", "a/b"},      {"a\nb", "a/b"},
        {"a\r\nb", "a/b"},    {"a\r\r\nb", "a/b"},
        {"a\n\rb", "a/b"},    {"a\r\rb", "a//b"},
        {"a\n\nb", "a//b"},   {"a\r\n\rb", "a//b"},
        {"a\n\r\nb", "a//b"}, {"a\r\r\r\nb", "a//b"},
        {"a\r", "a/"},        {"\r\r\n", "/"},
        {"no end", "no end"}, {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const std::string replaced = ReplaceLineEnds(c.text, "/");
        EXPECT_EQ(replaced, c.replaced);
        // As many replacements as the readers count line ends.
        const std::size_t ends = static_cast<std::size_t>(std::count(replaced.begin(), replaced.end(), '/'));
        const std::string text = std::string(c.text) + "z";
        EXPECT_EQ(Lines(text).size(), ends + 1);
    }
    EXPECT_EQ(ReplaceLineEnds(std::string_view("a\tb\0c\r\nd", 8), "<br>\n", std::string_view("\t\0", 2)),
              "a b c<br>\nd");
}
