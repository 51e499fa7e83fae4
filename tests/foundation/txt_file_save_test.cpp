#include "foundation/string_table.h"
#include "foundation/txt_file.h"

#include "file_size_limit.h"
#include "peers.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

using namespace testing_support;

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
        ASSERT_TRUE(file.OpenWrite(path));
        for (int i = 0; i < 100; ++i) file.Write("a line that will not fit\n");
        closed = file.Close();
    }
    EXPECT_FALSE(closed);
    EXPECT_EQ(ReadBytes(path), "previous\r\n");
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(path), std::string::npos) << ui->messages[0].text;
}
