// A settings file that ends with a Ctrl-Z end mark and blank lines, as old
// editors leave them (typed by hand here): every key reads, the mark and the
// blanks are kept as text and never taken for a key, and a save keeps the
// file's lines, its end mark still at its end.
#include "foundation/generic_options.h"

#include "peers.h"
#include "platform/ini_file.h"
#include "settings_test_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

class TWalkOptions : public TGenericOptions {
public:
    TWalkOptions() : TGenericOptions("Tervolen.ini", "Walk") {}
    void Transfer(bool read, bool setDefault) override {
        TransferString(this, &Name, "Name", "none", read, setDefault);
        TransferInt(this, &Speed, "Speed", "0", read, setDefault);
    }
    std::string Name;
    std::int32_t Speed = 0;
};

const char* const kEndings[] = {
    "\r\n\x1A",              // the mark after the last line end
    "\x1A",                  // the mark right after the last value
    "\r\n\r\n   \r\n\t\x1A", // blank lines, then the mark
    "\r\n\x1A\r\n  \r\n",    // the mark, then blank lines
    "\r\n  \x1A\x1A  ",      // marks among blanks, no line end
};

TEST(SettingsEndMark, EveryKeyReadsAndASaveKeepsTheFile) {
    for (const char* ending : kEndings) {
        SCOPED_TRACE(testing::PrintToString(std::string(ending)));
        SettingsTestFolder folder;
        const std::string path = folder.ConfigIni();
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
        const std::string text = "; typed by hand\r\n[Options]\r\nFeet=1\r\n\r\n[Walk]\r\nName=Col du Lac\r\n"
                                 "Speed=4";
        WriteBytes(path, text + ending);

        TWalkOptions options;
        options.Load();
        EXPECT_EQ(options.Name, "Col du Lac");
        EXPECT_EQ(options.Speed, 4);
        const auto keys = platform::ReadProfileSection(path, "Walk");
        ASSERT_EQ(keys.size(), 2u) << "no key of the end mark or the blanks";
        EXPECT_EQ(keys[1].second, "4");

        ASSERT_TRUE(options.Save());
        EXPECT_EQ(ReadBytes(path), text + ending) << "saved as it was: nothing grew, nothing lost";

        // A changed value is written in its place, a new key and a new section
        // before the end mark, which stays the file's end.
        options.Name = "Refuge";
        ASSERT_TRUE(options.Save());
        ASSERT_TRUE(platform::WriteProfileString(path, "Walk", "Climb", "300"));
        ASSERT_TRUE(platform::WriteProfileSection(path, "Colours", {{"Colour1", "FF0000"}}));
        const std::string saved = ReadBytes(path);
        const std::size_t mark = saved.find('\x1A');
        ASSERT_NE(mark, std::string::npos);
        EXPECT_TRUE(saved.starts_with(
            "; typed by hand\r\n[Options]\r\nFeet=1\r\n\r\n[Walk]\r\nName=Refuge\r\nSpeed=4"))
            << saved;
        EXPECT_LT(saved.find("Climb=300\r\n"), mark);
        EXPECT_LT(saved.find("[Colours]\r\nColour1=FF0000\r\n"), mark);
        EXPECT_EQ(saved.find_first_not_of(" \t\r\n\x1A", mark), std::string::npos) << saved;
        EXPECT_EQ(platform::ReadProfileString(path, "Walk", "Climb", ""), "300");
        EXPECT_EQ(platform::ReadProfileSection(path, "Colours").size(), 1u);
    }
}

} // namespace
