// How files end as TtxtFile reads them, typed by hand: a file that shrank
// while it was read says so; a UTF-8 file cut inside a character keeps UTF-8.
#include "foundation/txt_file.h"

#include "peers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

using testing_support::TempFolder;
using testing_support::WriteBytes;

// A file cut at a line end while it was read: every line up to the cut is read,
// none is dropped, and the file is said to have shrunk.
TEST(TxtFileLineEnds, AFileThatShrankWhileReadSaysSo) {
    const std::string line = "400123 5401234 1200 0\r\n";
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += line;
    const std::string path = TempFolder() + "shrinking.txt";
    WriteBytes(path, text);
    TtxtFile file;
    ASSERT_TRUE(file.OpenToRead(path));
    file.LastLineMustEnd = true;
    ASSERT_TRUE(file.ReadLine()); // the buffer holds the file's first chunk
    constexpr std::size_t kKept = 60000;
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kKept * line.size())), 0);
    std::size_t lines = 1;
    while (file.ReadLine()) {
        ASSERT_EQ(file.Line, "400123 5401234 1200 0");
        ++lines;
    }
    EXPECT_EQ(lines, kKept);
    EXPECT_EQ(file.Damage().Message(),
              "'" + path +
                  "' is damaged: it became shorter while it was read, and what it "
                  "held beyond its new end is not read. What was read before is kept.");
}

// A UTF-8 file, known by its mark or by a line read before, keeps UTF-8 for a
// last line cut inside a character (what the cut left of it is dropped); a file
// that gave no sign of UTF-8 reads that line in Windows-1252, as any other.
TEST(TxtFileLineEnds, ALineCutInsideACharacterOfAUtf8FileStaysUtf8) {
    const struct {
        const char* name;
        std::string bytes;
        std::string last;
    } cases[] = {
        {"marked.txt",
         "\xEF\xBB\xBF"
         "Col\r\n\xC3\xA9t\xC3",
         "\xC3\xA9t"},
        {"read before.txt", "caf\xC3\xA9\r\n\xC3\xA9t\xC3", "\xC3\xA9t"},
        {"three bytes.txt", "caf\xC3\xA9\r\nx\xE2\x82", "x"},
        {"no sign.txt", "Col\r\n\xC3\xA9t\xC3", "\xC3\x83\xC2\xA9t\xC3\x83"},
        {"windows-1252.txt", "caf\xE9\r\nd\xE9j\xE0", "d\xC3\xA9j\xC3\xA0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempFolder() + c.name;
        WriteBytes(path, c.bytes);
        TtxtFile file;
        ASSERT_TRUE(file.OpenToRead(path));
        std::string last;
        while (file.ReadLine())
            last = file.Line;
        EXPECT_EQ(last, c.last);
    }
}
