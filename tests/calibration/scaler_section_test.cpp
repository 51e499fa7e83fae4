// The calibration block of the document: the reference block byte for byte,
// every older version of the block, round trips of the current version, and
// damaged or missing blocks.
#include "calibration/document_version.h"
#include "calibration/scaler_section.h"
#include "calibration_file_test_support.h"
#include "calibration_test_support.h"
#include "foundation/txt_file.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using testing_support::ReadBytes;
using testing_support::ScopedRecordingUi;
using testing_support::TempFolder;

// Most tests take a fixture or a short text, often with one piece replaced, save it in a temporary
// folder and read it into a new TScaler through ReadFile. The round trip starts from the other
// end: WriteDocument puts a version line before the block, and the same reading path must return
// the values to the precision of the texts. A recording user interface collects the messages, so a
// test can tell a silent read from one that warned. The options get unusual defaults before each
// test, since some blocks leave fields to them.
std::string FixtureBytes(const std::string& name) {
    return ReadBytes(std::string(TERVOLEN_TEST_DATA) + "/" + name);
}

// Changes the first occurrence only. A text that is not found comes back unchanged and without an
// error, so the searched piece has to match the fixture exactly, line ends included.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

struct ReadResult {
    bool ok = false;
    // Goes in as the caller's value and comes out as the block's, or unchanged if the block has no
    // such line that counts.
    bool feet = false;
    int version = 0;
};

// Callers pass the opposite of the feet value they expect where they want proof that the block set
// it. The opening is checked with EXPECT because ASSERT can only be used in functions that return
// void.
ReadResult ReadFile(TScaler& scaler, const std::string& path, bool feet = false) {
    ReadResult result;
    result.feet = feet;
    TtxtFile file;
    EXPECT_TRUE(file.OpenRead(path));
    result.ok = ReadScalerSection(scaler, file, result.feet, result.version);
    return result;
}

// An ASSERT failing here leaves this function but not the test that called it, which would go on
// to read whatever is at the path.
void WriteDocument(const TScaler& scaler, const std::string& path, bool feet) {
    TtxtFile file;
    ASSERT_TRUE(file.OpenWrite(path, platform::TNameOrigin::User));
    // The reader decides by this number which lines the block has, so it has to be in the file
    // with the block.
    file.Printf("#VERSION\n%d\n\n", DocumentVersion);
    WriteScalerSection(scaler, file, feet);
    ASSERT_TRUE(file.Close());
}

class ScalerSectionTest : public CalibrationTest {
protected:
    void SetUp() override {
        // Runs first, so that the option values assigned below are the last ones set.
        CalibrationTest::SetUp();
        // Defaults unlike any file below, so that a field left to them shows.
        GetOptions().DefaultZone = 17;
        GetOptions().DefaultSouth = true;
        GetOptions().DefaultDatum = 3;
        folder = TempFolder();
    }
    // File names are appended directly, so the text has to end with a separator.
    std::string folder;
    // A member of the fixture, which GoogleTest builds anew for each test, so no messages carry
    // over from one test to the next.
    ScopedRecordingUi ui;
};

