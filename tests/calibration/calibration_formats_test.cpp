// The table of calibration formats: the choice by extension, the file dialogs'
// filters, a round trip through every writable format, and the failure texts
// every reader returns.
#include "calibration/calibration_formats.h"
#include "calibration/calibration_import.h"
#include "calibration/scaler_section.h"
#include "calibration_file_test_support.h"
#include "calibration_test_support.h"
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/txt_file.h"
#include "geodesy/utm.h"
#include "platform/string_false_alarms.h"
#include "platform/ui_provider.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using testing_support::TempFolder;

// Runs the readers and writers of the CalibrationFormats table on real files in a temporary folder
// and checks both the returned outcome and the scaler left behind. For the round trip,
// MakeUtmCalibration turns latitudes and longitudes into grid points, a format writes them, a
// fresh TScaler reads them, and PointLatLon turns them back for comparison. Failure tests install
// a ScopedRecordingUi before the call and look at its messages afterwards, because these readers
// and writers must return their text in a TOutcome and show nothing. ReadScalerSection differs: it
// shows its warning itself.
class CalibrationFormatsTest : public CalibrationTest {
protected:
    void SetUp() override {
        CalibrationTest::SetUp();
        folder = TempFolder();
        // The size fits the corner pixels used below, 1000 across and 800 down. Calibration files
        // named "carte" in this folder find this picture beside them.
        picture = MakePicture(folder + "carte.png", 1000, 800);
    }
    // The expected text comes from the same string table as the program's, so rewording the
    // message does not break the tests.
    std::string CannotOpen(const std::string& name) const {
        return qorUtil::FormatC(LoadStr(strid::CanNotOpen).c_str(), name.c_str());
    }
    std::string folder;
    std::string picture;
};

