// A settings file that the program reads it can save again: the limit on
// writing takes what reading took, and a save refused for its size says so.
#include "foundation/c_format.h"
#include "foundation/generic_options.h"
#include "foundation/options.h"
#include "foundation/settings_save.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "platform/ini_file.h"

#include "peers.h"
#include "recording_ui.h"
#include "settings_test_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using testing_support::ReadBytes;
using testing_support::ScopedRecordingUi;
using testing_support::WriteBytes;

namespace {

class TSizedSection : public TGenericOptions {
public:
    TSizedSection() : TGenericOptions("Tervolen.ini", "Options") {}
    void Transfer(bool read, bool setDefault) override {
        TransferString(this, &Text, "Text", "", read, setDefault);
    }
    std::string Text;
};

std::string PrepareIni(const SettingsTestFolder& folder, const std::string& bytes) {
    const std::string ini = folder.ConfigIni();
    QDir().mkpath(QFileInfo(QString::fromStdString(ini)).absolutePath());
    WriteBytes(ini, bytes);
    return ini;
}

} // namespace

// 700 kB of lone CRs read within the 1 MB limit: every save is made, and the
// next start reads what it saved (before, each save doubled the line ends,
// crossed the limit and said the file was read-only). Lone LFs are the same
// case of the settings engine's own test.
TEST(SettingsSize, AFileOfLoneLineEndsIsSavedAgainAndAgain) {
    SettingsTestFolder folder;
    ResetSettingsFailureReport();
    const std::string ini = PrepareIni(folder, "[Options]\rText=old\r" + std::string(700 * 1024, '\r'));
    ScopedRecordingUi ui;
    for (const char* text : {"first", "second"}) {
        TSizedSection options;
        options.Load();
        options.Text = text;
        EXPECT_TRUE(SaveSettings(options));
        TSizedSection next;
        next.Load();
        EXPECT_EQ(next.Text, text);
    }
    for (const testing_support::ShownMessage& shown : ui->messages)
        ADD_FAILURE() << shown.text;
    EXPECT_LE(static_cast<std::int64_t>(ReadBytes(ini).size()), platform::kMaxProfileBytes);
}

// A save that would cross the limit is refused with its size; the file stays.
TEST(SettingsSize, ASaveRefusedForItsSizeSaysSo) {
    SettingsTestFolder folder;
    ResetSettingsFailureReport();
    const std::string before =
        "[Options]\r\nText=old\r\n; " + std::string(platform::kMaxProfileBytes - 40, 'x') + "\r\n";
    const std::string ini = PrepareIni(folder, before);
    ScopedRecordingUi ui;
    TSizedSection options;
    options.Load();
    options.Text = std::string(200, 'v');
    EXPECT_FALSE(SaveSettings(options));
    EXPECT_EQ(ReadBytes(ini), before);
    ASSERT_EQ(ui->messages.size(), 1u);
    const std::size_t size = before.size() + 200 - 3;
    EXPECT_EQ(ui->messages[0].text, qorUtil::FormatC(LoadStr(strid::SaveTooLargeToReadBack).c_str(),
                                                     ini.c_str(), static_cast<long long>(size),
                                                     static_cast<long long>(platform::kMaxProfileBytes)));
    EXPECT_EQ(ui->messages[0].text.find("read-only"), std::string::npos);
}

// The limit counts characters (a byte each in a Windows-1252 file): a UTF-8
// file's refusals, on reading and on saving, give its characters and say
// characters (before, both said "bytes" of a count of characters).
TEST(SettingsSize, ARefusalForSizeSaysCharactersAndCountsThem) {
    SettingsTestFolder folder;
    ResetSettingsFailureReport();
    std::string before = "\xEF\xBB\xBF[Options]\r\nText=old\r\n; ";
    const std::int64_t comment = platform::kMaxProfileBytes - 40;
    for (std::int64_t i = 0; i < comment; ++i)
        before += "\xC3\xA9"; // é in UTF-8: two bytes, one character
    before += "\r\n";
    const std::string ini = PrepareIni(folder, before);
    ScopedRecordingUi ui;
    TSizedSection options;
    options.Load();
    EXPECT_EQ(options.Text, "old");
    options.Text = std::string(200, 'v');
    EXPECT_FALSE(SaveSettings(options));
    EXPECT_EQ(ReadBytes(ini), before);
    ASSERT_EQ(ui->messages.size(), 1u);
    const long long characters = 23 + comment + 2 + 200 - 3;
    const std::string saying = ui->messages[0].text;
    EXPECT_EQ(saying, qorUtil::FormatC(LoadStr(strid::SaveTooLargeToReadBack).c_str(), ini.c_str(),
                                       characters, static_cast<long long>(platform::kMaxProfileBytes)));
    EXPECT_NE(saying.find(std::to_string(characters) + " characters"), std::string::npos) << saying;
    EXPECT_EQ(saying.find("bytes"), std::string::npos) << saying;

    // A file beyond the limit is not read, and the refusal says what it counted.
    for (int i = 0; i < 60; ++i)
        before.insert(before.size() - 2, "\xC3\xA9");
    WriteBytes(ini, before);
    ui->messages.clear();
    TSizedSection refused;
    refused.Load();
    EXPECT_EQ(refused.Text, "");
    ASSERT_EQ(ui->messages.size(), 1u);
    const std::string refusal = ui->messages[0].text;
    EXPECT_EQ(refusal, qorUtil::FormatC(LoadStr(strid::SettingsTooLarge).c_str(), ini.c_str(),
                                        static_cast<long long>(platform::kMaxProfileBytes)));
    EXPECT_NE(refusal.find(std::to_string(platform::kMaxProfileBytes) + " characters"), std::string::npos)
        << refusal;
    EXPECT_EQ(refusal.find("bytes"), std::string::npos) << refusal;
}