TEST_F(ScalerSectionTest, ReferenceBlockIsReadAndWrittenByteForByte) {
    const std::string fixture = FixtureBytes("scaler_block_example.vmr");
    const std::string path = MakeFile(folder + "example.vmr", fixture);
    MakePicture(folder + "maps/sheet.jpg", 8, 8);

    TScaler scaler;
    // Passes feet as true so that the false expected below can only come from the block.
    const ReadResult read = ReadFile(scaler, path, true);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.version, 42);
    EXPECT_FALSE(read.feet);
    EXPECT_EQ(scaler.GridType(), GridUTM);
    EXPECT_FALSE(scaler.axisLength.angular);
    EXPECT_DOUBLE_EQ(scaler.axisLength.distance.Value, 1000.0);
    EXPECT_EQ(scaler.axisLength.distance.Unit, duMeters);
    EXPECT_DOUBLE_EQ(scaler.frame[0].x, 10.0);
    EXPECT_DOUBLE_EQ(scaler.frame[0].y, 246.22);
    EXPECT_DOUBLE_EQ(scaler.origin.x, 448000.0);
    EXPECT_DOUBLE_EQ(scaler.origin.y, 5411000.0);
    EXPECT_EQ(scaler.zone, 31);
    EXPECT_FALSE(scaler.southern);
    EXPECT_EQ(scaler.datum, DatumWGS84);
    EXPECT_TRUE(scaler.fitted);
    EXPECT_EQ(scaler.degree, 1);
    // Must stop the test on failure, because the next lines index the second point.
    ASSERT_EQ(scaler.fit.points.size(), 2u);
    EXPECT_DOUBLE_EQ(scaler.fit.points[1].first.x, 900.5);
    EXPECT_DOUBLE_EQ(scaler.fit.points[1].first.y, 640.25);
    EXPECT_DOUBLE_EQ(scaler.fit.points[1].second.x, 452300.0);
    EXPECT_DOUBLE_EQ(scaler.fit.points[1].second.y, 5407100.0);
    // The block names the picture relative to the document and with a backslash; the result is a
    // path under the document's folder.
    EXPECT_EQ(scaler.picturePath, folder + "maps/sheet.jpg");
    EXPECT_TRUE(ui->messages.empty());

    const std::string copy = folder + "copy.vmr";
    {
        TtxtFile file;
        ASSERT_TRUE(file.OpenWrite(copy, platform::TNameOrigin::User));
        // Writes the block alone, with no version line before it, so the copy can be compared with
        // the fixture from #REFERENCE to its end.
        WriteScalerSection(scaler, file, false);
        ASSERT_TRUE(file.Close());
    }
    // The block as written here: the picture path with this system's separator.
    const std::string block =
        Replaced(fixture.substr(fixture.find("#REFERENCE")), "maps\\sheet.jpg", "maps/sheet.jpg");
    // Compares bytes, so line ends, number formats and the order of the lines all count.
    EXPECT_EQ(ReadBytes(copy), block);
}

struct VersionCase {
    const char* file;
    int version;
    TGridType type;
    int zone;
    bool southern;
    int datum;
    bool feet;
    bool fitted;
    // The number of points read, which is independent of fitted: the version 40 row has three
    // points and no fit.
    size_t points;
    // Selects the comparison: length against the angle if true, otherwise length and unit against
    // the distance. The unit of an angular row is not looked at.
    bool angular;
    double length; // metres or degrees
    TDistanceUnit unit;
    double originX, originY;
    // Origin, end of the X axis, end of the Y axis.
    TPixelPos frame[3];
};

const VersionCase kVersionCases[] = {
    // No grid line (UTM), the length's number in metres whatever its unit, the options' zone and datum.
    {"scaler_block_v21.vmr",
     21,
     GridUTM,
     17,
     true,
     3,
     true,
     false,
     0,
     false,
     2500.0,
     duMeters,
     650000.0,
     4850000.0,
     {{12.0, 500.5}, {800.0, 500.5}, {12.0, 20.0}}},
    {"scaler_block_v23.vmr",
     23,
     GridLatLon,
     31,
     false,
     DatumWGS84,
     false,
     false,
     0,
     true,
     1.0 / 60.0,
     duDefault,
     2.0 + 20.0 / 60.0,
     48.0 + 50.0 / 60.0,
     {{40.0, 900.0}, {940.0, 900.0}, {40.0, 0.0}}},
    // Method and point lines are not read before version 40.
    {"scaler_block_v39.vmr",
     39,
     GridLambert,
     30,
     false,
     DatumNTF,
     false,
     false,
     0,
     false,
     1.0,
     duKilometers,
     600000.0,
     2430000.0,
     {{100.0, 800.0}, {900.0, 800.0}, {100.0, 0.0}}},
    {"scaler_block_v40.vmr",
     40,
     GridBNG,
     30,
     false,
     DatumOSGB36,
     false,
     false,
     3,
     false,
     500.0,
     duMeters,
     30000.0,
     80000.0,
     {{10.0, 510.0}, {510.0, 510.0}, {10.0, 10.0}}},
    {"scaler_block_v41.vmr",
     41,
     GridUTM,
     23,
     true,
     DatumWGS84,
     true,
     true,
     3,
     false,
     1.0,
     duKilometers,
     300000.0,
     7400000.0,
     {{10.0, 246.22}, {246.22, 246.22}, {10.0, 10.0}}},
};