TEST(FileFormatTable, CombinedFilterKeepsTheNameAndTheEntriesAfterIt) {
    const char* const two[] = {"a", "b"};
    // The name ends at the bracket, at the first bar or at the end of the text, whichever the text
    // has. The first entry's pattern is rebuilt from the extensions given, here a and b, and
    // entries after it, such as "All", are kept as they stand.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Maps (*.x)|*.x|All (*.*)|*.*|", "Maps (*.a, *.b)|*.a;*.b|All (*.*)|*.*|"},
        {"Maps|*.x|", "Maps (*.a, *.b)|*.a;*.b|"},
        {"Maps", "Maps (*.a, *.b)|*.a;*.b|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileFormats::CombinedFilter(c.text, two), c.expected) << c.text;
}

TEST(FileFormatTable, DescriptionFromANumberOrAText) {
    // A number other than 0 wins and the text is not used; with 0 the text itself is the
    // description.
    EXPECT_EQ(fileFormats::Description(strid::OziMapFilter, "ignored", "map"), LoadStr(strid::OziMapFilter));
    EXPECT_EQ(fileFormats::Description(0, "Plain (*.p)|*.p|", "p"), "Plain (*.p)|*.p|");
    // The three %s take the program's title, then the extension twice. A text without them, as in
    // the check before, comes back unchanged.
    EXPECT_EQ(fileFormats::Description(0, "%s Files (*.%s)|*.%s|", "vmr"),
              platform::ApplicationTitle() + " Files (*.vmr)|*.vmr|");
}

TEST_F(CalibrationFormatsTest, FiltersAreTheProgramsTexts) {
    EXPECT_EQ(CalibrationFilesFilter(), LoadStr(strid::MapAndCalibrationFilter));
    // The filters are joined in the order of the formats, with the program's own document type
    // first, so changing the order of the table fails this test as surely as dropping a format.
    std::string each = qorUtil::FormatC(LoadStr(strid::FileTypeFilter).c_str(),
                                        platform::ApplicationTitle().c_str(), "vmr", "vmr");
    for (const int id : {strid::EtaFilter, strid::CarFilter, strid::CalFilter, strid::InfFilter,
                         strid::OziMapFilter, strid::MapInfoTabFilter})
        each += LoadStr(id);
    EXPECT_EQ(CalibrationFormatFilters(), each);
}

TEST_F(CalibrationFormatsTest, ExtensionFindsItsFormatWhateverItsCase) {
    // Only the last extension of the file name counts: "carte.png.car" is a "car", and the dot in
    // "dotted.map/noext" belongs to the folder, so that name has none.
    const struct {
        const char* name;
        const char* extension; // nullptr: none
    } cases[] = {
        {"a.map", "map"},         {"b.MAP", "map"},    {"c.Map", "map"},
        {"carte.png.car", "car"}, {"trip.VMR", "vmr"}, {"x.tab", "tab"},
        {"carte.png", nullptr},   {"noext", nullptr},  {"dotted.map/noext", nullptr},
    };
    for (const auto& c : cases) {
        const TCalibrationFormat* format = FindCalibrationFormat(c.name);
        if (!c.extension) {
            EXPECT_EQ(format, nullptr) << c.name;
            continue;
        }
        // ASSERT, since the next line reads through the pointer.
        ASSERT_NE(format, nullptr) << c.name;
        EXPECT_STREQ(format->extension, c.extension) << c.name;
    }
}

// Points given by latitude and longitude, kept in zone 31 as the calibration's grid.
void MakeUtmCalibration(TScaler& scaler, const std::string& picture, const double (*corners)[4], int count) {
    // Zone, hemisphere, datum and grid type come before the points, whose eastings and northings
    // mean nothing without them.
    scaler.zone = 31;
    scaler.southern = false;
    scaler.datum = DatumWGS84;
    scaler.origin.gridType = GridUTM;
    scaler.picturePath = picture;
    TCalPointList points;
    for (int i = 0; i < count; ++i) {
        double easting = 0.0;
        double northing = 0.0;
        // Zone 31 is forced for every corner. A corner at 6.1°E belongs to zone 32, and in its own
        // zone its easting could not share one grid with the corner at 5.9°E.
        LatLonToUTMInZone(corners[i][2], corners[i][3], easting, northing, 31, false, DatumWGS84);
        points.push_back(CalPoint(corners[i][0], corners[i][1], easting, northing));
    }
    // A failure here ends only this helper, not the test that called it.
    ASSERT_TRUE(scaler.SetCalibrationPoints(points));
}

void PointLatLon(const TScaler& scaler, std::size_t i, double& lat, double& lon) {
    // Works on a copy, which is given the calibration's grid type before the conversion, so the
    // scaler is left as it was read.
    TGridPos grid = scaler.fit.points[i].second;
    grid.gridType = scaler.GridType();
    TSemicircle gps;
    // If the conversion fails, lat and lon keep the caller's 0.0, and the comparison with about
    // 45° fails as well.
    ASSERT_TRUE(grid.GetSemicircle(gps, scaler.GridSystem()));
    SemicircleToLatLon(gps, lat, lon, DatumWGS84);
}

TEST_F(CalibrationFormatsTest, EveryWritableFormatReadsBackItsPoints) {
    // Pixel x, pixel y, latitude, longitude.
    const double inZone[3][4] = {{0, 0, 45.05, 2.9}, {1000, 0, 45.05, 3.1}, {0, 800, 44.95, 2.9}};
    // A map centred on 6.0°E lies across the boundary of zones 31 and 32.
    const double acrossZones[3][4] = {{0, 0, 45.05, 5.9}, {1000, 0, 45.05, 6.1}, {0, 800, 44.95, 5.9}};
    int writable = 0;
    for (const TCalibrationFormat& format : CalibrationFormats()) {
        if (!format.write) continue;
        ++writable;
        // Both sets of corners go through the same file name, so the second write also has to
        // replace the file left by the first.
        for (const auto* corners : {inZone, acrossZones}) {
            TScaler scaler;
            MakeUtmCalibration(scaler, picture, corners, 3);
            const std::string name = folder + "carte." + format.extension;
            // The second corner's longitude, 3.1 or 6.1, tells in a failure which set was in use.
            const std::string what = name + " at " + std::to_string(corners[1][3]);
            ASSERT_TRUE(format.write(scaler, name, platform::TNameOrigin::User)) << what;
            TScaler back;
            ASSERT_TRUE(format.read(back, name)) << what;
            EXPECT_EQ(back.picturePath, picture) << what;
            ASSERT_EQ(back.fit.points.size(), 3u) << what;
            for (std::size_t i = 0; i < 3; ++i) {
                // Pixel positions must come back exactly; only the ground positions are allowed a
                // tolerance.
                EXPECT_DOUBLE_EQ(back.fit.points[i].first.x, corners[i][0]) << what;
                EXPECT_DOUBLE_EQ(back.fit.points[i].first.y, corners[i][1]) << what;
                double lat = 0.0;
                double lon = 0.0;
                PointLatLon(back, i, lat, lon);
                // Whole metres in the files: within 2 m.
                EXPECT_NEAR(lat, corners[i][2], 2e-5) << what << " point " << i;
                // The tolerance in degrees is wider than for latitude because a degree of
                // longitude at 45° is only about 79 km: 3e-5 is some 2.4 m there, and 2e-5 of
                // latitude some 2.2 m.
                EXPECT_NEAR(lon, corners[i][3], 3e-5) << what << " point " << i;
            }
        }
    }
    // Guards the loop itself: with no writable format it would check nothing and pass. Making
    // another format writable means changing this number.
    EXPECT_EQ(writable, 2); // ".eta" and ".map"
}

// A writer that cannot create its file returns the program's text and shows nothing.
TEST_F(CalibrationFormatsTest, AWriteThatFailsReturnsItsTextAndShowsNothing) {
    const double corners[3][4] = {{0, 0, 45.05, 2.9}, {1000, 0, 45.05, 3.1}, {0, 800, 44.95, 2.9}};
    testing_support::ScopedRecordingUi ui;
    for (const TCalibrationFormat& format : CalibrationFormats()) {
        if (!format.write) continue;
        TScaler scaler;
        MakeUtmCalibration(scaler, picture, corners, 3);
        // The folder is never created, so opening the file for writing has to fail for each
        // writable format.
        const std::string name = folder + "no such folder/carte." + format.extension;
        const platform::TOutcome outcome = format.write(scaler, name, platform::TNameOrigin::User);
        EXPECT_FALSE(outcome) << name;
        // The folder that does not exist is said (it blamed a read-only file).
        EXPECT_EQ(outcome.Message(), qorUtil::FormatC(LoadStr(strid::SaveFolderMissing).c_str(), name.c_str(),
                                                      (folder + "no such folder").c_str()));
    }
    // Checked once after the loop, as the recorder gathers the messages of all the formats.
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

TEST_F(CalibrationFormatsTest, AFileThatCannotBeOpenedGivesItsNameOnceAndShowsNothing) {
    testing_support::ScopedRecordingUi ui;
    for (const TCalibrationFormat& format : CalibrationFormats()) {
        const std::string name = folder + "absent." + format.extension;
        TScaler scaler;
        // A marker value: a read that fails at opening must leave the scaler's picture path alone.
        scaler.picturePath = "kept";
        const platform::TOutcome outcome = format.read(scaler, name);
        EXPECT_FALSE(outcome) << name;
        EXPECT_EQ(outcome.Message(), CannotOpen(name));
        EXPECT_EQ(scaler.picturePath, "kept") << name;
        // A folder opens on Linux but is no file.
        EXPECT_EQ(format.read(scaler, folder).Message(), CannotOpen(folder)) << format.extension;
    }
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

// The picture's line comes straight after these two, so the text is split here for a test to put
// its own name in.
constexpr const char* kOziHead = "OziExplorer Map Data File Version 2.1\ncarte MAP\n";
// Both points agree on 10 m a pixel: 1000 pixels for 10000 m east and 800 pixels for 8000 m south.
// kEta describes the same ground with three points.
constexpr const char* kOziTail =
    "1 ,Map Code,\nWGS 84,, 0.0000, 0.0000,WGS 84\nReserved 1\nReserved 2\nMagnetic Variation,,,E\n"
    "Map Projection,(UTM) Universal Transverse Mercator,PolyCal,No,AutoCalOnly,No,BSBUseWPX,No\n"
    "Point00,xy,    0,    0,in, deg,    ,        ,N,    ,        ,W, grid, 32,     400000,    5000000,N\n"
    "Point01,xy, 1000,  800,in, deg,    ,        ,N,    ,        ,W, grid, 32,     410000,    4992000,N\n"
    "Projection Setup,,,,,,,,,,\n";
// Spans 600 to 610 by 2200 to 2208, the same ranges as the four corners in kPbyo.
constexpr const char* kCar = "Xmin=600\nXmax=610\nYmin=2200\nYmax=2208\n";
constexpr const char* kEta =
    "VERSION 2002.1.31\n0\nLAT/LON \tWGS84\tUTM\t32T\nGRILLE UTM\n32T\nWGS84\n"
    " 400000\n 5000000\n 0\n 0\n 410000\n 5000000\n 1000\n 0\n 400000\n 4992000\n 0\n 800\n";
constexpr const char* kPbyo = "carte;x;1;1000;800;600;2200;600;2208;610;2200;610;2208\n";
constexpr const char* kInfCorners = "48.52.00N,2.17.00E\n48.49.00N,2.24.00E\n";
constexpr const char* kInfEntries = "Calibrate1Lat=48.5\nCalibrate1Lon=2\nCal2Lat=48.4\nCal2Lon=2.2\n";

STRING_FALSE_ALARMS_OFF
TEST_F(CalibrationFormatsTest, EachReaderSaysWhichPictureIsMissing) {
    // The name is written with a backslash, as on Windows, and relative to the map's folder; the
    // message expected below has a forward slash and the full path.
    const std::string ozi = std::string(kOziHead) + "pictures\\absent.png\n" + kOziTail;
    const struct {
        const char* name;
        std::string text;
        std::string missing; // the name in "Can not open"
    } cases[] = {
        // Looked for as written, then beside the file: the name as written is given.
        {"a.map", ozi, folder + "pictures/absent.png"},
        {"nopic.eta", kEta, folder + "nopic"},
        {"nopic.car", kCar, folder + "nopic"},
        {"nopic.cal", kPbyo, folder + "nopic"},
        {"qv.cal", "; qv map\nfname = s = gone.jpg\n", folder + "gone.jpg"},
        {"nopic.inf", kInfCorners, folder + "nopic"},
        {"entries.inf", kInfEntries, folder + "entries"},
        {"gone.jpg.car", kCar, folder + "gone.jpg"},
    };
    testing_support::ScopedRecordingUi ui;
    // Where the file names no picture, the picture sought is the file's own name less its last
    // extension: "nopic.car" leads to "nopic" and "gone.jpg.car" to "gone.jpg".
    for (const auto& c : cases) {
        TScaler scaler;
        const platform::TOutcome outcome = ImportCalibration(scaler, MakeFile(folder + c.name, c.text));
        EXPECT_FALSE(outcome) << c.name;
        EXPECT_EQ(outcome.Message(), CannotOpen(c.missing)) << c.name;
    }
    // Formats whose picture is beside them look for it before reading a line.
    int beside = 0;
    for (const TCalibrationFormat& format : CalibrationFormats()) {
        // The capabilities are bit flags, so this one is tested with a mask whatever else a format
        // can do.
        if (!(format.capabilities & CalFormatPictureBeside)) continue;
        ++beside;
        TScaler scaler;
        // The content is no calibration in any format. A reader that parsed it first would fail
        // without text, as in the next test, so getting the picture's name proves the order.
        const std::string name = MakeFile(folder + "alone." + format.extension, "anything\n");
        EXPECT_EQ(format.read(scaler, name).Message(), CannotOpen(folder + "alone")) << name;
    }
    EXPECT_EQ(beside, 3); // ".eta", ".car" and ".inf"
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}
STRING_FALSE_ALARMS_ON

TEST_F(CalibrationFormatsTest, AFileNotUnderstoodFailsWithoutText) {
    // The files named "carte" have the picture from SetUp beside them, so what fails is their text
    // and not a missing picture. "notes.txt" has an extension that no format in the table claims.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"carte.map", "Not a map file\n"}, {"carte.eta", "VERSION 2002.1.31\n0\nXY \tWGS84\tLAMBERT\t31U\n"},
        {"carte.car", "nothing\n"},        {"carte.cal", "carte;x;1;1000\n"},
        {"carte.inf", "48.52.00N\n"},      {"carte.tab", "Type \"RASTER\"\n(600000,2200000) (0,0)\n"},
        {"notes.txt", "anything\n"},
    };
    testing_support::ScopedRecordingUi ui;
    for (const auto& c : cases) {
        TScaler scaler;
        const platform::TOutcome outcome = ImportCalibration(scaler, MakeFile(folder + c.name, c.text));
        EXPECT_FALSE(outcome) << c.name;
        // An empty message must not be taken for a cancelled import, so the two are checked apart.
        EXPECT_FALSE(outcome.WasCancelled()) << c.name;
        EXPECT_EQ(outcome.Message(), "") << c.name;
    }
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

TEST_F(CalibrationFormatsTest, ADocumentWithoutCalibrationGivesTheWarningOnce) {
    // The text has a version and a route but neither of the keys that hold a calibration.
    const std::string name = MakeFile(folder + "trip.vmr", "#VERSION\n42\n#ROUTE\n");
    testing_support::ScopedRecordingUi ui;
    TScaler scaler;
    const platform::TOutcome outcome = ImportCalibration(scaler, name);
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.Message(), "Key #REFERENCE or #SCALE not found in :\n" + name + "\nDefault scale used");
    // Must come before the block reader below, which adds its own message to this same recorder.
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();

    // Read as the document's own block, the warning is shown by the block reader.
    TtxtFile file;
    ASSERT_TRUE(file.OpenRead(name));
    bool feet = false;
    int version = 0;
    EXPECT_FALSE(ReadScalerSection(scaler, file, feet, version));
    // The recorder was empty until now, so the single message is the block reader's. ASSERT,
    // because LastText needs a message to return.
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->LastText(), outcome.Message());
}

} // namespace
