#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/txt_file.h"

#include "file_size_limit.h"
#include "peers.h"
#include "recording_ui.h"
#include "save_text.h"

#include <gtest/gtest.h>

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

// What the reader would refuse is not written: a line longer than the reader
// takes fails the save with its message, and the file stays (before, the save
// said nothing and the next read found the file damaged).
TEST(TxtFileSave, ALineTheReaderWouldRefuseFailsTheSave) {
    const std::string path = TempFolder() + "doc.txt";
    WriteBytes(path, "previous\r\n");
    ScopedRecordingUi ui;
    const std::string longest(TtxtFile::kMaxWrittenLine, 'a');
    EXPECT_FALSE(SaveText(path, "head\n" + longest + "b\nrest\n"));
    EXPECT_EQ(ReadBytes(path), "previous\r\n");
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(path), std::string::npos);
    EXPECT_EQ(ui->messages[0].text, qorUtil::FormatC(LoadStr(strid::SaveLineTooLong).c_str(), path.c_str(),
                                                     static_cast<long long>(TtxtFile::kMaxWrittenLine)));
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

// A line is as long as the file holds it: a line read back whole in
// Windows-1252 is written back, however long its characters are in UTF-8; in a
// file that turned to UTF-8, the same line is too long.
TEST(TxtFileSave, ALineIsMeasuredInTheBytesOfTheFile) {
    const std::string path = TempFolder() + "doc.txt";
    ScopedRecordingUi ui;
    std::string accents;
    for (std::size_t i = 0; i < TtxtFile::kMaxWrittenLine; ++i)
        accents += "é";
    ASSERT_TRUE(SaveText(path, "head\n" + accents + "\n"));
    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], accents);
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_FALSE(SaveText(path, "head \u0141\n" + accents + "\n"));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, qorUtil::FormatC(LoadStr(strid::SaveLineTooLong).c_str(), path.c_str(),
                                                     static_cast<long long>(TtxtFile::kMaxWrittenLine)));
}
