// Text files that would hold the program for ever, or read as whole when cut:
// FIFOs and devices, a line that never ends, a last line cut short.
#include "foundation/txt_file.h"

#include "peers.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

using testing_support::ScopedRecordingUi;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

// Says Stop from the given question on.
class StopAfter : public platform::TProgress {
public:
    explicit StopAfter(int questions) : left_(questions) {}
    bool Cancelled() const override { return --left_ < 0; }

private:
    mutable int left_;
};

} // namespace

// A FIFO with no writer and devices are refused at once with the program's
// message, directly or through a link.
TEST(TxtFileHostile, OnlyRegularFilesAreRead) {
    const std::string folder = TempFolder();
    ASSERT_EQ(mkfifo((folder + "pipe.txt").c_str(), 0600), 0);
    ASSERT_EQ(symlink((folder + "pipe.txt").c_str(), (folder + "link.txt").c_str()), 0);
    ScopedRecordingUi ui;
    for (const std::string& path :
         {folder + "pipe.txt", folder + "link.txt", std::string("/dev/zero"), std::string("/dev/null")}) {
        TtxtFile file;
        const platform::TOutcome opened = file.OpenToRead(path);
        ASSERT_FALSE(opened) << path;
        EXPECT_EQ(opened.Message(), "'" + path + "' is not a regular file: it is not read.");
        EXPECT_FALSE(file.ReadLine());
    }
    EXPECT_TRUE(ui->messages.empty());
}

// Links that lead back to themselves are said so, not taken for a file that
// cannot be opened or that is no regular file.
TEST(TxtFileHostile, LinksInALoopAreSaidSo) {
    const std::string folder = TempFolder();
    ASSERT_EQ(symlink("loop-b.txt", (folder + "loop-a.txt").c_str()), 0);
    ASSERT_EQ(symlink("loop-a.txt", (folder + "loop-b.txt").c_str()), 0);
    ASSERT_EQ(symlink("self.txt", (folder + "self.txt").c_str()), 0);
    ScopedRecordingUi ui;
    for (const std::string& path : {folder + "loop-a.txt", folder + "self.txt"}) {
        TtxtFile file;
        const platform::TOutcome opened = file.OpenToRead(path);
        ASSERT_FALSE(opened) << path;
        EXPECT_EQ(opened.Message(), "'" + path + "' is a link that leads back to itself: it is not read.");
    }
    EXPECT_TRUE(ui->messages.empty());
}

// A line without end that runs on through a huge file: Stop is heard while it is
// looked for, also while the rest of a line given cut is passed over.
TEST(TxtFileHostile, StopIsHeardInsideALineThatNeverEnds) {
    const std::string path = TempFolder() + "endless.txt";
    WriteBytes(path, "");
    ASSERT_EQ(truncate(path.c_str(), off_t{1} << 32), 0); // 4 GB of zeros, no line end
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut);
        TtxtFile file;
        ASSERT_TRUE(file.OpenToRead(path));
        file.CutLongLines = cut;
        StopAfter stop(cut ? 8 : 1);
        file.SetProgress(&stop);
        if (cut) {
            ASSERT_TRUE(file.ReadLine()); // the head of the line, cut
            EXPECT_EQ(file.Line.size(), TtxtFile::kMaxLineLength);
        }
        EXPECT_FALSE(file.ReadLine());
        EXPECT_TRUE(file.Cancelled());
        EXPECT_TRUE(file.Damage().Ok());
    }
}