TEST_F(ScalerSectionTest, OlderVersionsReadTheLinesTheyHave) {
    for (const VersionCase& c : kVersionCases) {
        SCOPED_TRACE(c.file);
        TScaler scaler;
        // Feet starts as false here, so the two rows that expect true show that the line was read.
        const ReadResult read = ReadFile(scaler, MakeFile(folder + c.file, FixtureBytes(c.file)));
        EXPECT_TRUE(read.ok);
        EXPECT_EQ(read.version, c.version);
        EXPECT_EQ(scaler.GridType(), c.type);
        EXPECT_EQ(scaler.zone, c.zone);
        EXPECT_EQ(scaler.southern, c.southern);
        EXPECT_EQ(scaler.datum, c.datum);
        EXPECT_EQ(read.feet, c.feet);
        EXPECT_EQ(scaler.fitted, c.fitted);
        EXPECT_EQ(scaler.fit.points.size(), c.points);
        EXPECT_EQ(scaler.axisLength.angular, c.angular);
        if (c.angular) {
            EXPECT_NEAR(scaler.axisLength.angle, c.length, 1e-9);
        } else {
            EXPECT_DOUBLE_EQ(scaler.axisLength.distance.Value, c.length);
            EXPECT_EQ(scaler.axisLength.distance.Unit, c.unit);
        }
        EXPECT_NEAR(scaler.origin.x, c.originX, 1e-6);
        EXPECT_NEAR(scaler.origin.y, c.originY, 1e-6);
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(scaler.frame[i].x, c.frame[i].x);
            EXPECT_DOUBLE_EQ(scaler.frame[i].y, c.frame[i].y);
        }
        // The one angular row has a length of one minute, far below the limit of five degrees
        // tested next.
        EXPECT_FALSE(scaler.keepsGeographic);
        // Every block read leaves a refreshed calibration, also the older ones.
        EXPECT_NE(scaler.metersPerPixel, 1.0);
        EXPECT_TRUE(ui->messages.empty());
    }
}

