/*
 * Checks the text file reader and writer by the exact bytes on disk, the exact UTF-8 lines handed
 * back and the message text shown to the user. Reading tests write raw bytes, open them and walk
 * the lines through ReadLine, whose result stays in the public Line field until the next read.
 * Writing tests go the other way: the target is looked at once Close or the destructor has saved
 * it, since text goes to a temporary file first. Where another decoder or encoder is wanted as a
 * witness, iconv runs as a peer. The last tests cover dates, relative paths and the image search.
 */
#include "foundation/txt_file.h"

#include "foundation/string_ids.h"

#include "peers.h"
#include "recording_ui.h"

#include <QDate>
#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

using testing_support::ReadBytes;
using testing_support::RunPeer;
using testing_support::ScopedRecordingUi;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

// Uses EXPECT, as an ASSERT can't return from a function that gives a value. After a failed open
// ReadLine gives false at once, so the caller gets an empty vector and its comparison fails too.
std::vector<std::string> AllLines(const std::string& path) {
    TtxtFile f;
    EXPECT_TRUE(f.OpenRead(path));
    std::vector<std::string> lines;
    while (f.ReadLine())
        lines.push_back(f.Line);
    return lines;
}

// Days counted from 30 December 1899, worked out by QDate apart from the code under test. That day
// is 0, the day before is -1, and 1 January 2000 is 36526.
double Day(int y, int m, int d) {
    return static_cast<double>(QDate(y, m, d).toJulianDay() - QDate(1899, 12, 30).toJulianDay());
}

// Sets the whole locale for the guard's life, as a user's French desktop would.
class FrenchLocale {
public:
    // The name is copied into a string because setlocale returns a pointer to storage that a later
    // setlocale call may overwrite, such as the one just below.
    FrenchLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {
        // A locale that isn't installed gives null and leaves the current one in place, so the
        // caller must ask ok() before it relies on French rules.
        ok_ = std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr;
    }
    ~FrenchLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    bool ok() const { return ok_; }

private:
    std::string saved_;
    bool ok_ = false;
};

} // namespace

TEST(TxtFile, MarkedFilesReadAsTheSameLinesAsPlainOnes) {
    REQUIRE_PEER("iconv");
    const std::string folder = TempFolder();
    // Windows-1252 text with CR LF ends; the marked copies are made from it by iconv.
    const std::string plain = "\xC9t\xE9 \xE0 Paris\r\n;\xA4note\r\n\r\n#ROUTE 1\r\nlast";
    // The last line has no line end on purpose: it must still come back as a line, while the empty
    // third line must not be lost.
    WriteBytes(folder + "plain.txt", plain);
    const std::vector<std::string> expected = {"Été à Paris", ";¤note", "", "#ROUTE 1", "last"};
    EXPECT_EQ(AllLines(folder + "plain.txt"), expected);

    struct Case {
        const char* to;
        const char* mark;
    } cases[] = {{"UTF-16LE", "\xFF\xFE"}, {"UTF-16BE", "\xFE\xFF"}, {"UTF-8", "\xEF\xBB\xBF"}};
    for (const auto& c : cases) {
        // With the byte order named in the encoding, iconv writes no mark of its own, so the test
        // puts the mark in front when it writes the file.
        const auto r = RunPeer("iconv", {"-f", "WINDOWS-1252", "-t", c.to}, plain);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string path = folder + c.to + ".txt";
        WriteBytes(path, c.mark + r.out);
        TtxtFile f;
        ASSERT_TRUE(f.OpenRead(path));
        // BomLength counts bytes: 2 for either UTF-16 mark, 3 for the UTF-8 one.
        EXPECT_EQ(f.BomLength, std::string(c.mark).size()) << c.to;
        // IsUnicode tells UTF-16 from the rest; a UTF-8 file leaves it false even when marked.
        EXPECT_EQ(f.IsUnicode, std::string(c.to) != "UTF-8") << c.to;
        f.Close();
        EXPECT_EQ(AllLines(path), expected) << c.to;
    }
}

TEST(TxtFile, Utf16KeepsCharactersOutsideTheCodePage) {
    REQUIRE_PEER("iconv");
    const std::string path = TempFolder() + "wide.txt";
    // The three kinds of line end stand in one file: LF, a lone CR, and CR LF. The pair at the end
    // counts once, so no empty fourth line follows "last".
    const auto r = RunPeer("iconv", {"-f", "UTF-8", "-t", "UTF-16"}, "東京\nnext\rlast\r\n"); // with its mark
    ASSERT_EQ(r.exitCode, 0) << r.err;
    WriteBytes(path, r.out);
    EXPECT_EQ(AllLines(path), (std::vector<std::string>{"東京", "next", "last"}));
}