// A file whose writer ends every line: a last line without its end is not given,
// and Damage says so; blanks after the last line end and a Ctrl-Z end mark are
// no line, lose nothing and are no damage.
TEST(TxtFileHostile, ALastLineCutShortIsDamage) {
    const std::string folder = TempFolder();
    auto utf16 = [](const std::string& text) {
        std::string wide = "\xFF\xFE";
        for (char c : text)
            wide += std::string{c, '\0'};
        return wide;
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines; // with LastLineMustEnd
        bool cut;
    };
    const Case cases[] = {
        {"whole.txt", "first\r\nsecond\r\n", {"first", "second"}, false},
        {"cut.txt", "first\r\nsec", {"first"}, true},
        {"blank tail.txt", "first\r\n  \t", {"first"}, false}, // blanks after the last line end: no line
        {"end mark.txt", "first\r\nsecond\r\n\x1A", {"first", "second"}, false},
        {"end mark on the line.txt", "first\r\nsecond\x1A", {"first", "second"}, false},
        {"end marks.txt", "first\r\n\x1A\x1A\x1A", {"first"}, false},
        {"utf16 end mark.txt", utf16("first\r\nsecond\x1A"), {"first", "second"}, false},
        {"utf16 whole.txt", utf16("first\r\nsecond\r\n"), {"first", "second"}, false},
        {"utf16 cut.txt", utf16("first\r\nsec"), {"first"}, true},
        // A lone CR ends a line (files of older Mac tools); so do CRs before an LF.
        {"cr.txt", "first\rsecond\rthird\r", {"first", "second", "third"}, false},
        {"cr cut.txt", "first\rsecond\rthi", {"first", "second"}, true},
        {"cr end mark.txt", "first\rsecond\r\x1A", {"first", "second"}, false},
        {"cr blank line.txt", "first\r\rsecond\r", {"first", "", "second"}, false},
        {"cr cr lf.txt", "first\r\r\nsecond\r\r\n", {"first", "second"}, false},
        {"mixed.txt", "first\rsecond\nthird\r\nfourth\r", {"first", "second", "third", "fourth"}, false},
        {"utf16 cr.txt", utf16("first\rsecond\r"), {"first", "second"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + c.name;
        WriteBytes(path, c.bytes);
        TtxtFile file;
        ASSERT_TRUE(file.OpenToRead(path));
        file.LastLineMustEnd = true;
        std::vector<std::string> lines;
        while (file.ReadLine())
            lines.push_back(file.Line);
        EXPECT_EQ(lines, c.lines);
        EXPECT_FALSE(file.ReadLine());
        const platform::TOutcome damage = file.Damage();
        EXPECT_EQ(damage.Ok(), !c.cut);
        if (c.cut) {
            EXPECT_EQ(damage.Message(), "'" + path +
                                            "' is damaged: its last line is cut short, and that line is not "
                                            "read. What was read before it is kept.");
        }
    }
    // Other readers take a last line without end as it comes.
    TtxtFile plain;
    ASSERT_TRUE(plain.OpenToRead(folder + "cut.txt"));
    ASSERT_TRUE(plain.ReadLine());
    ASSERT_TRUE(plain.ReadLine());
    EXPECT_EQ(plain.Line, "sec");
    EXPECT_TRUE(plain.Damage().Ok());
}

// Without LastLineMustEnd the last line comes whole, and the reader is told
// whether it had its line end (a cut between CR and LF still had it) and when
// the end of the file was met; a last line the caller drops is said by Damage.
TEST(TxtFileHostile, ALastLineWithoutEndIsGivenAndTold) {
    const std::string folder = TempFolder();
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<bool> unended; // per line read
    };
    const Case cases[] = {
        {"ended.txt", "first\r\nsecond\r\n", {false, false}},
        {"unended.txt", "first\r\nsecond", {false, true}},
        {"cr only.txt", "first\r\nsecond\r", {false, false}},
        {"utf16 unended.txt",
         std::string("\xFF\xFE"
                     "a\0\r\0\n\0b\0",
                     10),
         {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + c.name;
        WriteBytes(path, c.bytes);
        TtxtFile file;
        ASSERT_TRUE(file.OpenToRead(path));
        std::vector<bool> unended;
        while (file.ReadLine()) {
            unended.push_back(file.LastLineUnended());
            EXPECT_FALSE(file.AtEnd());
        }
        EXPECT_EQ(unended, c.unended);
        EXPECT_TRUE(file.AtEnd());
        EXPECT_TRUE(file.Damage().Ok());
        file.DropCutLastLine();
        EXPECT_NE(file.Damage().Message().find("its last line is cut short"), std::string::npos);
    }
}
