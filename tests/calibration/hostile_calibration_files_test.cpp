// Calibration files and the map catalogue when a FIFO or a device stands in
// their place: refused at once with the program's message, never waited on.
#include "calibration/calibration_import.h"
#include "calibration/map_catalogue.h"
#include "calibration/scaler.h"
#include "calibration_test_support.h"
#include "peers.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using HostileCalibrationFiles = CalibrationTest;

TEST_F(HostileCalibrationFiles, EveryCalibrationReaderRefusesAFifo) {
    const std::string folder = testing_support::TempFolder();
    testing_support::ScopedRecordingUi ui;
    for (const char* name : {"a.map", "a.eta", "a.car", "a.cal", "a.inf", "a.tab", "a.vmr"}) {
        const std::string path = folder + name;
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        TScaler scaler;
        scaler.picturePath = "kept";
        const platform::TOutcome imported = ImportCalibration(scaler, path);
        ASSERT_FALSE(imported) << name;
        EXPECT_EQ(imported.Message(), "'" + path + "' is not a regular file: it is not read.");
        EXPECT_EQ(scaler.picturePath, "kept") << name;
    }
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

TEST_F(HostileCalibrationFiles, ACatalogueThatIsADeviceIsSaidWithoutShowingIt) {
    testing_support::ScopedRecordingUi ui;
    const std::string link = testing_support::TempFolder() + "maps.dat";
    ASSERT_EQ(symlink("/dev/zero", link.c_str()), 0);
    TMapArchive archive(link);
    EXPECT_EQ(archive.loaded.Message(), "'" + link + "' is not a regular file: it is not read.");
    EXPECT_TRUE(archive.maps.empty());
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

} // namespace