TEST(TxtFile, LongLinesAreReadWhole) {
    const std::string path = TempFolder() + "long.txt";
    const std::string longLine(5000, 'x');
    WriteBytes(path, longLine + "\r\nshort\n");
    EXPECT_EQ(AllLines(path), (std::vector<std::string>{longLine, "short"}));
}

// A line longer than the bound (a file without line ends: a device, a picture)
// ends the reading as a damaged file, in every encoding, counted in the
// characters that the reader takes, whatever they are: NUL bytes and blanks,
// which a last line of nothing else would drop as no line, are characters too;
// a look at the head takes it cut instead and goes on after it.
TEST(TxtFile, ALineBeyondTheBoundIsADamagedFile) {
    const std::string folder = TempFolder();
    const std::string longLine(40, 'x');
    // Writes the low byte of each unit first, to agree with the FF FE mark in front.
    const auto utf16 = [](const std::u16string& units) {
        std::string bytes = "\xFF\xFE";
        for (const char16_t u : units)
            bytes += std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        return bytes;
    };
    // Repeats a whole string, as one character here may be several bytes: "é" is two in UTF-8 and
    // "😀" four, so 16 of them make 32 and 64 bytes.
    const auto repeated = [](const std::string& s, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += s;
        return out;
    };
    // The limit below is 16, so 17 characters are enough to pass it. Seventeen "😀" are 34 units in
    // UTF-16 and 68 bytes in UTF-8, yet must count as 17, and the cut must fall between characters
    // and not inside a surrogate pair or a byte sequence.
    const struct {
        const char* name;
        std::string bytes;
        std::string head; // the line as a look at the head takes it
    } cases[] = {
        {"plain.txt", "first\r\n" + longLine + "\r\nafter\n", std::string(16, 'x')},
        {"last.txt", "first\n" + longLine, std::string(16, 'x')},
        {"utf16.txt", utf16(u"first\n" + std::u16string(40, u'x') + u"\nafter"), std::string(16, 'x')},
        {"nul.txt", "first\n" + std::string(40, '\0'), std::string(16, '\0')},
        {"blanks.txt", "first\n" + std::string(40, ' ') + "\x1A", std::string(16, ' ')},
        {"nul16.txt", utf16(u"first\n" + std::u16string(40, u'\0')), std::string(16, '\0')},
        {"cp1252.txt", "first\n" + std::string(17, '\xE9') + "\nafter\n", repeated("é", 16)},
        {"utf8.txt", "first\n" + repeated("😀", 17) + "\nafter\n", repeated("😀", 16)},
        {"pairs16.txt", utf16(u"first\n" + std::u16string(17, u'中') + u"\nafter\n"), repeated("中", 16)},
        {"surrogates16.txt", utf16(u"first\n" + QString::fromUtf8(repeated("😀", 17)).toStdU16String()),
         repeated("😀", 16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + c.name;
        WriteBytes(path, c.bytes);
        TtxtFile f;
        // Set before the open, so that the limit holds from the first byte read.
        f.MaxLineLength = 16;
        ASSERT_TRUE(f.OpenToRead(path).Ok());
        ASSERT_TRUE(f.ReadLine());
        EXPECT_EQ(f.Line, "first");
        EXPECT_TRUE(f.Damage().Ok());
        EXPECT_FALSE(f.ReadLine());
        // Asked twice because the end is final: a second call must not pick up the rest of the
        // long line, or "after", as if it were a new line.
        EXPECT_FALSE(f.ReadLine());
        const platform::TOutcome damage = f.Damage();
        ASSERT_FALSE(damage.Ok());
        EXPECT_EQ(damage.Message(),
                  "'" + path +
                      "' is damaged: it holds a line longer than 16 characters, and what follows that line "
                      "is not read.");

        TtxtFile head;
        head.MaxLineLength = 16;
        // With this set the line is cut to its first 16 characters, the remainder is dropped, and
        // Damage stays Ok since the cut was asked for.
        head.CutLongLines = true;
        ASSERT_TRUE(head.OpenToRead(path).Ok());
        std::vector<std::string> lines;
        while (head.ReadLine())
            lines.push_back(head.Line);
        EXPECT_TRUE(head.Damage().Ok());
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], c.head);
        // Some of the files end inside the long line and have nothing after it. Where a third line
        // is there, it must be the real next one and not the tail of the cut line.
        if (lines.size() > 2) {
            EXPECT_EQ(lines[2], "after");
        }
    }
    // At the bound, each reads whole.
    for (const std::string& line : {std::string(16, '\0'), repeated("😀", 16), std::string(16, '\xE9')}) {
        const std::string path = folder + "bound.txt";
        WriteBytes(path, "first\n" + line);
        TtxtFile f;
        f.MaxLineLength = 16;
        ASSERT_TRUE(f.OpenToRead(path).Ok());
        ASSERT_TRUE(f.ReadLine());
        // Sixteen NUL bytes are dropped as an empty end of file without damage, whereas the forty
        // in nul.txt pass the limit first and are reported.
        const bool blank = line.front() == '\0';
        EXPECT_EQ(f.ReadLine(), !blank) << "a last line of NUL bytes within the bound is no line";
        EXPECT_TRUE(f.Damage().Ok()) << f.Damage().Message();
    }
}

