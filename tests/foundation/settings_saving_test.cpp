// Where the settings file stands in the way of a save: a file that could not be
// read at the start, and a file of the user's own in a folder they may not write.
#include "foundation/generic_options.h"
#include "foundation/settings_save.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"

#include "other_user.h"
#include "peers.h"
#include "recording_ui.h"
#include "settings_test_folder.h"

#include "foundation/c_format.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/older_copy.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using testing_support::ReadBytes;
using testing_support::ScopedRecordingUi;
using testing_support::WriteBytes;

namespace {

class TSection : public TGenericOptions {
public:
    TSection(const char* section, int value) : TGenericOptions("Tervolen.ini", section), Value(value) {}
    void Transfer(bool read, bool setDefault) override {
        TransferInt(this, &Value, "Value", "0", read, setDefault);
    }
    std::int32_t Value;
};

// Two settings of a file that may each be given a value they cannot hold.
class TTwoTexts : public TGenericOptions {
public:
    explicit TTwoTexts(const char* file) : TGenericOptions(file, "Options") {}
    void Transfer(bool read, bool setDefault) override {
        TransferString(this, &First, "First", "", read, setDefault);
        TransferString(this, &Second, "Second", "", read, setDefault);
    }
    std::string First;
    std::string Second;
};

std::string SettingsText(int id, const std::string& path) {
    return qorUtil::FormatC(LoadStr(id).c_str(), path.c_str());
}

// A settings file the reader refuses (too large to be settings): its keys are not the program's.
std::string TooLargeSettings() {
    return "[Options]\r\n" + std::string(static_cast<std::size_t>(platform::kMaxProfileBytes), ';') + "\r\n";
}

// The settings read and saved with Value 7 as the other user: "saved" or "not
// saved", and the first message shown after a ": ".
std::string SaveSevenAsOtherUser() {
    return testing_support::RunAsOtherUser([] {
        ScopedRecordingUi ui;
        TSection options("Options", 0);
        options.Load();
        options.Value = 7;
        const bool saved = SaveSettings(options);
        return std::string(saved ? "saved" : "not saved") +
               (ui->messages.empty() ? "" : ": " + ui->messages[0].text);
    });
}

} // namespace

// The start said the file is not saved over; at the first save the user is asked
// once for the whole file, and the answer holds for every settings object in it.
TEST(SettingsSaving, AFileThatCouldNotBeReadIsAskedAboutOnce) {
    for (const platform::Answer answer : {platform::Answer::No, platform::Answer::Yes}) {
        SCOPED_TRACE(answer == platform::Answer::Yes ? "Yes" : "No");
        SettingsTestFolder folder;
        ResetSettingsFailureReport();
        const std::string ini = folder.ConfigIni();
        QDir().mkpath(QFileInfo(QString::fromStdString(ini)).absolutePath());
        const std::string before = TooLargeSettings();
        WriteBytes(ini, before);
        ScopedRecordingUi ui;
        TSection options("Options", 0);
        TSection recent("Recent", 0);
        options.Load();
        recent.Load();
        ASSERT_EQ(ui->messages.size(), 1u) << "the start says it once";
        EXPECT_FALSE(ui->messages[0].question);
        ui->messages.clear();

        ui->answers = {answer};
        options.Value = 12;
        recent.Value = 34;
        const bool savedOptions = SaveSettings(options);
        const bool savedRecent = SaveSettings(recent);
        ASSERT_EQ(ui->messages.size(), 1u) << ui->messages.back().text;
        EXPECT_TRUE(ui->messages[0].question);
        EXPECT_EQ(ui->messages[0].text, SettingsText(strid::AskReplaceUnread, ini));
        if (answer == platform::Answer::No) {
            EXPECT_FALSE(savedOptions);
            EXPECT_FALSE(savedRecent);
            EXPECT_EQ(ReadBytes(ini), before) << "the user keeps the file";
            EXPECT_FALSE(SaveSettings(options));
            EXPECT_EQ(ui->messages.size(), 1u) << "a No is not asked again, nor followed by a failure";
        } else {
            EXPECT_TRUE(savedOptions);
            EXPECT_TRUE(savedRecent);
            TSection options2("Options", 0);
            TSection recent2("Recent", 0);
            options2.Load();
            recent2.Load();
            EXPECT_EQ(options2.Value, 12);
            EXPECT_EQ(recent2.Value, 34);
            EXPECT_EQ(ui->messages.size(), 1u);
        }
    }
}