// A setting holds at most 1023 characters in the file, as the program reads it:
// a longer value is not saved over what the file holds, and the save says which
// setting and why, never "read-only" (before, it was saved whole and read back
// cut to its first 1023 characters, with no word). The setting keeps what the
// file held; the save of the others goes on.
TEST(SettingsSize, ASettingLongerThanTheProgramReadsIsRefusedWithItsLength) {
    SettingsTestFolder folder;
    ResetSettingsFailureReport();
    const std::string before = "[Options]\r\nText=old\r\n";
    const std::string ini = PrepareIni(folder, before);
    ScopedRecordingUi ui;
    TSizedSection options;
    options.Load();
    options.Text = std::string(platform::kMaxProfileValueChars, 'v');
    EXPECT_TRUE(SaveSettings(options));
    TSizedSection whole;
    whole.Load();
    EXPECT_EQ(whole.Text, options.Text);
    WriteBytes(ini, before);
    options.Text = std::string(platform::kMaxProfileValueChars + 1, 'v');
    EXPECT_TRUE(SaveSettings(options));
    EXPECT_EQ(ReadBytes(ini), before);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text,
              qorUtil::FormatC(LoadStr(strid::SettingNotKeptTooLong).c_str(), "Text", ini.c_str(),
                               static_cast<long long>(platform::kMaxProfileValueChars + 1),
                               static_cast<long long>(platform::kMaxProfileValueChars)));
    EXPECT_EQ(ui->messages[0].text.find("read-only"), std::string::npos);
    TSizedSection kept;
    kept.Load();
    EXPECT_EQ(kept.Text, "old");
}

// The program sets some settings itself (the last export folder after an
// export, the GPS log name and drive after a transfer) and takes others as
// typed (the APRS file, the working folder, the map plug-in). A value that a
// setting cannot hold (longer than it holds, or with a blank at its end, which
// the reader trims) keeps the value the file had, is said once in the run for
// that setting, and costs no other setting its save (before, it refused the
// whole section at every save of the run, said once, and every later change of
// the run was lost without a word).
TEST(SettingsSize, AValueASettingCannotHoldCostsNoOtherSetting) {
    struct Case {
        const char* key;
        std::string TOptions::*field;
    };
    const Case cases[] = {
        {"ExportDirHTML", &TOptions::ExportDirHTML},
        {"DefaultLogName", &TOptions::DefaultLogName},
        {"DefaultGPSDrive", &TOptions::DefaultGPSDrive},
        {"MobileFile", &TOptions::MobileFile},
        {"WorkDir", &TOptions::WorkDir},
        {"MapPlugin", &TOptions::MapPlugin},
    };
    std::string deep = "/home/u/";
    while (deep.size() <= platform::kMaxProfileValueChars)
        deep += std::string(200, 'd') + "/";
    const std::string held = "/home/u/kept/";
    for (const Case& c : cases) {
        for (const std::string& unheld : {deep, std::string("/home/u/maps ")}) {
            SCOPED_TRACE(std::string(c.key) + " of " + std::to_string(unheld.size()) + " characters");
            SettingsTestFolder folder;
            ResetSettingsFailureReport();
            ScopedRecordingUi ui;
            TOptions options;
            options.Load();
            options.*c.field = held;
            options.RouteColor = 0x123456;
            ASSERT_TRUE(SaveSettings(options)) << ui->LastText();
            options.*c.field = unheld;
            for (const std::uint32_t colour : {0x654321u, 0x00FF00u}) {
                options.RouteColor = colour; // any other change of the run
                EXPECT_TRUE(SaveSettings(options)) << ui->LastText();
                TOptions back;
                back.Load();
                EXPECT_EQ(back.RouteColor, colour);
                EXPECT_EQ(back.*c.field, held);
            }
            const std::string ini = options.GetIniPath();
            const std::string said =
                unheld == deep
                    ? qorUtil::FormatC(LoadStr(strid::SettingNotKeptTooLong).c_str(), c.key, ini.c_str(),
                                       static_cast<long long>(deep.size()),
                                       static_cast<long long>(platform::kMaxProfileValueChars))
                    : qorUtil::FormatC(LoadStr(strid::SettingNotKeptAsWritten).c_str(), c.key, ini.c_str());
            ASSERT_EQ(ui->messages.size(), 1u) << ui->LastText();
            EXPECT_EQ(ui->messages[0].text, said);
        }
    }
}
