// Emptying the map catalogue removes its file, and that removal is a write like
// any other: a protected file is asked about, a link standing in the file's
// place stays, a folder that refuses the removal gets the file written empty,
// and what the next start reads is what the last save said. After a No, the
// catalogue is what the file holds.
#include "../foundation/settings_test_folder.h"
#include "calibration/map_catalogue.h"
#include "calibration_file_test_support.h"
#include "calibration_test_support.h"
#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "other_user.h"
#include "platform/system_info.h"
#include "recording_ui.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::ReadBytes;
using testing_support::ScopedRecordingUi;
using testing_support::TempFolder;

const std::string kOneMap = "a.map\r\n#4 1 2 3 4 5 6 7 8 2.50\r\n";

class MapCatalogueEmptiedTest : public CalibrationTest {
protected:
    // Empties the catalogue read from its file and saves it.
    static bool EmptyAndSave(TMapArchive& archive) {
        archive.maps.clear();
        archive.unreadLines.clear();
        archive.dirty = true;
        return archive.Save();
    }
    const std::string folder = TempFolder();
};

} // namespace

// A file without write permission is not removed without the user's word.
TEST_F(MapCatalogueEmptiedTest, AProtectedCatalogueIsAskedAboutBeforeItGoes) {
    for (const platform::Answer answer : {platform::Answer::No, platform::Answer::Yes}) {
        const std::string file = TempFolder() + "maps.dat";
        MakeFile(file, kOneMap);
        ASSERT_EQ(chmod(file.c_str(), 0444), 0);
        TMapArchive archive(file);
        ASSERT_EQ(archive.maps.size(), 1u);
        ScopedRecordingUi ui;
        ui->answers = {answer};
        EXPECT_EQ(EmptyAndSave(archive), answer == platform::Answer::Yes);
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_TRUE(ui->messages[0].question);
        EXPECT_EQ(
            ui->messages[0].text.rfind(qorUtil::FormatC(LoadStr(strid::CanNotSave).c_str(), file.c_str()), 0),
            0u);
        EXPECT_EQ(Exists(file), answer == platform::Answer::No);
    }
}

// The link stays, and leads to an empty catalogue.
TEST_F(MapCatalogueEmptiedTest, ALinkInTheCataloguesPlaceStays) {
    const std::string real = folder + "kept/maps.dat";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "kept")));
    MakeFile(real, kOneMap);
    const std::string link = folder + "maps.dat";
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    TMapArchive archive(link);
    ASSERT_EQ(archive.maps.size(), 1u);
    ScopedRecordingUi ui;
    ASSERT_TRUE(EmptyAndSave(archive));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(link)).isSymLink());
    EXPECT_TRUE(TMapArchive(link).maps.empty());
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

// A catalogue beside the program is read when the config folder has none: an
// emptied catalogue stays empty at the next start.
TEST_F(MapCatalogueEmptiedTest, AnEmptiedCatalogueDoesNotComeBackFromTheProgramsFolder) {
    SettingsTestFolder settings;
    const std::string before = GetOptions().MapArchiveFile;
    GetOptions().MapArchiveFile = "maps.dat";
    MakeFile(settings.appFolder + "maps.dat", kOneMap);
    TMapArchive first;
    ASSERT_EQ(first.file, settings.appFolder + "maps.dat");
    ASSERT_EQ(first.maps.size(), 1u);
    ScopedRecordingUi ui;
    ASSERT_TRUE(EmptyAndSave(first));
    EXPECT_EQ(ReadBytes(settings.appFolder + "maps.dat"), kOneMap) << "the program's own stays";
    TMapArchive next;
    EXPECT_TRUE(next.maps.empty()) << "read again from " << next.file;
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    GetOptions().MapArchiveFile = before;
}

// The user's own catalogue in a folder of another's that takes no new file and
// removes none: the emptied catalogue is written in place, and the save is done
// (it stayed dirty, and every later save tried again).
TEST_F(MapCatalogueEmptiedTest, AnEmptiedCatalogueInAFolderThatRefusesRemovalIsWrittenEmpty) {
    const std::string folder = testing_support::OtherUserFolder() + "locked/";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string file = folder + "maps.dat";
    MakeFile(file, kOneMap);
    ASSERT_EQ(chown(file.c_str(), testing_support::OtherUserId(), testing_support::OtherGroupId()), 0);
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    }
    const std::string said = testing_support::RunAsOtherUser([&] {
        ScopedRecordingUi ui;
        TMapArchive archive(file);
        if (archive.maps.size() != 1) return std::string("not read");
        const bool saved = EmptyAndSave(archive);
        return std::string(saved ? "saved" : "not saved") + (archive.dirty ? ", dirty" : "") +
               (ui->messages.empty() ? "" : ": " + ui->messages[0].text);
    });
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(said, "saved");
    EXPECT_TRUE(Exists(file));
    EXPECT_EQ(ReadBytes(file), "");
    EXPECT_TRUE(TMapArchive(file).maps.empty());
}

// Blank lines after the last entry (an editor's, or a copy's) keep nothing: the
// emptied catalogue is deleted, not saved as a file of blank lines.
TEST_F(MapCatalogueEmptiedTest, BlankLinesAfterTheLastEntryAreNoUnreadLines) {
    for (const std::string blanks : {"\r\n", "\r\n\r\n", "  \r\n\t\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(blanks));
        const std::string file = TempFolder() + "maps.dat";
        MakeFile(file, kOneMap + blanks);
        TMapArchive archive(file);
        ASSERT_TRUE(archive.loaded.Ok()) << archive.loaded.Message();
        ASSERT_EQ(archive.maps.size(), 1u);
        EXPECT_TRUE(archive.unreadLines.empty());
        ScopedRecordingUi ui;
        archive.Delete(0);
        ASSERT_TRUE(archive.Save());
        EXPECT_FALSE(Exists(file)) << ReadBytes(file);
        EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    }
}

// No to replacing a write-protected catalogue: the file keeps its map, and so does
// the catalogue that the Map list shows for the rest of the run.
TEST_F(MapCatalogueEmptiedTest, ANoToReplacingTheFileShowsWhatTheFileHolds) {
    struct Case {
        const char* name;
        bool empty; // emptied (the file would go) or changed (the file would be written)
    } cases[] = {{"emptied", true}, {"changed", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = TempFolder() + "maps.dat";
        MakeFile(file, kOneMap + "b.map\r\n#4 1 2 3 4 5 6 7 8 5.00\r\n");
        ASSERT_EQ(chmod(file.c_str(), 0444), 0);
        TMapArchive archive(file);
        ASSERT_EQ(archive.maps.size(), 2u);
        if (c.empty) {
            archive.Delete(1);
            archive.Delete(0);
        } else {
            archive.Delete(0);
        }
        ScopedRecordingUi ui;
        ui->answers = {platform::Answer::No};
        EXPECT_FALSE(archive.Save());
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_TRUE(ui->messages[0].question);
        ASSERT_EQ(archive.maps.size(), 2u) << "the list shows what was declined";
        EXPECT_EQ(archive.maps[0].file, "a.map");
        EXPECT_FALSE(archive.dirty);
        EXPECT_EQ(TMapArchive(file).maps.size(), 2u);
    }
}