TEST_F(ScalerSectionTest, AngularLengthAboveFiveDegreesKeepsGeographicCoordinates) {
    const struct {
        // The literals are split after \xB0 because a hexadecimal escape takes in all the hex
        // digits that follow it; the zeros of the minutes would become part of the character.
        const char* angle;
        // The limit itself does not count: exactly 5 degrees gives false, 6 gives true.
        bool keeps;
    } cases[] = {{"0\xB0"
                  "01'00.0",
                  false},
                 {"5\xB0"
                  "00'00.0",
                  false},
                 {"6\xB0"
                  "00'00.0",
                  true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        // The fixture's length is one minute, so the first case puts back the same text and the
        // others change nothing but the angle.
        const std::string text = Replaced(FixtureBytes("scaler_block_v23.vmr"),
                                          "LEN 0\xB0"
                                          "01'00.0",
                                          std::string("LEN ") + c.angle);
        TScaler scaler;
        ReadFile(scaler, MakeFile(folder + "angle.vmr", text));
        EXPECT_TRUE(scaler.axisLength.angular);
        EXPECT_EQ(scaler.keepsGeographic, c.keeps);
    }
}

TEST_F(ScalerSectionTest, Version40BlockHasSquarePointsInAnyOrderAndAPictureBeside) {
    // The name beside the document differs in case from the one in the block, so the search has to
    // ignore case and return the name as it is on disk.
    MakePicture(folder + "tq38.PNG", 4, 4); // made on Windows as "tq38.png" in another folder
    TScaler scaler;
    ReadFile(scaler, MakeFile(folder + "bng.vmr", FixtureBytes("scaler_block_v40.vmr")));
    EXPECT_STREQ(scaler.origin.square, "TQ");
    EXPECT_EQ(scaler.degree, 2);
    // Stops the test if points are missing, since the indices 1 and 2 are used below.
    ASSERT_EQ(scaler.fit.points.size(), 3u);
    // The line with five values takes its first four; the list ends at the first other line.
    EXPECT_DOUBLE_EQ(scaler.fit.points[1].first.x, 510.0);
    EXPECT_DOUBLE_EQ(scaler.fit.points[1].second.x, 30500.0);
    EXPECT_DOUBLE_EQ(scaler.fit.points[1].second.y, 80000.0);
    EXPECT_DOUBLE_EQ(scaler.fit.points[2].second.y, 80500.0);
    for (const TCalPoint& p : scaler.fit.points)
        EXPECT_EQ(p.second.gridType, GridBNG);
    // Ends in .PNG like the file found, not in .png like the name stored in the block.
    EXPECT_EQ(scaler.picturePath, folder + "tq38.PNG");
}

TEST_F(ScalerSectionTest, FittedBlockIsRefitted) {
    TScaler scaler;
    ReadFile(scaler, MakeFile(folder + "rio.vmr", FixtureBytes("scaler_block_v41.vmr")));
    // The conversion below is meant to go through the fit, so there is no point in going on
    // without one.
    ASSERT_TRUE(scaler.fit.valid);
    // Ten metres a pixel from the points' grid.
    TPos pos;
    // View pixels are picture pixels times the zoom, so this is picture pixel (600, 600) at any
    // zoom.
    scaler.ScreenToMap(TPixelPos{600.0 * scaler.zoom, 600.0 * scaler.zoom}, pos);
    // 600 pixels at 10 m are 6000 m: 300000 + 6000 east and 7400000 - 6000 north. The axis frame
    // alone would give about 302498 east, so a block read without its fit fails here.
    EXPECT_NEAR(pos.x, 306000.0, 1e-3);
    EXPECT_NEAR(pos.y, 7394000.0, 1e-3);
    // This test creates no such picture; the path is still placed beside the document.
    EXPECT_EQ(scaler.picturePath, folder + "rio.jpg");
}

// A calibration of each kind written and read back.
struct RoundTripCase {
    const char* name;
    // Goes into the DegreeUnit option before writing, and so decides how angles are spelled in the
    // file.
    int degreeFormat;
    bool feet;
    // Fills a default TScaler in place. The folder is for the kinds that also create a picture;
    // the others ignore it.
    void (*make)(TScaler&, const std::string& folder);
};

void MakeFittedUtm(TScaler& s, const std::string& folder) {
    MakeUtmFrame(s, 448000.0, 5411000.0, 1000.0);
    s.southern = true;
    // Two more points than the two of the reference block, with fractions of a pixel among them to
    // exercise the decimals of the point lines.
    s.fit.points = {CalPoint(120.0, 80.0, 448251.0, 5411932.0), CalPoint(900.5, 640.25, 452300.0, 5407100.0),
                    CalPoint(100.0, 700.0, 448100.0, 5405000.0), CalPoint(850.0, 90.0, 452000.0, 5411800.0)};
    s.fitted = true;
    s.picturePath = MakePicture(folder + "maps/sheet.jpg", 8, 8);
}

// Both the axis length and the points are angles here, so the whole block depends on the degree
// format.
void MakeFittedLatLon(TScaler& s, const std::string& folder) {
    s.origin.gridType = GridLatLon;
    s.origin.x = 2.35;
    s.origin.y = 48.85;
    // Unlike the default of 3 set in the options, so a datum line that was not read would show.
    s.datum = 5;
    s.axisLength.angular = true;
    s.axisLength.angle = 0.05;
    // The third decimal is the last one the round trip still checks, so 700.125 has to survive
    // whole.
    s.frame[0] = {20.0, 700.125};
    // Three points that are not on one line are just enough to fix an affine map, which has six
    // coefficients.
    s.fit.points = {CalPoint(10.0, 10.0, 2.30, 48.90, GridLatLon),
                    CalPoint(990.0, 10.0, 2.45, 48.90, GridLatLon),
                    CalPoint(10.0, 990.0, 2.30, 48.80, GridLatLon)};
    s.fitted = true;
    s.picturePath = MakePicture(folder + "paris.png", 8, 8);
}

// The coordinates are counted within the 100 km square SU, so the origin is only complete with
// both letters. This kind has no picture and no points.
void MakeBngFrame(TScaler& s, const std::string&) {
    s.origin.gridType = GridBNG;
    s.origin.square[0] = 'S';
    s.origin.square[1] = 'U';
    s.origin.x = 12000.0;
    s.origin.y = 34000.0;
    s.datum = DatumOSGB36;
    // Kept in miles, to show that the block stores the unit and does not convert the length to
    // metres.
    s.axisLength.distance = TDistance(2.0, duMiles);
    s.frame[1] = {812.5, 246.22};
}

void MakeLambertFeet(TScaler& s, const std::string&) {
    s.origin.gridType = GridLambertIIExt;
    s.origin.x = 600123.0;
    s.origin.y = 2430456.0;
    // About one kilometre, in a unit that must come back as feet. It is separate from the feet
    // setting of the document, which the table passes on its own.
    s.axisLength.distance = TDistance(3280.8, duFeet);
    // Set without points or a fit: the degree is stored whether or not it is in use.
    s.degree = 3;
}

// The rows cover both feet values, blocks with and without a picture, and three degree formats.
const RoundTripCase kRoundTrips[] = {
    {"fitted UTM", 0, false, MakeFittedUtm},
    {"fitted latitude/longitude", 2, true, MakeFittedLatLon},
    {"British National Grid", 0, false, MakeBngFrame},
    {"Lambert II extended in feet", 1, true, MakeLambertFeet},
};

TEST_F(ScalerSectionTest, CurrentVersionRoundTrips) {
    for (const RoundTripCase& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        GetOptions().DegreeUnit = static_cast<int16_t>(c.degreeFormat);
        TScaler written;
        c.make(written, folder);
        // Computes the fit from the points, so that its validity can be compared with that of the
        // calibration read back.
        written.Recalculate();
        if (written.fitted) {
            // Two invalid fits would also compare equal further down, so the written one has to be
            // valid to begin with.
            ASSERT_TRUE(written.fit.valid);
        }
        const std::string path = folder + "round.vmr";
        WriteDocument(written, path, c.feet);

        TScaler read;
        // Starts from the opposite feet value, so an equal result proves that the line was written
        // and read.
        const ReadResult result = ReadFile(read, path, !c.feet);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.version, DocumentVersion);
        EXPECT_EQ(result.feet, c.feet);
        // Decides which tolerances and which kind of axis length are compared below.
        const bool degrees = written.GridType() == GridLatLon;
        // Grid texts hold whole metres, or angles to the precision of the degree format.
        const double gridTolerance = degrees ? 1e-5 : 0.5;
        EXPECT_EQ(read.GridType(), written.GridType());
        EXPECT_EQ(read.zone, written.zone);
        EXPECT_EQ(read.southern, written.southern);
        EXPECT_EQ(read.datum, written.datum);
        for (int i = 0; i < 3; ++i) {
            // Half a unit of the third decimal, the most that rounding to three decimals can
            // change.
            EXPECT_NEAR(read.frame[i].x, written.frame[i].x, 0.0005);
            EXPECT_NEAR(read.frame[i].y, written.frame[i].y, 0.0005);
        }
        EXPECT_NEAR(read.origin.x, written.origin.x, gridTolerance);
        EXPECT_NEAR(read.origin.y, written.origin.y, gridTolerance);
        if (written.GridType() == GridBNG) {
            EXPECT_STREQ(read.origin.square, written.origin.square);
        }
        EXPECT_EQ(read.axisLength.angular, written.axisLength.angular);
        if (degrees) {
            EXPECT_NEAR(read.axisLength.angle, written.axisLength.angle, 1e-5);
        } else {
            // Half a unit of the first decimal, as lengths are written like 1000.0.
            EXPECT_NEAR(read.axisLength.distance.Value, written.axisLength.distance.Value, 0.05);
            EXPECT_EQ(read.axisLength.distance.Unit, written.axisLength.distance.Unit);
        }
        EXPECT_EQ(read.fitted, written.fitted);
        EXPECT_EQ(read.degree, written.degree);
        EXPECT_EQ(read.keepsGeographic, written.keepsGeographic);
        // Equal sizes are needed before the loop indexes both lists.
        ASSERT_EQ(read.fit.points.size(), written.fit.points.size());
        for (size_t i = 0; i < read.fit.points.size(); ++i) {
            EXPECT_NEAR(read.fit.points[i].first.x, written.fit.points[i].first.x, 0.0005);
            EXPECT_NEAR(read.fit.points[i].first.y, written.fit.points[i].first.y, 0.0005);
            EXPECT_NEAR(read.fit.points[i].second.x, written.fit.points[i].second.x, gridTolerance);
            EXPECT_NEAR(read.fit.points[i].second.y, written.fit.points[i].second.y, gridTolerance);
        }
        // Reading has to redo the fit by itself; this test does not call Recalculate on the
        // calibration read.
        EXPECT_EQ(read.fit.valid, written.fit.valid);
        EXPECT_EQ(read.picturePath, written.picturePath);
        const std::string bytes = ReadBytes(path);
        // No picture, no picture section.
        EXPECT_EQ(bytes.find("#BITMAP") != std::string::npos, !written.picturePath.empty());
        // Degree signs are single Windows-1252 bytes in the file.
        if (degrees && c.degreeFormat != 1) {
            EXPECT_NE(bytes.find('\xB0'), std::string::npos);
            // The UTF-8 form of the sign, C2 B0, also contains the byte B0, so the check above
            // cannot tell the two encodings apart.
            EXPECT_EQ(bytes.find("\xC2\xB0"), std::string::npos);
        }
        EXPECT_TRUE(ui->messages.empty());
    }
}

