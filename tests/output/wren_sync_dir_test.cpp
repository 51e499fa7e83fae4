/*
 * Checks how a handheld's synchronisation folder is found, read and compared, and how the
 * handheld's settings survive a save and a load. The folder tests follow a path from a device's
 * entry in an ini file to a folder with forward slashes and a closing slash, and from a sync
 * folder to the wrenGPS folder inside it. The settings tests change an options object or the ini
 * text, then load a fresh object, so a value that merely stayed in memory cannot pass for a stored
 * one.
 */
#include "output/wren_options.h"
#include "output/wren_sync_dir.h"

#include "../foundation/settings_test_folder.h"
#include "../support/recording_ui.h"
#include "foundation/settings_save.h"
#include "peers.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <QDir>

#include <unistd.h>

using namespace wren;
using testing_support::TempFolder;
using testing_support::WriteBytes;

TEST(WrenSyncDir, RelativePathsAreThoseWithoutDriveNetworkOrRoot) {
    // One leading backslash still counts as relative; two begin a network share, and a leading
    // slash is the root of this system.
    struct Case {
        const char* path;
        bool relative;
    } cases[] = {{"\\Sync\\PDA", true},
                 {"Sync", true},
                 {"D:\\Sync", false},
                 {"\\\\server\\share", false},
                 {"/media/u/CARD", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsRelativePath(c.path), c.relative) << c.path;
}

TEST(WrenSyncDir, PartnerFoldersAndTheDeviceList) {
    const std::string root = TempFolder();
    WriteBytes(root + "p.ini", "[Windows CE Services\\Partners]\r\n1=\r\n2=\r\n3=\r\n4=\r\n"
                               "[Windows CE Services\\Partners\\1\\Services\\Synchronization]\r\n"
                               "Briefcase Path=\\Sync\\PDA\r\n"
                               "[Windows CE Services\\Partners\\2\\Services\\Synchronization]\r\n"
                               "Briefcase Path=D:\\Sync\r\n"
                               "[Windows CE Services\\Partners\\3\\Services\\Synchronization]\r\n"
                               "Briefcase Path=\\\\server\\share\r\n");
    const platform::TPartnerDevices devices(root + "p.ini", {});
    const std::string docs = "/home/u/Documents/";
    // The relative "\Sync\PDA" is joined below the documents folder without doubling the
    // separator; the drive and network paths that follow ignore that folder and only have their
    // slashes turned and closed.
    EXPECT_EQ(GetDeviceSyncDir(devices, "1", docs), "/home/u/Documents/Sync/PDA/");
    EXPECT_EQ(GetDeviceSyncDir(devices, "2", docs), "D:/Sync/");
    EXPECT_EQ(GetDeviceSyncDir(devices, "3", docs), "//server/share/");
    // Partner 4 is listed but has no synchronisation section, and 9 is not listed at all: both
    // give an empty folder.
    EXPECT_EQ(GetDeviceSyncDir(devices, "4", docs), "");
    EXPECT_EQ(GetDeviceSyncDir(devices, "9", docs), "");
    // Partner 4 is left out because it has no folder, so positions in this list are not positions
    // in the ini file.
    const std::vector<std::string> ids = InitDeviceList(devices, docs);
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(FindDeviceIndex(ids, "2"), 1);
    // Identifiers match whatever their case; -1 means no match, so test the result before using it
    // as an index.
    EXPECT_EQ(FindDeviceIndex({"Abc"}, "aBC"), 0);
    EXPECT_EQ(FindDeviceIndex(ids, "7"), -1);
}

TEST(WrenSyncDir, HandheldFolderInsideTheSyncFolderAndNeverAtTheRoot) {
    EXPECT_EQ(GetSyncDir("/home/u/Sync"), "/home/u/Sync/wrenGPS/");
    EXPECT_EQ(GetSyncDir("/home/u/Sync/"), "/home/u/Sync/wrenGPS/");
    EXPECT_EQ(GetSyncDir("D:\\Sync\\"), "D:/Sync/wrenGPS/");
    // An empty setting would name "/wrenGPS/" at the root of the file system.
    EXPECT_EQ(GetSyncDir(""), "");
    // Blanks alone count as an empty setting too.
    EXPECT_EQ(GetSyncDir("  "), "");
}

TEST(WrenSyncDir, SameFolderIsTheSameFolderNotTheSameLetters) {
    EXPECT_TRUE(SameFolder("c:\\data", "C:\\Data\\"));
    EXPECT_FALSE(SameFolder("/data/a", "/data/b"));
    const std::string root = testing_support::TempFolder();
    // This needs a file system that tells cases apart: elsewhere both names would be one folder
    // and the "two folders" check below would fail.
    for (const char* name : {"Sync", "sync"})
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + name)));
    ASSERT_EQ(::symlink((root + "Sync").c_str(), (root + "link").c_str()), 0);
    EXPECT_TRUE(SameFolder(root + "Sync", root + "Sync/"));
    EXPECT_FALSE(SameFolder(root + "Sync", root + "sync")) << "two folders here";
    EXPECT_TRUE(SameFolder(root + "Sync", root + "link"));
}

