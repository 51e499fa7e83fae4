#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/txt_file.h"

#include "file_size_limit.h"
#include "peers.h"
#include "recording_ui.h"
#include "save_text.h"

#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace testing_support;
using foundationTest::SaveText;

// A save that runs out of disk space reports the failure and keeps the file
// that was there before.
TEST(TxtFileSave, AFullDiskKeepsThePreviousFileAndSaysSo) {
    const std::string path = TempFolder() + "doc.txt";
    WriteBytes(path, "previous\r\n");
    ScopedRecordingUi ui;
    bool closed;
    {
        ScopedFileSizeLimit full(16);
        TtxtFile file;
        ASSERT_TRUE(file.OpenWrite(path, platform::TNameOrigin::User));
        for (int i = 0; i < 100; ++i)
            file.Write("a line that will not fit\n");
        closed = file.Close();
    }
    EXPECT_FALSE(closed);
    EXPECT_EQ(ReadBytes(path), "previous\r\n");
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(path), std::string::npos) << ui->messages[0].text;
}

// A writer that an exception ends half-way leaves the file as it was (it replaced the
// file with the half written); one whose own work throws and catches inside it still
// saves what it wrote at its end of scope, the writers' usual way.
TEST(TxtFileSave, AWriterEndedByAnExceptionKeepsThePreviousFile) {
    const std::string path = TempFolder() + "doc.txt";
    WriteBytes(path, "previous\r\n");
    ScopedRecordingUi ui;
    try {
        TtxtFile file;
        ASSERT_TRUE(file.OpenWrite(path, platform::TNameOrigin::User));
        file.Write("half\n");
        throw std::runtime_error("Input/output error");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ReadBytes(path), "previous\r\n");
    EXPECT_TRUE(ui->messages.empty()) << ui->messages[0].text;
    {
        TtxtFile file;
        ASSERT_TRUE(file.OpenWrite(path, platform::TNameOrigin::User));
        try {
            throw std::runtime_error("caught inside the writer");
        } catch (const std::runtime_error&) {
        }
        file.Write("again\n");
    }
    EXPECT_EQ(ReadBytes(path), "again\r\n");
}

// What the reader would refuse is not written: a line longer than the reader
// takes fails the save with its message, and the file stays (before, the save
// said nothing and the next read found the file damaged).
TEST(TxtFileSave, ALineTheReaderWouldRefuseFailsTheSave) {
    const std::string path = TempFolder() + "doc.txt";
    WriteBytes(path, "previous\r\n");
    ScopedRecordingUi ui;
    const std::string longest(TtxtFile::kMaxLineLength, 'a');
    EXPECT_FALSE(SaveText(path, "head\n" + longest + "b\nrest\n"));
    EXPECT_EQ(ReadBytes(path), "previous\r\n");
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(path), std::string::npos);
    EXPECT_EQ(ui->messages[0].text, qorUtil::FormatC(LoadStr(strid::SaveLineTooLong).c_str(), path.c_str(),
                                                     static_cast<long long>(TtxtFile::kMaxLineLength)));
    // The longest line that reads back is written, and reads back whole.
    ASSERT_TRUE(SaveText(path, "head\n" + longest + "\n"));
    TtxtFile in;
    ASSERT_TRUE(in.OpenRead(path));
    ASSERT_TRUE(in.ReadLine());
    ASSERT_TRUE(in.ReadLine());
    EXPECT_EQ(in.Line.size(), longest.size());
    EXPECT_TRUE(in.Damage().Ok());
}

namespace {

// The lines of a file as the text reader gives them.
std::vector<std::string> ReadLines(const std::string& path) {
    TtxtFile in;
    std::vector<std::string> lines;
    if (!in.OpenRead(path)) return lines;
    while (in.ReadLine())
        lines.push_back(in.Line);
    return lines;
}

} // namespace

// A file is written in Windows-1252 only where every line reads back as
// written: "É" then a no-break space is valid UTF-8 in that code page, and
// turns the whole file into UTF-8 with its mark, lines written before included,
// however far before.
TEST(TxtFileSave, ALineWhoseBytesWouldReadAsUtf8TurnsTheFileIntoUtf8) {
    const std::string path = TempFolder() + "doc.txt";
    ScopedRecordingUi ui;
    const std::string plain = "Crêt de l'Œillon\nFERMÉ ! À\n";
    ASSERT_TRUE(SaveText(path, plain));
    EXPECT_EQ(ReadBytes(path), "Cr\xEAt de l'\x8Cillon\r\nFERM\xC9 ! \xC0\r\n"); // as before, byte for byte
    const std::string far(100000, 'a');
    for (const std::string& misread : {std::string("FERMÉ\u00A0!"), std::string("GUÉ–PONT"),
                                       std::string("NÂ°5"), std::string("â€“"), std::string("ÿþ")}) {
        SCOPED_TRACE(misread);
        const std::string text =
            misread == "ÿþ" ? misread + "\n" + plain : plain + far + "\n" + misread + "\n";
        ASSERT_TRUE(SaveText(path, text));
        EXPECT_TRUE(ReadBytes(path).starts_with("\xEF\xBB\xBF"));
        std::string lines;
        for (const std::string& line : ReadLines(path))
            lines += line + "\n";
        EXPECT_EQ(lines, text);
    }
    EXPECT_TRUE(ui->messages.empty());
}