// Each case puts another version and section name into the same block, so the lines after the
// section name stay the same throughout.
TEST_F(ScalerSectionTest, SectionLineFollowsTheVersion) {
    const struct {
        const char* version;
        const char* section;
        bool found;
    } cases[] = {
        {"42", "#REFERENCE", true},
        {"42", "#SCALE", true}, // a later document whose block kept the old name
        {"23", "#SCALE", true},
        {"23", "#REFERENCE", false}, // before version 24 only the old name is looked for
        {"42", "#reference", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.section);
        std::string text = Replaced(FixtureBytes("scaler_block_example.vmr"), "#REFERENCE", c.section);
        // The fixture has CR LF line ends; with a bare \n the text would not be found and the
        // version would stay 42.
        text = Replaced(text, "#VERSION\r\n42", std::string("#VERSION\r\n") + c.version);
        TScaler scaler;
        const ReadResult read = ReadFile(scaler, MakeFile(folder + "section.vmr", text));
        EXPECT_EQ(read.ok, c.found);
        // A block found under version 23 still gives no points, since point lines are read from
        // version 40 on.
        EXPECT_EQ(scaler.fit.points.size(), c.found && std::string(c.version) == "42" ? 2u : 0u);
        // One message if the block is missing, none if it is found under either accepted name.
        EXPECT_EQ(ui->messages.size(), c.found ? 0u : 1u);
        // The recorder lives as long as the test, so without this the messages of one case would
        // count in the next.
        ui->messages.clear();
    }
}

