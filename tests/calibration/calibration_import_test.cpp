// The choice of the reader by extension.
#include "calibration/calibration_import.h"
#include "calibration/scaler_section.h"
#include "calibration_file_test_support.h"
#include "calibration_test_support.h"
#include "foundation/txt_file.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TempFolder;

// Runs ImportCalibration on small calibration files written by the tests and checks what ends up
// in the TScaler. SetUp puts carte.png, 1000 x 800, in a temporary folder, and the files are
// written beside it. One test goes through the formats and letter cases, one tries names that no
// reader takes, and one writes a calibration with WriteScalerSection and imports it back from a
// .VMR document.
class CalibrationImportTest : public CalibrationTest {
protected:
    void SetUp() override {
        CalibrationTest::SetUp();
        folder = TempFolder();
        MakePicture(folder + "carte.png", 1000, 800);
    }
    std::string folder;
};

// Both axes come to 10 m per pixel: 10000 m of easting over 1000 pixels, 8000 m of northing over
// 800. The third line names the picture, so the map file's own name need not match carte.png.
constexpr const char* kOzi =
    "OziExplorer Map Data File Version 2.1\ncarte MAP\ncarte.png\n1 ,Map Code,\nWGS 84,, 0.0000, 0.0000,WGS "
    "84\n"
    "Reserved 1\nReserved 2\nMagnetic Variation,,,E\n"
    "Map Projection,(UTM) Universal Transverse Mercator,PolyCal,No,AutoCalOnly,No,BSBUseWPX,No\n"
    "Point00,xy,    0,    0,in, deg,    ,        ,N,    ,        ,W, grid, 32,     400000,    5000000,N\n"
    "Point01,xy, 1000,  800,in, deg,    ,        ,N,    ,        ,W, grid, 32,     410000,    4992000,N\n"
    "Projection Setup,,,,,,,,,,\n";

TEST_F(CalibrationImportTest, ExtensionChoosesTheReaderWhateverItsCase) {
    const struct {
        const char* name;
        const char* text;
        TGridType type;
    } cases[] = {
        {"a.map", kOzi, GridUTM},
        {"b.MAP", kOzi, GridUTM},
        {"c.Map", kOzi, GridUTM},
        {"carte.CAR", "Xmin=600\nXmax=610\nYmin=2200\nYmax=2208\n", GridLambertIIExt},
        {"carte.png.car", "Xmin=600\nXmax=610\nYmin=2200\nYmax=2208\n", GridLambertIIExt},
        {"carte.cal", "carte;x;1;1000;800;600;2200;600;2208;610;2200;610;2208\n", GridLambertIIExt},
        {"carte.inf", "48.52.00N,2.17.00E\n48.49.00N,2.24.00E\n", GridLatLon},
        {"carte.Inf", "Calibrate1Lat=48.5\nCalibrate1Lon=2\nCal2Lat=48.4\nCal2Lon=2.2\n", GridLatLon},
        {"t.tab", "Type \"RASTER\"\n(600000,2200000) (0,0)\n(610000,2192000) (1000,800)\n", GridUTM},
        {"carte.eta",
         "VERSION 2002.1.31\n0\nLAT/LON \tWGS84\tUTM\t32T\nGRILLE UTM\n32T\nWGS84\n"
         " 400000\n 5000000\n 0\n 0\n 410000\n 5000000\n 1000\n 0\n 400000\n 4992000\n 0\n 800\n",
         GridUTM},
    };
    for (const auto& c : cases) {
        TScaler scaler;
        // No case expects GridSwiss, so the type checked below must have been set by the reader.
        scaler.origin.gridType = GridSwiss;
        EXPECT_TRUE(ImportCalibration(scaler, MakeFile(folder + c.name, c.text))) << c.name;
        EXPECT_EQ(scaler.GridType(), c.type) << c.name;
        EXPECT_TRUE(scaler.IsCalibrated()) << c.name;
    }
}

TEST_F(CalibrationImportTest, UnknownExtensionLeavesTheCalibrationUntouched) {
    TScaler scaler;
    scaler.picturePath = "kept";
    scaler.origin.gridType = GridSwiss;
    // SetUp has made this file, so it is refused for its extension and not for being absent.
    EXPECT_FALSE(ImportCalibration(scaler, folder + "carte.png"));
    // The text is a valid .map file; without an extension the contents do not help to choose a
    // reader.
    EXPECT_FALSE(ImportCalibration(scaler, MakeFile(folder + "noext", kOzi)));
    EXPECT_EQ(scaler.picturePath, "kept");
    EXPECT_EQ(scaler.GridType(), GridSwiss);
}

TEST_F(CalibrationImportTest, DocumentsGiveTheirCalibrationBlock) {
    TScaler scaler;
    scaler.zone = 32;
    scaler.datum = DatumWGS84;
    scaler.origin.gridType = GridUTM;
    scaler.picturePath = folder + "carte.png";
    ASSERT_TRUE(
        scaler.SetCalibrationPoints({CalPoint(0, 0, 400000, 5000000), CalPoint(1000, 800, 410000, 4992000)}));
    TtxtFile out;
    ASSERT_TRUE(out.OpenWrite(folder + "trip.VMR", platform::TNameOrigin::User));
    WriteScalerSection(scaler, out, false);
    ASSERT_TRUE(out.Close());

    TScaler back;
    ASSERT_TRUE(ImportCalibration(back, folder + "trip.VMR"));
    EXPECT_EQ(back.GridType(), GridUTM);
    EXPECT_EQ(back.zone, 32);
    // Two points were given above, but SetCalibrationPoints adds a third, so the count is compared
    // with the source and not with 2.
    EXPECT_EQ(back.fit.points.size(), scaler.fit.points.size());

    // The failure's text is returned for the command to show; nothing is shown here.
    testing_support::ScopedRecordingUi ui;
    const platform::TOutcome absent = ImportCalibration(back, folder + "absent.vmr");
    EXPECT_FALSE(absent);
    EXPECT_EQ(absent.Message(), "Can not open '" + folder + "absent.vmr'");
    EXPECT_TRUE(ui->messages.empty());
}

} // namespace
