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

// The text up to and with the given end; a cut file.
std::string UpTo(const std::string& text, const std::string& end) {
    const std::size_t at = text.find(end);
    EXPECT_NE(at, std::string::npos) << end;
    return text.substr(0, at + end.size());
}

// A whole text ended by a Ctrl-Z end mark or by blanks after its last line
// end: no line, read as the text alone.
void ExpectEndingsRead(const std::string& path, const std::string& text) {
    for (const char* ending : {"\n\x1A", "\x1A", "\n  \n\t\n", "\n   ", "\n\n"}) {
        SCOPED_TRACE("ending of " + std::to_string(std::string(ending).size()));
        MakeFile(path, WithCrLf(text + ending));
        TScaler scaler;
        const platform::TOutcome imported = ImportCalibration(scaler, path);
        EXPECT_TRUE(imported.Ok()) << imported.Message();
    }
}

struct TCutCase {
    std::string text;
    bool whole; // imports; else said cut
};

// Each text imported as the named file beside a picture of its name: a whole one
// imports, also without its last line end; a cut one is said damaged, and
// nothing is shown.
void ExpectCutFilesSaid(const std::string& name, const std::vector<TCutCase>& cases) {
    const std::string folder = testing_support::TempFolder();
    testing_support::ScopedRecordingUi ui;
    MakePicture(folder + "carte.png", 1000, 800);
    for (const TCutCase& c : cases) {
        SCOPED_TRACE(name + " up to " + c.text.substr(c.text.size() > 24 ? c.text.size() - 24 : 0));
        const std::string path = MakeFile(folder + name, c.text);
        TScaler scaler;
        const platform::TOutcome imported = ImportCalibration(scaler, path);
        EXPECT_EQ(imported.Ok(), c.whole) << imported.Message();
        if (!c.whole) {
            EXPECT_EQ(imported.Message(), "'" + path +
                                              "' is damaged: it ends inside its map calibration, which is "
                                              "not read whole.");
        } else {
            ExpectEndingsRead(path, c.text);
        }
    }
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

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
    const struct {
        const char* name;
        std::string text;
        bool whole;
    } cases[] = {
        {"carte.car", car, true},
        {"carte.car", car + "\n", true},
        {"carte.car", UpTo(car, "Ym"), false},
        {"carte.car", UpTo(car, "Ymin="), false},
        {"carte.car", UpTo(car, "Ymin=2200\n"), true}, // cut after a line end: a shorter file that still reads whole
        {"carte.tab", tab, true},
        {"carte.tab", UpTo(tab, "(600000,2196000) (0,8"), false},
        {"carte.tab", UpTo(tab, "File \"C:\\Cartes\\IG"), false},
        {"carte.tab", UpTo(tab, "CoordSys Earth Projection 3, 1002, \"m"), false},
        {"carte.tab", UpTo(tab, "CoordSys Earth Projection 3, 1002, \"m\", 2.33"), false},
        {"carte.vmr", block, true},
        {"carte.vmr", UpTo(block, "ORIGIN 10.000 246.2"), false},
        {"carte.vmr", UpTo(block, "X-AXIS 246.220 246.220\n"), false},
        {"carte.vmr", UpTo(block, "DATUM 100 (WGS 84)\n"), false},
        {"carte.vmr", UpTo(block, "METHOD 0\n"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + (" up to " + c.text.substr(c.text.size() > 20 ? c.text.size() - 20 : 0)));
        const std::string path = MakeFile(folder + c.name, WithCrLf(c.text));
        TScaler scaler;
        const platform::TOutcome imported = ImportCalibration(scaler, path);
        EXPECT_EQ(imported.Ok(), c.whole) << imported.Message();
        if (!c.whole) {
            EXPECT_EQ(imported.Message(),
                      "'" + path +
                          "' is damaged: it ends inside its map calibration, which is not read whole.");
        } else {
            ExpectEndingsRead(path, c.text);
        }
    }
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

// An ".eta" file: one value a line; a file ending before its last point, or
// whose last line holds no number, was cut.
TEST_F(HostileCalibrationFiles, ACutEtaFileIsSaid) {
    const std::string eta =
        "VERSION 2002.1.31\n0\nLAT/LON \tWGS84\tUTM\t32T\nGRILLE UTM\n32T\nWGS84\n"
        " 400000\n 5000000\n 0\n 0\n 410000\n 5000000\n 1000\n 0\n 400000\n 4992000\n 0\n 800";
    ExpectCutFilesSaid("carte.eta", {{eta, true},
                                     {eta + "\n", true},
                                     {eta + "\r\n", true},
                                     {UpTo(eta, " 4992000\n"), false},
                                     {UpTo(eta, " 4992000\n 0\n") + " ", false}, // the blank before 800
                                     {UpTo(eta, "GRILLE U"), false},
                                     {UpTo(eta, "LAT/LON \tWGS84\tUTM\t32T\n"), false}});
}

// An OziExplorer ".map" file: a point line short of its fields, or a file ending
// inside the point list, was cut; the list ended by another line reads.
TEST_F(HostileCalibrationFiles, ACutOziMapFileIsSaid) {
    const std::string head =
        "OziExplorer Map Data File Version 2.1\ncarte MAP\ncarte.png\n1 ,Map Code,\nWGS 84,, 0.0000, "
        "0.0000,WGS 84\nReserved 1\nReserved 2\nMagnetic Variation,,,E\n"
        "Map Projection,(UTM) Universal Transverse Mercator,PolyCal,No,AutoCalOnly,No,BSBUseWPX,No\n";
    const std::string points =
        "Point00,xy,    0,    0,in, deg,    ,        ,N,    ,        ,W, grid, 32,     400000,    5000000,N\n"
        "Point01,xy, 1000,  800,in, deg,    ,        ,N,    ,        ,W, grid, 32,     410000,    "
        "4992000,N\n";
    const std::string map = head + points + "Projection Setup,,,,,,,,,,";
    ExpectCutFilesSaid("carte.map", {{map, true},
                                     {map + "\n", true},
                                     {UpTo(map, "Point01,xy, 1000,  800,in, deg"), false},
                                     {UpTo(map, "grid, 32,     410000,"), false},
                                     {head + points, false},
                                     {UpTo(map, "WGS 84,, 0.0000"), false},
                                     {UpTo(map, "Reserved 2\n"), false}});
}

// A pByo ".cal" file is one line: short of its values at the end of the file it
// was cut. A TTQV one is key lines: a last line that stops before its value was
// cut; a file cut at a line end keeps the points it holds.
TEST_F(HostileCalibrationFiles, ACutCalFileIsSaid) {
    const std::string pbyo = "carte;x;1;1000;800;600;2200;600;2208;610;2200;610;2208";
    const std::string ttqv = "; qv map\nfname = s = carte.png\nproj_mode = s = proj\n"
                             "c1_x = i = 0\nc1_y = i = 0\nc1_lat = f = 48.5\nc1_lon = f = 2\n"
                             "c2_x = i = 1000\nc2_y = i = 800\nc2_lat = f = 48.4\nc2_lon = f = 2.2";
    ExpectCutFilesSaid("carte.cal", {{pbyo, true},
                                     {pbyo + "\n", true},
                                     {UpTo(pbyo, "610;2200;61"), false},
                                     {UpTo(pbyo, "carte;x"), false},
                                     {ttqv, true},
                                     {ttqv + "\n", true},
                                     {UpTo(ttqv, "c2_lon = f ="), false},
                                     {UpTo(ttqv, "c2_lon = f"), false},
                                     {UpTo(ttqv, "c2_lat = f = 48.4\n"), true}});
}

// A UI-View ".inf" file: the last entry without its line end and its value, or
// a corner file ending before its second corner or inside it, was cut.
TEST_F(HostileCalibrationFiles, ACutInfFileIsSaid) {
    const std::string entries = "Calibrate1Lat=48.5\nCalibrate1Lon=2\nCal2Lat=48.4\nCal2Lon=2.2";
    const std::string corners = "48.52.00N,2.17.00E\n48.49.00N,2.24.00E";
    ExpectCutFilesSaid("carte.inf", {{entries, true},
                                     {entries + "\n", true},
                                     {UpTo(entries, "Cal2Lon="), false},
                                     {UpTo(entries, "Cal2Lat=48.4\n"), true},
                                     {corners, true},
                                     {corners + "\n", true},
                                     {UpTo(corners, "48.49.00N,2.24"), false},
                                     {UpTo(corners, "48.49.00N"), false},
                                     {UpTo(corners, "2.17.00E\n"), false}});
}

} // namespace
