#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/txt_file.h"

#include "file_size_limit.h"
#include "peers.h"
#include "recording_ui.h"
#include "save_text.h"

#include <gtest/gtest.h>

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