// A portable installation: the user's own Tervolen.ini beside the program, in a
// folder that the user may not write (the program's, installed by another user).
TEST(SettingsSaving, ThePortableFileInAFolderOfAnotherUserIsSaved) {
    SettingsTestFolder folder;
    ResetSettingsFailureReport();
    // The test folder's tree is the other user's to search.
    for (const std::string& path : {folder.root, folder.appFolder})
        chmod(path.c_str(), 0755);
    WriteBytes(folder.PortableIni(), "; the user's own\r\n[Options]\r\nValue=1\r\n");
    ASSERT_EQ(
        chown(folder.PortableIni().c_str(), testing_support::OtherUserId(), testing_support::OtherGroupId()),
        0);
    if (geteuid() != 0) ASSERT_EQ(chmod(folder.appFolder.c_str(), 0555), 0);
    const std::string said = SaveSevenAsOtherUser();
    chmod(folder.appFolder.c_str(), 0755);
    EXPECT_EQ(said, "saved");
    EXPECT_EQ(ReadBytes(folder.PortableIni()), "; the user's own\r\n[Options]\r\nValue=7\r\n");
}

// Another user's settings file of mode 000 in the user's own config folder: one
// question at the save, saying all that will happen, and a file the user reads
// at the next start.
TEST(SettingsSaving, AnUnreadableFileOfAnotherUserIsAskedAboutOnceAndReadsAfter) {
    SettingsTestFolder folder;
    ResetSettingsFailureReport();
    const std::string ini = folder.ConfigIni();
    QDir().mkpath(QFileInfo(QString::fromStdString(ini)).absolutePath());
    chmod(folder.root.c_str(), 0755);
    for (const std::string& path : {folder.configHome, folder.configHome + "/Tervolen"})
        ASSERT_EQ(chown(path.c_str(), testing_support::OtherUserId(), testing_support::OtherGroupId()), 0);
    WriteBytes(ini, "[Options]\r\nValue=1\r\n");
    ASSERT_EQ(chmod(ini.c_str(), 0), 0); // the super-user's
    const std::string said = testing_support::RunAsOtherUser([&] {
        ScopedRecordingUi ui;
        ui->answers = {platform::Answer::Yes, platform::Answer::Yes};
        TSection options("Options", 0);
        TSection recent("Recent", 0);
        options.Load();
        recent.Load();
        std::string said = std::to_string(ui->messages.size()) + " at the start";
        ui->messages.clear();
        options.Value = 12;
        recent.Value = 34;
        said += std::string(SaveSettings(options) && SaveSettings(recent) ? ", saved" : ", not saved");
        for (const testing_support::ShownMessage& message : ui->messages)
            said += "|" + message.text;
        ui->messages.clear();
        TSection again("Options", 0);
        again.Load();
        return said + "|next start: " + std::to_string(again.Value) + ", " +
               std::to_string(ui->messages.size()) + " messages";
    });
    EXPECT_EQ(said, "1 at the start, saved|" + SettingsText(strid::AskReplaceUnreadOtherOwner, ini) +
                        "|next start: 12, 0 messages");
    struct stat st {};
    ASSERT_EQ(stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0600, 0600u);
    EXPECT_EQ(st.st_uid, testing_support::OtherUserId());
}

// A save of the settings killed half-way: the next start says so, naming the
// copy of the older file, once.
TEST(SettingsSaving, ASaveKilledHalfWayIsSaidAtTheNextStart) {
    SettingsTestFolder folder;
    ResetSettingsFailureReport();
    for (const std::string& path : {folder.root, folder.appFolder})
        chmod(path.c_str(), 0755);
    const std::string ini = folder.PortableIni();
    const std::string older = "[Options]\r\nValue=1\r\n" + std::string(100000, ';') + "\r\n";
    WriteBytes(ini, older);
    ASSERT_EQ(chown(ini.c_str(), testing_support::OtherUserId(), testing_support::OtherGroupId()), 0);
    ASSERT_TRUE(testing_support::KillSaveAfterWriting(ini, "[Options]\r\nValue=2\r\n"));
    const std::vector<platform::TUnfinishedSave> unfinished = platform::UnfinishedSavesOf(ini);
    ASSERT_EQ(unfinished.size(), 1u);
    ScopedRecordingUi ui;
    TSection options("Options", 0);
    TSection recent("Recent", 0);
    options.Load();
    recent.Load();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, qorUtil::FormatC(LoadStr(strid::SaveUnfinished).c_str(), ini.c_str(),
                                                     unfinished[0].copy.c_str()));
    EXPECT_TRUE(ReadBytes(unfinished[0].copy) == older);
}

