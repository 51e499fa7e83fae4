// Calibration files and the map catalogue when a FIFO or a device stands in
// their place: refused at once with the program's message, never waited on.
#include "calibration/calibration_import.h"
#include "calibration/map_catalogue.h"
#include "calibration/scaler.h"
#include "calibration/scaler_section.h"
#include "calibration_file_test_support.h"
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

// A calibration file cut inside a line that does not read whole, or a document
// cut inside its calibration block, is said damaged instead of imported as it
// comes (a map framed by defaults); the same file saved without a final line
// end reads whole.
TEST_F(HostileCalibrationFiles, ACutCalibrationFileIsSaid) {
    const std::string folder = testing_support::TempFolder();
    testing_support::ScopedRecordingUi ui;
    MakePicture(folder + "carte.png", 1000, 800);
    const std::string car = "Xmin=600\nXmax=610\nYmin=2200\nYmax=2208";
    std::string tab = testing_support::ReadBytes(std::string(TERVOLEN_TEST_DATA) + "/carte.tab");
    for (std::size_t at; (at = tab.find('\r')) != std::string::npos;)
        tab.erase(at, 1); // written again with CR LF below
    const std::string block = "#TERVOLEN DATA FILE\n#VERSION\n42\n#REFERENCE\nGRID 0 (UTM/UPS)\n"
                              "LEN 1000.0 3 (Meters)\nORIGIN 10.000 246.220 448000 5411000\n"
                              "X-AXIS 246.220 246.220\nY-AXIS 10.000 10.000\nFEET 0\nZONE 31 0\n"
                              "DATUM 100 (WGS 84)\nMETHOD 0\nEQU DEGREE: 1";
    auto upTo = [](const std::string& text, const std::string& end) {
        const std::size_t at = text.find(end);
        EXPECT_NE(at, std::string::npos) << end;
        return text.substr(0, at + end.size());
    };
    const struct {
        const char* name;
        std::string text;
        bool whole;
    } cases[] = {
        {"carte.car", car, true},
        {"carte.car", car + "\n", true},
        {"carte.car", upTo(car, "Ym"), false},
        {"carte.car", upTo(car, "Ymin="), false},
        {"carte.car", upTo(car, "Ymin=2200\n"), true}, // a line end: the Part's own short file
        {"carte.tab", tab, true},
        {"carte.tab", upTo(tab, "(600000,2196000) (0,8"), false},
        {"carte.tab", upTo(tab, "File \"C:\\Cartes\\IG"), false},
        {"carte.tab", upTo(tab, "CoordSys Earth Projection 3, 1002, \"m"), false},
        {"carte.tab", upTo(tab, "CoordSys Earth Projection 3, 1002, \"m\", 2.33"), false},
        {"carte.vmr", block, true},
        {"carte.vmr", upTo(block, "ORIGIN 10.000 246.2"), false},
        {"carte.vmr", upTo(block, "X-AXIS 246.220 246.220\n"), false},
        {"carte.vmr", upTo(block, "DATUM 100 (WGS 84)\n"), false},
        {"carte.vmr", upTo(block, "METHOD 0\n"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + (" up to " + c.text.substr(c.text.size() > 20 ? c.text.size() - 20 : 0)));
        const std::string path = MakeFile(folder + c.name, WithCrLf(c.text));
        TScaler scaler;
        const platform::TOutcome imported = ImportCalibration(scaler, path);
        EXPECT_EQ(imported.Ok(), c.whole) << imported.Message();
        if (!c.whole)
            EXPECT_EQ(imported.Message(), "'" + path +
                                              "' is damaged: it ends inside its map calibration, which is "
                                              "not read whole.");
    }
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

} // namespace
