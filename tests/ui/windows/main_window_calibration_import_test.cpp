// A calibration file that cannot be taken under the document: the map command
// shows the reader's failure text once, and the document stays as it was.
#include "main_window_harness.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "platform/ui_provider.h"
#include "route/undo.h"

using namespace mainWindowTest;

TEST_F(MainWindow, MapWhosePictureIsMissingSaysSoOnce) {
    const std::string map = folder + "lost.map";
    WriteBytes(map,
               "OziExplorer Map Data File Version 2.1\nlost MAP\nscans/lost.png\n1 ,Map Code,\n"
               "WGS 84,, 0.0000, 0.0000,WGS 84\nReserved 1\nReserved 2\nMagnetic Variation,,,E\n"
               "Map Projection,(UTM) Universal Transverse Mercator,PolyCal,No,AutoCalOnly,No,BSBUseWPX,No\n"
               "Point00,xy,    0,    0,in, deg,,,N,,,W, grid, 31, 400000, 5000000,N\n"
               "Point01,xy, 1000,  800,in, deg,,,N,,,W, grid, 31, 410000, 4992000,N\n");
    const std::string pictureBefore = window->Document().Scaler.picturePath;
    ui->fileAnswers.push_back({map});
    window->MapCommand(true);
    // The dialog lists the formats of the calibration table.
    ASSERT_EQ(ui->fileRequests.size(), 1u);
    EXPECT_EQ(ui->fileRequests.back().filter, LoadStr(strid::MapAndCalibrationFilter));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->LastText(), "Can not open '" + folder + "scans/lost.png'");
    EXPECT_EQ(window->Undo().Count(), 0u);
    EXPECT_FALSE(window->Document().Modified);
    EXPECT_EQ(window->Document().Scaler.picturePath, pictureBefore);

    // A file that is not understood cannot be opened as a calibration: said once, naming it.
    WriteBytes(map, "not a calibration");
    ui->fileAnswers.push_back({map});
    window->MapCommand(true);
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(ui->LastText(), "Can not open '" + map + "'");

    // The picture dialog lists pictures, then each calibration format.
    ui->fileAnswers.push_back({});
    window->MapCommand(false);
    EXPECT_EQ(ui->fileRequests.back().filter,
              LoadStr(strid::PictureFilter) +
                  qorUtil::FormatC(LoadStr(strid::FileTypeFilter).c_str(),
                                   platform::ApplicationTitle().c_str(), "vmr", "vmr") +
                  LoadStr(strid::EtaFilter) + LoadStr(strid::CarFilter) + LoadStr(strid::CalFilter) +
                  LoadStr(strid::InfFilter) + LoadStr(strid::OziMapFilter) +
                  LoadStr(strid::MapInfoTabFilter));
}