TEST_F(ScalerSectionTest, MissingVersionWarnsOnceAndReadsAsCurrent) {
    const std::string text = Replaced(FixtureBytes("scaler_block_example.vmr"), "#VERSION\r\n42\r\n", "");
    const std::string path = MakeFile(folder + "noversion.vmr", text);
    TScaler scaler;
    const ReadResult read = ReadFile(scaler, path);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.version, 42);
    // Shows that the assumed version is really applied: point lines are read from version 40 on.
    EXPECT_EQ(scaler.fit.points.size(), 2u);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, "Key #VERSION not found in :\n" + path + "\nVersion 42 assumed");
    EXPECT_EQ(ui->messages[0].icon, platform::MessageIcon::Warning);
}

TEST_F(ScalerSectionTest, MissingBlockIsNoSuccessAndKeepsTheCalibration) {
    const std::string path =
        MakeFile(folder + "noblock.vmr", WithCrLf("#TERVOLEN DATA FILE\n#VERSION\n42\n\n#BITMAP\npic.jpg\n"));
    TScaler scaler;
    // Zone 12 is neither the option default of 17 nor a value in the file, so finding it
    // afterwards proves the calibration was left alone and not reset.
    MakeUtmFrame(scaler, 1000.0, 2000.0, 500.0, 12);
    bool feet = true;
    int version = 0;
    TtxtFile file;
    ASSERT_TRUE(file.OpenRead(path));
    EXPECT_FALSE(ReadScalerSection(scaler, file, feet, version));
    // The version is returned even though the read fails.
    EXPECT_EQ(version, 42);
    EXPECT_TRUE(feet);
    EXPECT_EQ(scaler.zone, 12);
    EXPECT_DOUBLE_EQ(scaler.origin.x, 1000.0);
    EXPECT_DOUBLE_EQ(scaler.axisLength.distance.Value, 500.0);
    // The picture section is read on its own, so a missing block does not stop it.
    EXPECT_EQ(scaler.picturePath, folder + "pic.jpg");
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->LastText(), "Key #REFERENCE or #SCALE not found in :\n" + path + "\nDefault scale used");

    // Another document taken as a calibration: no block, no success; the
    // failures' texts are returned, not shown.
    EXPECT_EQ(ReadDocumentCalibration(scaler, path).Message(), ui->LastText());
    EXPECT_EQ(ReadDocumentCalibration(scaler, folder + "absent.vmr").Message(),
              "Can not open '" + folder + "absent.vmr'");
    // Still the single message of the first read; the two calls above added none.
    EXPECT_EQ(ui->messages.size(), 1u);
}