// A settings folder that cannot be made (its parent is another user's) is said
// with the system's reason, not as a folder that does not exist; so are the
// other files of the program's own folder.
TEST(SettingsSaving, AFolderThatCannotBeMadeSaysWhy) {
    SettingsTestFolder folder;
    ResetSettingsFailureReport();
    chmod(folder.root.c_str(), 0755);
    ASSERT_EQ(mkdir(folder.configHome.c_str(), geteuid() == 0 ? 0755 : 0555), 0); // the super-user's
    const std::string ini = folder.ConfigIni();
    const std::string said = SaveSevenAsOtherUser();
    chmod(folder.configHome.c_str(), 0755);
    EXPECT_EQ(said, "not saved: " + qorUtil::FormatC(LoadStr(strid::SaveFolderNotMade).c_str(), ini.c_str(),
                                                     (folder.configHome + "/Tervolen").c_str(),
                                                     std::strerror(EACCES)));
}

// Everything a save could not keep is said, in one message: each setting whose
// value is not kept (before, a message box each) and the failure of every file
// (before, only the first failure of a run was said, and a later one of another
// file went without a word). Each is said once in a run.
TEST(SettingsSaving, EveryFailureAndEverySettingNotKeptIsSaidInOneMessage) {
    SettingsTestFolder folder;
    ResetSettingsFailureReport();
    ScopedRecordingUi ui;
    TTwoTexts options("Tervolen.ini");
    TTwoTexts other("other.ini");
    options.Load();
    options.First = "/home/u/maps ";
    options.Second = std::string(platform::kMaxProfileValueChars + 1, 'v');
    EXPECT_TRUE(SaveSettings(options));
    const std::string ini = options.GetIniPath();
    const std::string notKept =
        qorUtil::FormatC(LoadStr(strid::SettingNotKeptAsWritten).c_str(), "First", ini.c_str()) + "\n\n" +
        qorUtil::FormatC(LoadStr(strid::SettingNotKeptTooLong).c_str(), "Second", ini.c_str(),
                         static_cast<long long>(platform::kMaxProfileValueChars + 1),
                         static_cast<long long>(platform::kMaxProfileValueChars));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, notKept);
    EXPECT_TRUE(SaveSettings(options));
    EXPECT_EQ(ui->messages.size(), 1u) << "said once in a run";

    // Neither file can be written: a folder stands in the place of each.
    options.First = other.First = "/home/u/maps";
    const std::string otherIni = other.GetIniPath();
    for (const std::string& path : {ini, otherIni}) {
        QFile::remove(QString::fromStdString(path));
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
    }
    const auto cannotSave = [](const std::string& path) {
        return "Can not save '" + path + "': it is not a regular file.";
    };
    EXPECT_FALSE(SaveSettings(options));
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(ui->messages[1].text, cannotSave(ini));
    EXPECT_FALSE(SaveSettings(other));
    ASSERT_EQ(ui->messages.size(), 3u);
    EXPECT_EQ(ui->messages[2].text, cannotSave(otherIni));
    EXPECT_FALSE(SaveSettings(options));
    EXPECT_FALSE(SaveSettings(other));
    EXPECT_EQ(ui->messages.size(), 3u) << "each said once in a run";

    // Saved together, they are said together.
    ResetSettingsFailureReport();
    EXPECT_FALSE(SaveSettings(std::vector<TGenericOptions*>{&options, &other}));
    ASSERT_EQ(ui->messages.size(), 4u);
    EXPECT_EQ(ui->messages[3].text, cannotSave(ini) + "\n\n" + cannotSave(otherIni));
    for (const std::string& path : {ini, otherIni})
        EXPECT_TRUE(QDir(QString::fromStdString(path)).removeRecursively());
}