TEST(TxtFile, WritingEndsEveryLineWithCrLfInWindows1252) {
    const std::string path = TempFolder() + "out.txt";
    {
        TtxtFile f;
        ASSERT_TRUE(f.OpenWrite(path, platform::TNameOrigin::User));
        f.Printf("%s %d\n", "Côté", 42);
        // WriteComment puts "; " in front but no line end, so the Write("\n") after it closes the
        // comment line.
        f.WriteComment("made by %s", "us");
        f.Write("\n");
        // WriteMultiLine ends its last line too, which is why "b" is followed by CR LF. Its own CR
        // LF comes out once, not as CR CR LF.
        f.WriteMultiLine("a\r\nb");
        f.Write("\u00A4 €\nno end");
        EXPECT_TRUE(f.Close());
        EXPECT_TRUE(f.FileName.empty());
    }
    EXPECT_EQ(ReadBytes(path), "C\xF4t\xE9 42\r\n; made by us\r\na\r\nb\r\n\xA4 \x80\r\nno end");
}

// A character that Windows-1252 lacks, wherever it comes (even after much text
// has gone to the disk), turns the whole file into UTF-8 after a byte-order mark;
// what came before it is in UTF-8 too, and every line reads back as written.
TEST(TxtFile, ACharacterOutsideTheCodePageWritesTheWholeFileInUtf8) {
    REQUIRE_PEER("iconv");
    const std::string many(40000, 'x'); // more than the writer keeps before writing
    // The expected bytes of the first case are split before the "d" because a hex escape takes
    // every hex digit that follows it: "\xB3d" would be read as one number.
    struct Case {
        const char* what;
        const char* mode;
        std::vector<std::string> lines;
        std::string bytesAfterMark; // empty: not checked
    } cases[] = {
        {"first line",
         "wt",
         {"\u0141\u00F3d\u017A", "\u00A4 caf\u00E9"},
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA\r\n\xC2\xA4 caf\xC3\xA9\r\n"},
        {"after a flushed start",
         "wt",
         {"caf\u00E9 \u00B0", many, many, "\u039A\u03BF\u03C1\u03C5\u03C6\u03AE"},
         ""},
        {"binary mode keeps LF", "wb", {"\u00E9t\u00E9", "\u03B1"}, "\xC3\xA9t\xC3\xA9\n\xCE\xB1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = TempFolder() + "foreign.txt";
        {
            TtxtFile f;
            ASSERT_TRUE(f.Open(path, c.mode, platform::TNameOrigin::User));
            for (const std::string& line : c.lines)
                f.Printf("%s\n", line.c_str());
            ASSERT_TRUE(f.Close());
        }
        const std::string bytes = ReadBytes(path);
        ASSERT_TRUE(bytes.starts_with("\xEF\xBB\xBF"));
        if (!c.bytesAfterMark.empty()) {
            EXPECT_EQ(bytes.substr(3), c.bytesAfterMark);
        }
        // The reader takes LF and CR LF alike, so the "wb" file gives the same lines as the "wt"
        // ones.
        EXPECT_EQ(AllLines(path), c.lines);
        // A real decoder takes the whole file as UTF-8.
        EXPECT_EQ(RunPeer("iconv", {"-f", "UTF-8", "-t", "UTF-8", path}).exitCode, 0);
    }
}

TEST(TxtFile, StringModeKeepsTextAsItIs) {
    std::string target = "before ";
    TtxtFile f;
    // Text is added after what the string already holds, with line ends as LF and no code page,
    // and the target can be read while the file is still open.
    f.OpenString(target);
    f.WriteMultiLine("a\r\nb");
    f.Printf("%s", "中");
    EXPECT_EQ(target, "before a\nb\n中");
}

TEST(TxtFile, NumbersUseAPointWhateverTheLocale) {
    FrenchLocale french;
    if (!french.ok()) GTEST_SKIP() << "the fr_FR.UTF-8 locale is not installed";
    std::string target;
    TtxtFile f;
    f.OpenString(target);
    // A French locale would print "1,50" through the C library's printf; the files need the point
    // to be readable on another desktop.
    f.Printf("%.2f %g %.1e", 1.5, 0.25, 12345.0);
    EXPECT_EQ(target, "1.50 0.25 1.2e+04");
}

TEST(TxtFile, TheDestructorSavesAFileLeftOpen) {
    const std::string path = TempFolder() + "left.txt";
    {
        TtxtFile f;
        ASSERT_TRUE(f.OpenWrite(path, platform::TNameOrigin::User));
        f.Printf("x\n");
        EXPECT_FALSE(QFile::exists(QString::fromStdString(path))); // only the temporary file so far
    }
    EXPECT_EQ(ReadBytes(path), "x\r\n");
}

TEST(TxtFile, OpenFailuresShowTheProgramsMessage) {
    ScopedRecordingUi ui;
    const std::string folder = TempFolder();
    TtxtFile f;
    EXPECT_FALSE(f.OpenRead(folder + "missing.txt"));
    EXPECT_EQ(ui->LastText(), "Can not open '" + folder + "missing.txt'");
    EXPECT_EQ(f.FileName, folder + "missing.txt"); // a failed open keeps the name
    EXPECT_FALSE(f.OpenRead(folder));              // a folder is no text file
    EXPECT_FALSE(f.OpenWrite(folder + "no/such/folder.txt", platform::TNameOrigin::User));
    // The folder that does not exist is said (it blamed a read-only file).
    EXPECT_EQ(ui->LastText(), "Can not save '" + folder + "no/such/folder.txt': the folder '" + folder +
                                  "no/such' does not exist.");
    // One message for each of the three failed opens: the missing file, the folder, and the write
    // into a folder that isn't there.
    EXPECT_EQ(ui->messages.size(), 3u);
    EXPECT_FALSE(f.ReadLine());
    EXPECT_FALSE(f.FindSection("#ROUTE", true));
}

TEST(TxtFile, AWriteThatCannotBeSavedIsReported) {
    ScopedRecordingUi ui;
    const std::string folder = TempFolder() + "vanishing/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    WriteBytes(folder + "doc.txt", "old\r\n");
    TtxtFile f;
    ASSERT_TRUE(f.OpenWrite(folder + "doc.txt", platform::TNameOrigin::User));
    f.Printf("new\n");
    // The open succeeded while the folder existed, so the failure can first show in Close, which
    // must return false and give the reason.
    ASSERT_TRUE(QDir(QString::fromStdString(folder)).removeRecursively()); // the rename can no longer happen
    EXPECT_FALSE(f.Close());
    // The system's reason, not a read-only file.
    EXPECT_EQ(ui->LastText(), "Can not save '" + folder + "doc.txt': " + std::strerror(ENOENT) + ".");
}

TEST(TxtFile, DataLinesCommentsAndSections) {
    const std::string path = TempFolder() + "sections.txt";
    WriteBytes(path,
               "; comment\r\n;\xA4keyword\r\n\r\ndata 1\r\n#ROUTE points\r\nafter\r\n#notes\r\nnote 1  \r\n"
               "note 2\r\n \t\r\n#END\r\n");
    TtxtFile f;
    ASSERT_TRUE(f.OpenRead(path));
    // Skips the comment line. A ";" followed by "¤" is a keyword line, and the empty line after it
    // is passed over by the next call.
    ASSERT_TRUE(f.ReadDataLine());
    EXPECT_EQ(f.Line, ";¤keyword"); // not a comment
    EXPECT_FALSE(f.IsComment());
    ASSERT_TRUE(f.ReadDataLine());
    EXPECT_EQ(f.Line, "data 1");
    EXPECT_FALSE(f.ReadDataLine()); // stops at the section line, which stays
    EXPECT_EQ(f.Line, "#ROUTE points");
    EXPECT_TRUE(f.FindSection("#route", false)); // the current line, a longer one, any case

    EXPECT_TRUE(f.FindSection("#NOTES", false));
    // Reads up to the next "#" line and joins with CR LF. The blanks after "note 1" are kept, but
    // the last line, made of blanks alone, is dropped.
    EXPECT_EQ(f.ReadMultiLine(), "note 1  \r\nnote 2");
    EXPECT_EQ(f.Line, "#END");
    // Without a rewind the search runs from the current line to the end; passing true starts again
    // from the top.
    EXPECT_FALSE(f.FindSection("#ROUTE", false)); // behind us
    EXPECT_TRUE(f.FindSection("#ROUTE", true));
    // The saved place is just after the "#ROUTE points" line, so "after" can be read twice.
    f.SavePos();
    ASSERT_TRUE(f.ReadLine());
    EXPECT_EQ(f.Line, "after");
    f.RestorePos();
    ASSERT_TRUE(f.ReadLine());
    EXPECT_EQ(f.Line, "after");

    f.Line = "; x";
    EXPECT_TRUE(f.IsComment());
}

TEST(TxtFile, FindSectionRewindsPastTheMark) {
    const std::string path = TempFolder() + "bom.txt";
    WriteBytes(path, "\xEF\xBB\xBF#VERSION 42\r\n#ROUTE\r\n");
    TtxtFile f;
    ASSERT_TRUE(f.OpenRead(path));
    ASSERT_TRUE(f.FindSection("#ROUTE", true));
    // The rewind must land behind the three mark bytes; taken as text, they would stand before
    // "#VERSION" and spoil the match.
    EXPECT_TRUE(f.FindSection("#VERSION", true));
    EXPECT_EQ(f.Line, "#VERSION 42");
}

TEST(TxtFile, DatesParseAndFormat) {
    // A two-digit year 99 means 2099, and a missing time means midnight. An impossible date or
    // hour, or text that is no date, gives 0.0. Before day 0 the fraction still counts forward
    // from midnight: -1.25 is day -1 at 06:00, not 18:00 two days before.
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"99 7 14 10:05:00", Day(2099, 7, 14) + (10 * 3600 + 5 * 60) / 86400.0},
        {"1999 7 14 10:05:00", Day(1999, 7, 14) + (10 * 3600 + 5 * 60) / 86400.0},
        {"2000 1 1 00:00:00", 36526.0},
        {"2010 2 30 10:00:00", 0.0},
        {"2010 2 3 24:00:00", 0.0},
        {"2010 2 3", Day(2010, 2, 3)},
        {"garbage", 0.0},
        {"1899 12 29 06:00:00", -1.25},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TtxtFile::ParseDateTime(c.text), c.expected) << c.text;

    // One second before midnight on a leap day: rounding the day fraction must not push the result
    // into 1 March.
    EXPECT_EQ(TtxtFile::FormatDateTime(TtxtFile::ParseDateTime("2024 2 29 23:59:59")), "2024 02 29 23:59:59");
    EXPECT_EQ(TtxtFile::FormatDateTime(-1.25), "1899 12 29 06:00:00");
    std::string target;
    TtxtFile f;
    f.OpenString(target);
    f.WriteDateTime(36526.5);
    EXPECT_EQ(target, "2000 01 01 12:00:00");
}