TEST_F(ScalerSectionTest, DocumentTakenAsCalibration) {
    const std::string path = MakeFile(folder + "other.vmr", FixtureBytes("scaler_block_v41.vmr"));
    TScaler scaler;
    // The result works as a condition and carries a message on failure, as the test before this
    // one uses it.
    EXPECT_TRUE(ReadDocumentCalibration(scaler, path));
    // From the file, as the options would give 17.
    EXPECT_EQ(scaler.zone, 23);
    EXPECT_TRUE(scaler.fit.valid);
}

TEST_F(ScalerSectionTest, GridTypeOrDatumOutsideTheTablesKeepsTheDefault) {
    // The highest accepted values are grid 7 and datum 115; 8 and 116 are the first ones refused.
    // 65636 is 65536 + 100, so a value cut to 16 bits before the check would pass as datum 100.
    // The last row has a grid number too large for 32 bits and a datum that is no number.
    const struct {
        const char* grid;
        const char* datum;
        TGridType type;
        int16_t expectedDatum;
    } cases[] = {
        {"GRID 8 (?)", "DATUM 100 (WGS 84)", GridUTM, DatumWGS84},
        {"GRID -1 (?)", "DATUM 115 (last)", GridUTM, 115},
        {"GRID 300 (?)", "DATUM 116 (?)", GridUTM, 3},
        {"GRID 7 (RD)", "DATUM -1 (?)", GridRD, 3},
        {"GRID 4 (CH)", "DATUM 65636 (?)", GridSwiss, 3},
        {"GRID 99999999999 (?)", "DATUM none", GridUTM, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.grid) + " " + c.datum);
        // The two tested lines stand among valid ones, so a refused value must not disturb the
        // reading of the rest.
        const std::string text = WithCrLf(std::string("#VERSION\n42\n#REFERENCE\n") + c.grid +
                                          "\nLEN 1000.0 3 (Meters)\nORIGIN 1.000 2.000 100000 200000\n"
                                          "X-AXIS 3.000 4.000\nY-AXIS 5.000 6.000\nFEET 0\nZONE 31 0\n" +
                                          c.datum + "\nMETHOD 0\nEQU DEGREE: 1\n\n");
        TScaler scaler;
        EXPECT_TRUE(ReadFile(scaler, MakeFile(folder + "bad.vmr", text)).ok);
        EXPECT_EQ(scaler.GridType(), c.type);
        EXPECT_EQ(scaler.datum, c.expectedDatum);
        // The origin line comes after the grid line, so it was still read with its four values in
        // place.
        EXPECT_DOUBLE_EQ(scaler.origin.x, 100000.0);
    }
}