// A folder of this system whose name holds a "\" (chosen with Browse or typed)
// is the folder the handheld's files go into; a folder written on Windows
// that names none here keeps its old reading.
TEST(WrenSyncDir, ABackslashInAFolderOfThisSystemIsACharacterOfItsName) {
    const std::string root = testing_support::TempFolder();
    // The string holds a single backslash, so this is one folder directly below the root folder,
    // while the next one made is "2026" inside "trips".
    const std::string chosen = root + "trips\\2026";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(chosen)));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "trips/2026")));
    EXPECT_EQ(GetSyncDir(chosen), chosen + "/wrenGPS/");
    EXPECT_FALSE(SameFolder(chosen, root + "trips/2026")) << "two folders here";
    // No folder of this name was made, so here the backslash is read as a separator.
    EXPECT_EQ(GetSyncDir(root + "old\\sync"), root + "old/sync/wrenGPS/");
}

TEST(WrenOptions, KeysDefaultsAndFile) {
    SettingsTestFolder folder;
    TWrenOptions options;
    EXPECT_EQ(options.mapFormat, "jpg");
    EXPECT_EQ(options.DallesHeightPixels, 200);
    EXPECT_DOUBLE_EQ(options.DallesHeightDegrees, 0.005);
    EXPECT_FALSE(options.UseUserSyncDir);
    options.UserSyncDir = "/home/u/Sync";
    options.UseUserSyncDir = true;
    options.Device = "2222";
    // Differs from the default 0.005, so the reload below cannot succeed by falling back to the
    // default.
    options.DallesHeightDegrees = 0.0025;
    ASSERT_TRUE(options.Save());
    const std::string ini = options.GetIniPath();
    EXPECT_NE(ini.find("wrenvmr.ini"), std::string::npos);
    EXPECT_EQ(platform::ReadProfileString(ini, "Options", "UserSyncDir", ""), "/home/u/Sync");
    EXPECT_EQ(platform::ReadProfileString(ini, "Options", "UseUserSyncDir", ""), "1");
    EXPECT_EQ(platform::ReadProfileString(ini, "Options", "DallesHeightDegrees", ""), "0.0025");
    TWrenOptions again;
    again.Load();
    EXPECT_EQ(again.Device, "2222");
    EXPECT_DOUBLE_EQ(again.DallesHeightDegrees, 0.0025);
}

// The handheld's own settings file, like the program's: a synchronisation
// folder longer than a setting holds keeps the folder the file had, is said
// once, and the other settings of the transfer are saved (before, none was).
TEST(WrenOptions, ASyncFolderASettingCannotHoldCostsNoOtherSetting) {
    SettingsTestFolder folder;
    // The failure is told only once, so a report left from an earlier test could otherwise hide
    // the message counted at the end.
    ResetSettingsFailureReport();
    testing_support::ScopedRecordingUi ui;
    TWrenOptions options;
    options.UserSyncDir = "/home/u/Sync";
    // Puts the short folder in the file first: it is the value that must outlive the failed ones.
    ASSERT_TRUE(SaveSettings(options));
    std::string deep = "/media/u/";
    // Each turn adds 201 characters, so the path ends 1 to 201 characters over the limit.
    while (deep.size() <= platform::kMaxProfileValueChars)
        deep += std::string(200, 's') + "/";
    options.UserSyncDir = deep;
    // The second round shows that a later save still stores its device and does not repeat the
    // message.
    for (const char* device : {"2222", "3333"}) {
        options.Device = device; // any other change of the run
        EXPECT_TRUE(SaveSettings(options));
        TWrenOptions back;
        back.Load();
        EXPECT_EQ(back.Device, device);
        EXPECT_EQ(back.UserSyncDir, "/home/u/Sync");
    }
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find("UserSyncDir"), std::string::npos) << ui->messages[0].text;
}

// Hand-edited tile sizes that would hang the tile plan or ask for a picture
// that cannot be allocated take the defaults; sizes in range are kept.
TEST(WrenOptions, TileSizesOutOfRangeTakeTheDefaults) {
    SettingsTestFolder folder;
    const std::string ini = TWrenOptions().GetIniPath();
    struct Case {
        const char* degrees;
        const char* pixels;
        double readDegrees;
        int readPixels;
    };
    // The first four rows have both values out of range, the last three have both in range.
    // Heights of 15 and 16 pixels fall on either side of the lower limit: 15 reads as 200, 16
    // stays.
    for (const Case& c :
         {Case{"-0.005", "100000", 0.005, 200}, Case{"1e-9", "0", 0.005, 200}, Case{"0", "-200", 0.005, 200},
          Case{"1e300", "15", 0.005, 200}, Case{"0.0001", "16", 0.0001, 16}, Case{"1", "2048", 1.0, 2048},
          Case{"0.01", "400", 0.01, 400}}) {
        ASSERT_TRUE(platform::WriteProfileString(ini, "Options", "DallesHeightDegrees", c.degrees));
        ASSERT_TRUE(platform::WriteProfileString(ini, "Options", "DallesHeightPixels", c.pixels));
        // A new object for each row, so sizes loaded for the row before cannot carry over.
        TWrenOptions options;
        options.Load();
        EXPECT_DOUBLE_EQ(options.DallesHeightDegrees, c.readDegrees) << c.degrees;
        EXPECT_EQ(options.DallesHeightPixels, c.readPixels) << c.pixels;
    }
}