namespace {

// The bytes of a UTF-16 file of those units, after its byte-order mark.
std::string Utf16Bytes(const std::u16string& units, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t u : units) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
}

std::string Repeated(const std::string& s, std::size_t times) {
    std::string out;
    out.reserve(s.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += s;
    return out;
}

} // namespace

// One limit on a line, in characters as the reader takes them, on both sides:
// a line at the limit read in every encoding (Windows-1252, UTF-8 marked or
// not, UTF-16 of either order; characters of one to four bytes in UTF-8) is
// saved in each encoding the writer may choose (Windows-1252 where it all fits
// and reads back, UTF-8 when another line would not: "FERMÉ !") and reads back
// the same; one character more is refused by both, saying characters. (Before,
// the reader counted the file's bytes or UTF-16 units and the writer the bytes
// it wrote: a line of "é" read in Windows-1252 could not be saved in UTF-8,
// one of "中" in UTF-16 could not be saved at all, one of "😀" in UTF-8 did not read.)
TEST(TxtFileSave, ALineAtTheLimitReadsSavesAndReadsBackInEveryEncoding) {
    const std::string folder = TempFolder();
    ScopedRecordingUi ui;
    constexpr std::size_t kLimit = TtxtFile::kMaxLineLength;
    struct Case {
        const char* name;
        std::string character; // UTF-8, as read
        std::string stored;    // the character as its file holds it
        std::string mark;      // of the file
        bool utf16, bigEndian;
    };
    const Case cases[] = {
        {"cp1252 é", "é", "\xE9", "", false, false},
        {"cp1252 €", "€", "\x80", "", false, false},
        {"utf8 é", "é", "é", "", false, false},
        {"utf8-bom 中", "中", "中", "\xEF\xBB\xBF", false, false},
        {"utf8-bom 😀", "😀", "😀", "\xEF\xBB\xBF", false, false},
        {"utf16le 中", "中", "", "", true, false},
        {"utf16le 😀", "😀", "", "", true, false},
        {"utf16be 😀", "😀", "", "", true, true},
    };
    for (const Case& c : cases) {
        for (const std::size_t length : {kLimit, kLimit + 1}) {
            SCOPED_TRACE(std::string(c.name) + (length > kLimit ? ", one character too many" : ""));
            const std::string path = folder + "read.txt";
            const std::string line = Repeated(c.character, length);
            if (c.utf16) {
                const std::u16string units =
                    QString::fromStdString("head\r\n" + line + "\r\n").toStdU16String();
                WriteBytes(path, Utf16Bytes(units, c.bigEndian));
            } else {
                WriteBytes(path, c.mark + "head\r\n" + Repeated(c.stored, length) + "\r\n");
            }
            TtxtFile in;
            ASSERT_TRUE(in.OpenToRead(path));
            ASSERT_TRUE(in.ReadLine());
            if (length > kLimit) {
                EXPECT_FALSE(in.ReadLine());
                EXPECT_EQ(in.Damage().Message(), "'" + path + "' is damaged: it holds a line longer than " +
                                                     std::to_string(kLimit) +
                                                     " characters, and what follows that line is not read.");
                ui->messages.clear();
                EXPECT_FALSE(SaveText(folder + "refused.txt", "head\n" + line + "\n"));
                ASSERT_EQ(ui->messages.size(), 1u);
                EXPECT_EQ(ui->messages[0].text,
                          "Can not save '" + folder + "refused.txt': a line is longer than the " +
                              std::to_string(kLimit) + " characters that can be read back.");
                ui->messages.clear();
                continue;
            }
            ASSERT_TRUE(in.ReadLine());
            ASSERT_TRUE(in.Line == line) << in.Line.size() << " bytes read";
            EXPECT_TRUE(in.Damage().Ok()) << in.Damage().Message();
            for (const bool forcedUtf8 : {false, true}) {
                SCOPED_TRACE(forcedUtf8 ? "with a line that turns the file to UTF-8" : "alone");
                const std::string text = "head\n" + in.Line + "\n" + (forcedUtf8 ? "FERMÉ\u00A0!\n" : "");
                const std::string saved = folder + "saved.txt";
                ASSERT_TRUE(SaveText(saved, text));
                const bool cp1252 = c.character == "é" || c.character == "€";
                EXPECT_EQ(ReadBytes(saved).starts_with("\xEF\xBB\xBF"), forcedUtf8 || !cp1252);
                std::string back;
                for (const std::string& read : ReadLines(saved))
                    back += read + "\n";
                EXPECT_TRUE(back == text) << back.size() << " bytes read back of " << text.size();
            }
        }
    }
    EXPECT_TRUE(ui->messages.empty());
}