TEST_F(ScalerSectionTest, TruncatedOrOddBlocksKeepWhatTheyDoNotReach) {
    // The origin of the default frame, expected wherever the ORIGIN line is not reached.
    const TPixelPos defaultOrigin{10.0, 246.22};
    // In the garbage row the two bad lines end differently: LEN abc leaves the length at 1000,
    // while an ORIGIN line without numbers sets the frame point and the map origin to 0. Its
    // version text is no number either and is read as 42. The line cut off without a line end
    // still gives its four values.
    const struct {
        const char* name;
        const char* text;
        double length;
        TPixelPos frameOrigin;
        double originX;
        const char* picture;
    } cases[] = {
        // The picture section right after the length: its path is not taken for the origin.
        {"ends at a section", "#VERSION\n42\n#REFERENCE\nGRID 0\nLEN 500.0 3\n#BITMAP\nx.jpg\n", 500.0,
         defaultOrigin, 0.0, "x.jpg"},
        {"ends inside a line",
         "#VERSION\n42\n#REFERENCE\nGRID 0\nLEN 500.0 3\nORIGIN 5.000 6.000 1000 2000",
         500.0,
         {5.0, 6.0},
         1000.0,
         ""},
        // A length line under another word is consumed: the length stays 1000 metres.
        {"length under another word",
         "#VERSION\n42\n#REFERENCE\nGRID 0\nSIZE 2.0 0\nORIGIN 5.000 6.000 1000 2000\n",
         1000.0,
         {5.0, 6.0},
         1000.0,
         ""},
        {"only the section line", "#VERSION\n42\n#REFERENCE", 1000.0, defaultOrigin, 0.0, ""},
        {"garbage",
         "#VERSION\nxx\n#REFERENCE\n\xFF\xFE\nLEN abc 3\nORIGIN a b c d\n",
         1000.0,
         {0.0, 0.0},
         0.0,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TScaler scaler;
        // A marker that must survive where the document has no picture section.
        scaler.picturePath = "kept";
        const ReadResult read = ReadFile(scaler, MakeFile(folder + "cut.vmr", WithCrLf(c.text)));
        // Finding the section line is enough for success, however little follows it.
        EXPECT_TRUE(read.ok);
        EXPECT_EQ(read.version, 42);
        EXPECT_DOUBLE_EQ(scaler.axisLength.distance.Value, c.length);
        EXPECT_DOUBLE_EQ(scaler.frame[0].x, c.frameOrigin.x);
        EXPECT_DOUBLE_EQ(scaler.frame[0].y, c.frameOrigin.y);
        EXPECT_DOUBLE_EQ(scaler.origin.x, c.originX);
        // None of these texts has an X-AXIS line, so the default end of the axis must remain in
        // all of them.
        EXPECT_DOUBLE_EQ(scaler.frame[1].x, 246.22);
        // An empty expected picture means that the marker must still be there; otherwise the name
        // is placed in the document's folder.
        EXPECT_EQ(scaler.picturePath, *c.picture ? folder + c.picture : std::string("kept"));
    }
}

TEST_F(ScalerSectionTest, SquareKeepsTwoLettersAndFeetOnlyFromAFeetLine) {
    // Three letters too many, which must be dropped and not run past the two that the square
    // holds.
    const std::string text = Replaced(FixtureBytes("scaler_block_v40.vmr"), "SQUARE TQ", "SQUARE TQXYZ");
    TScaler scaler;
    ReadFile(scaler, MakeFile(folder + "square.vmr", text));
    EXPECT_STREQ(scaler.origin.square, "TQ");

    // Version 2 blocks have no feet line: the caller's value stays.
    const std::string old =
        WithCrLf("#VERSION\n2\n#SCALE\nLEN 100 3\nORIGIN 1 2 3 4\nX-AXIS 5 6\nY-AXIS 7 8\n"
                 "FEET 1\n");
    // Both starting values are needed: with true alone, a reader that wrongly took the FEET 1 line
    // would give the same result.
    for (bool feet : {false, true}) {
        TScaler s;
        EXPECT_EQ(ReadFile(s, MakeFile(folder + "v2.vmr", old), feet).feet, feet);
        // The last coordinate before the FEET line, so the block was read up to that point.
        EXPECT_DOUBLE_EQ(s.frame[2].y, 8.0);
    }
}

} // namespace
