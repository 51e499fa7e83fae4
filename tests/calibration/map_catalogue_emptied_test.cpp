// Emptying the map catalogue removes its file, and that removal is a write like
// any other: a protected file is asked about, a link standing in the file's
// place stays, and what the next start reads is what the last save said.
#include "../foundation/settings_test_folder.h"
#include "calibration/map_catalogue.h"
#include "calibration_file_test_support.h"
#include "calibration_test_support.h"
#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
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