TEST(TxtFile, AbsolutePathsLeaveTheCurrentFolderAlone) {
    const std::string folder = TempFolder();
    // An empty file will do, as its path alone supplies the folder that relative names are
    // resolved against.
    WriteBytes(folder + "doc.vmr", "");
    const std::string before = QDir::currentPath().toStdString();
    TtxtFile f;
    ASSERT_TRUE(f.OpenRead(folder + "doc.vmr"));
    EXPECT_EQ(f.AbsolutePath("pic.jpg"), folder + "pic.jpg");
    EXPECT_EQ(f.AbsolutePath("..\\maps\\pic.jpg"),
              QDir::cleanPath(QString::fromStdString(folder + "../maps/pic.jpg")).toStdString());
    EXPECT_EQ(f.AbsolutePath("/abs/pic.jpg"), "/abs/pic.jpg");
    EXPECT_EQ(f.AbsolutePath("http://host/pic.jpg"), "http://host/pic.jpg");
    EXPECT_EQ(QDir::currentPath().toStdString(), before);
}

TEST(TxtFile, FindImageFileTriesEachExtensionThenASecondOne) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "map.PNG", "");
    WriteBytes(folder + "two.gif", "");
    WriteBytes(folder + "two.jpg.bmp", "");
    EXPECT_EQ(TtxtFile::FindImageFile(folder + "map.map"), folder + "map.PNG");
    // The last extension is replaced first, so two.jpg.bmp wins although two.gif exists. For
    // "two.x.eta" no two.x file is found, so ".x" is replaced as well and two.gif is taken.
    EXPECT_EQ(TtxtFile::FindImageFile(folder + "two.jpg.eta"), folder + "two.jpg.bmp");
    EXPECT_EQ(TtxtFile::FindImageFile(folder + "two.x.eta"), folder + "two.gif");
    EXPECT_EQ(TtxtFile::FindImageFile(folder + "none.map"), "");
}
