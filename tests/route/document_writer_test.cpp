/*
 * Each test fills a route in memory, saves it with WriteDocument into the test folder, and checks
 * either the file or the state the save leaves in the route. The layout tests search the written
 * file for exact fragments, CR LF included, as raw Windows-1252 bytes or as UTF-8 text. The
 * failure tests keep the bytes of a good save, make the next one fail and compare. The link tests
 * and the long-note test read the file back with ReadDocument, so writer and reader are checked
 * against each other.
 */
#include "document_test_support.h"
#include "file_size_limit.h"
#include "foundation/c_format.h"
#include "foundation/txt_file.h"
#include "platform/string_false_alarms.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace {

class DocumentWriterTest : public DocumentTest {
protected:
    // The base class goes first: it installs the document reader, through which a beacon set kept
    // in a .vmr file is loaded.
    void SetUp() override {
        DocumentTest::SetUp();
        MakeUtmFrame(route.Scaler, 448000, 5411000, 1000);
    }
    // Interp is set here because it is the fourth field of a point record, 0 or 1, and the
    // expected texts spell it out.
    TWayPoint Point(double x, double y, float altitude, bool interp) {
        TWayPoint p = PointAt(x, y, altitude);
        p.Interp = interp;
        return p;
    }
    std::string Saved() {
        const std::string path = Folder().root + "doc.vmr";
        EXPECT_TRUE(route.WriteDocument(path, platform::TNameOrigin::User));
        return ReadText(path);
    }
    TRoute route;
};

// The point records of the format's example document, byte for byte.
TEST_F(DocumentWriterTest, ExamplePointRecordsByteForByte) {
    TWayPoint col = Point(448120, 5411230, 1250, false);
    // Adds the lone "1" after the interp field. The second point starts no section, and its record
    // goes straight from interp to the color.
    col.SectionStart = true;
    col.Name = "Col";
    col.Date = TtxtFile::ParseDateTime("2013 05 12 09:30:00");
    col.Symbol = 18;
    col.LabelDx = 4;
    col.LabelDy = -12;
    col.Notes = "water at the hut";
    route.Points.push_back(col);
    // 1310.5 is exact in a float, so the altitude prints without stray digits.
    TWayPoint second = Point(448900, 5410800, 1310.5f, true);
    second.Color = 0x0000FF;
    route.Points.push_back(second);
    const std::string path = Folder().root + "doc.vmr";
    ASSERT_TRUE(route.WriteDocument(path, platform::TNameOrigin::User));
    // The literal is cut between \xA4 and "end" because a hex escape takes in every hex digit that
    // follows, and "e" is one. Before "note" no cut is needed.
    const std::string expected =
        "#ROUTE\r\n"
        "; x y z interp [start] [NAME:name] [ ^ date] [ \xA4 symb] [ \xA2 color] "
        "[ \xAA text-offset]\r\n"
        "2 Points\r\n"
        "448120 5411230 1250 0 1 NAME:Col ^ 2013 05 12 09:30:00 \xA4 18 \xAA 4 -12\r\n"
        ";\xA4note\r\n"
        "water at the hut\r\n"
        ";\xA4"
        "end\r\n"
        "448900 5410800 1310.5 1 \xA2 0000FF\r\n";
    const std::string bytes = testing_support::ReadBytes(path);
    EXPECT_NE(bytes.find(expected), std::string::npos) << bytes;
    // The comparison stops after "Saved " since the rest of that line changes from one writing to
    // the next.
    EXPECT_TRUE(bytes.starts_with("#TERVOLEN DATA FILE\r\n; Saved "));
    EXPECT_NE(bytes.find("\r\n; NAME : \r\n"), std::string::npos);
    EXPECT_NE(bytes.find("; date format : yyyy mm dd hh:nn:ss\r\n\r\n#VERSION\r\n42\r\n\r\n"),
              std::string::npos);
}

// The reference calibration block read from its fixture and written again is the same bytes.
STRING_FALSE_ALARMS_OFF
TEST_F(DocumentWriterTest, ExampleCalibrationBlockByteForByte) {
    const std::string fixture = std::string(TERVOLEN_TEST_DATA) + "/../calibration/scaler_block_example.vmr";
    const std::string copy = Folder().root + "scaler_block_example.vmr";
    testing_support::WriteBytes(copy, testing_support::ReadBytes(fixture));
    // The block names its map relative to the document, so maps/sheet.jpg is made beside the copy
    // before reading. Its content is no real picture; the test looks only at the name.
    QDir().mkpath(QString::fromStdString(Folder().root + "maps"));
    testing_support::WriteBytes(Folder().root + "maps/sheet.jpg", "picture");
    ASSERT_TRUE(route.ReadDocument(copy));
    // A second file name keeps the copy that was read apart from the one written.
    const std::string written = Folder().root + "again.vmr";
    ASSERT_TRUE(route.WriteDocument(written, platform::TNameOrigin::User));
    const std::string original = testing_support::ReadBytes(fixture);
    const std::string block = original.substr(original.find("#REFERENCE"));
    // The comparison with the fixture ends before #BITMAP; the picture line is then expected in
    // its own right, relative and with a forward slash.
    const std::string blockUpToPicture = block.substr(0, block.find("#BITMAP"));
    const std::string bytes = testing_support::ReadBytes(written);
    EXPECT_NE(bytes.find(blockUpToPicture + "#BITMAP\r\nmaps/sheet.jpg\r\n"), std::string::npos) << bytes;
}
STRING_FALSE_ALARMS_ON

TEST_F(DocumentWriterTest, PositionsAltitudesAndOptionalParts) {
    struct Case {
        TWayPoint point;
        const char* record;
    };
    // Positions go to the nearest metre and are not cut off: 448120.6 becomes 448121 while
    // 5411230.4 becomes 5411230.
    TWayPoint fraction = Point(448120.6, 5411230.4, 1250, false);
    TWayPoint start = Point(1, 2, 3, true);
    start.SectionStart = true;
    TWayPoint course = Point(5, 6, 7, false);
    course.Picture = "*90.0/12.00"; // a course-and-speed text is no picture
    const Case cases[] = {
        {fraction, "448121 5411230 1250 0\r\n"},
        {start, "1 2 3 1 1\r\n"},
        {course, "5 6 7 0\r\n"},
    };
    for (const Case& c : cases) {
        // Replaces the point of the previous case, so the count stays 1 and the record comes
        // directly after the count line.
        route.Points.assign(1, c.point);
        const std::string text = Saved();
        // The record is searched together with the count line before it and its own CR LF, so an
        // unexpected optional part at its end would fail the match.
        EXPECT_NE(text.find("1 Points\r\n" + std::string(c.record)), std::string::npos) << c.record << text;
        EXPECT_EQ(text.find(";\u00A4bitmap"), std::string::npos);
    }
}

TEST_F(DocumentWriterTest, GeographicPositionsInSemicircles) {
    TWayPoint p;
    TSemicircle gps{DegreesToSemicircles(48.85), DegreesToSemicircles(2.35), 0.0, 0.0f, false};
    // The position is given as latitude and longitude, then marked geographic, which is what makes
    // the writer use the "!" form instead of grid metres.
    p.Pos.SetSemicircle(gps, route.Scaler);
    p.Pos.SetGeographic(true);
    route.Points.push_back(p);
    const std::string text = Saved();
    TSemicircle back;
    // The expected numbers are taken back from the position, not from the degrees above, so
    // whatever rounding the position applies is the same on both sides. The record has longitude
    // first, then latitude; the closing "0 1" is the altitude and interp of a default point.
    ASSERT_TRUE(p.Pos.GetSemicircle(back, route.Scaler));
    const std::string expected = qorUtil::FormatC("!%.2lf %.2lf 0 1\r\n", back.lon, back.lat);
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST_F(DocumentWriterTest, SectionsWrittenOnlyWithContent) {
    // A new route already owns one beacon set, but that set is empty and does not bring out
    // #BALISES.
    std::string text = Saved();
    for (const char* section : {"#ROUTE", "#BALISES", "#RELEVES", "#TRIPS", "#NOTES"})
        EXPECT_EQ(text.find(section), std::string::npos) << section;

    // The length in the releve's record follows this program-wide option; "1.000 km" below depends
    // on it.
    GetOptions().DistanceUnit = duKilometers;
    TReleve releve; // along the zone's central meridian, where grid and true north agree
    // Both points have easting 500000 and lie 1000 m apart northwards, hence the expected 0.0° and
    // 1.000 km.
    releve.AddPoint(PointAt(500000, 5411230), route.Scaler);
    releve.AddPoint(PointAt(500000, 5412230), route.Scaler);
    releve.SetLabel("R001");
    releve.SetComment("summit");
    releve.SetDate(TtxtFile::ParseDateTime("2013 05 12 10:00:00"));
    route.Releves.push_back(releve);
    text = Saved();
    EXPECT_NE(text.find("#RELEVES\r\n1 Releve\r\nR001\r\n500000 5411230 ; 500000 5412230\r\n"
                        "2013 05 12 10:00:00 ; 0.0\u00B0 ; 1.000 km\r\nsummit\r\n"),
              std::string::npos)
        << text;
    // The count word follows the number here, "1 Releve" but "2 Releves", unlike the point count,
    // which reads "1 Points".
    route.Releves.push_back(releve);
    EXPECT_NE(Saved().find("2 Releves\r\n"), std::string::npos);

    // An empty inline set is skipped; an empty set of a beacon file keeps its lines.
    route.BaliseSets.emplace_back();
    route.BaliseSets.back().FileName = Folder().root + "beacons/huts.gpx";
    route.BaliseSets.back().Visible = false;
    text = Saved();
    // SET directly under #BALISES shows that the route's own empty set left no line. The file name
    // has become relative to the document's folder.
    EXPECT_NE(text.find("\r\n#BALISES\r\nSET beacons/huts.gpx\r\nVISIBLE 0\r\nNAMES VISIBLE 1\r\n"),
              std::string::npos)
        << text;

    TRoute trip;
    trip.FileName = Folder().root + "trips/day2.vmr";
    trip.NamesVisible = false;
    route.Trips.push_back(trip);
    // The same file may be listed twice. The first entry, with its names hidden, gives its file
    // name alone; the second, marked as a trip, colored and with names shown, adds the COLOR and
    // NAMES VISIBLE lines.
    route.Trips.push_back(trip);
    route.Trips.back().IsTrip = true;
    route.Trips.back().SetColor(0x00FF00);
    route.Trips.back().NamesVisible = true;
    text = Saved();
    EXPECT_NE(text.find("#TRIPS\r\ntrips/day2.vmr\r\ntrips/day2.vmr\r\nCOLOR:00FF00\r\nNAMES VISIBLE 1\r\n"),
              std::string::npos)
        << text;
}

TEST_F(DocumentWriterTest, SavingRenamesTheDocument) {
    route.Modified = true;
    // The spaces in the file name check that Name is the whole base name, less only the folder and
    // extension.
    const std::string path = Folder().root + "Tour du lac.vmr";
    ASSERT_TRUE(route.WriteDocument(path, platform::TNameOrigin::User));
    EXPECT_EQ(route.Name, "Tour du lac");
    EXPECT_EQ(route.FileName, path);
    EXPECT_FALSE(route.Modified);
}

TEST_F(DocumentWriterTest, PluginMapMovesTheOriginToTheRoundedCorner) {
    route.Scaler.usePlugin = true;
    route.Scaler.picturePath = Folder().root + "map.jpg";
    // The corner takes its x from this point, the westernmost, 448120 rounded down to 448000, and
    // its y from the next, the northernmost, 5412900 rounded up to 5413000.
    route.Points.push_back(PointAt(448120, 5411230));
    route.Points.push_back(PointAt(449700, 5412900));
    const std::string text = Saved();
    EXPECT_DOUBLE_EQ(route.Scaler.origin.x, 448000);
    EXPECT_DOUBLE_EQ(route.Scaler.origin.y, 5413000);
    // The save changes the route's own scaler, not just the file: the picture path is gone from
    // memory too.
    EXPECT_TRUE(route.Scaler.picturePath.empty());
    EXPECT_EQ(text.find("#BITMAP"), std::string::npos);
}

// A folder the writer cannot create its file in: failure reported, nothing changes.
TEST_F(DocumentWriterTest, UnwritableFolderReportsFailure) {
    // With a plain file where the folder should be, creating the document fails whatever rights
    // the user running the test has.
    testing_support::WriteBytes(Folder().root + "plain", "a file, not a folder");
    route.Modified = true;
    const std::string name = route.Name;
    EXPECT_FALSE(route.WriteDocument(Folder().root + "plain/doc.vmr", platform::TNameOrigin::User));
    EXPECT_NE(ui->LastText().find("Can not save"), std::string::npos);
    EXPECT_TRUE(route.Modified);
    EXPECT_EQ(route.Name, name);
    EXPECT_TRUE(route.FileName.empty());
}

// A full disk half-way: failure reported and the previous file left whole.
TEST_F(DocumentWriterTest, FullDiskKeepsThePreviousFile) {
    const std::string path = Folder().root + "doc.vmr";
    route.Points.push_back(PointAt(448120, 5411230));
    ASSERT_TRUE(route.WriteDocument(path, platform::TNameOrigin::User));
    const std::string before = testing_support::ReadBytes(path);
    // A record takes at least 20 bytes, so 5000 more points need about 100 KB, far beyond the 4096
    // bytes allowed below, and writing breaks off in the middle.
    for (int i = 0; i < 5000; ++i)
        route.Points.push_back(PointAt(448120 + i, 5411230));
    route.Modified = true;
    {
        // The block ends the limit before the checks that follow.
        testing_support::ScopedFileSizeLimit limit(4096);
        EXPECT_FALSE(route.WriteDocument(path, platform::TNameOrigin::User));
    }
    EXPECT_EQ(testing_support::ReadBytes(path), before);
    EXPECT_TRUE(route.Modified);
    // Nothing half-written may stay behind: doc.vmr must be the only file listed.
    const QStringList left = QDir(QString::fromStdString(Folder().root)).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{"doc.vmr"});
}

// A document opened through a symbolic link is saved into the file the link
// leads to; the link stays a link.
TEST_F(DocumentWriterTest, SavingThroughASymbolicLinkWritesTheLinkedFile) {
    const std::string linked = Folder().root + "kept.vmr";
    const std::string link = Folder().root + "doc.vmr";
    route.Points.push_back(PointAt(448120, 5411230));
    ASSERT_TRUE(route.WriteDocument(linked, platform::TNameOrigin::User));
    // The target is a bare name, which the system resolves from the link's folder, not from the
    // working directory.
    ASSERT_EQ(::symlink("kept.vmr", link.c_str()), 0);
    route.Points.push_back(PointAt(448130, 5411240));
    ASSERT_TRUE(route.WriteDocument(link, platform::TNameOrigin::User));
    // Renaming a finished file onto the link's own path would have replaced the link by a plain
    // file.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(link)).isSymLink());
    TRoute read;
    // Read by its real name: the second point, added after the first save, proves that the new
    // content arrived there.
    ASSERT_TRUE(read.ReadDocument(linked));
    EXPECT_EQ(read.Points.size(), 2u);
}

// What the reader would refuse is not written: a point note of 3 MB on one
// line fails the save with its message and the previous file stays (before, the
// save said nothing and the document read back damaged, with none of its points).
TEST_F(DocumentWriterTest, ANoteTheReaderWouldRefuseFailsTheSave) {
    const std::string path = Folder().root + "doc.vmr";
    route.Points.push_back(PointAt(448120, 5411230));
    route.Points.push_back(PointAt(448130, 5411240));
    ASSERT_TRUE(route.WriteDocument(path, platform::TNameOrigin::User));
    const std::string before = testing_support::ReadBytes(path);
    // 3 << 20 is 3145728 characters without a line break; the 1048576 tried further down must
    // pass, so the reader's limit lies between them.
    route.Points.back().Notes = std::string(3 << 20, 'n');
    route.Modified = true;
    // Emptied so that the count below covers the refused save alone, which must report exactly
    // once.
    ui->messages.clear();
    EXPECT_FALSE(route.WriteDocument(path, platform::TNameOrigin::User));
    EXPECT_EQ(testing_support::ReadBytes(path), before);
    EXPECT_TRUE(route.Modified);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(path), std::string::npos);
    // A long note that the reader takes is written, and reads back whole.
    route.Points.back().Notes = std::string(1 << 20, 'n');
    ASSERT_TRUE(route.WriteDocument(path, platform::TNameOrigin::User));
    TRoute read;
    ASSERT_TRUE(read.ReadDocument(path).Ok());
    ASSERT_EQ(read.Points.size(), 2u);
    EXPECT_EQ(read.Points.back().Notes.size(), std::size_t{1} << 20);
}

// Saved through a link in another folder, the names of the map, trips, beacon
// sets and pictures are relative to the folder of the real file: opened there or
// through the link, the document finds them all (before, the real file named
// "../../real/..." from the link's folder, and its trip was empty when opened
// where it lives).
TEST_F(DocumentWriterTest, ThroughALinkInAnotherFolderNamesAreRelativeToTheRealFile) {
    const std::string root = Folder().root;
    QDir().mkpath(QString::fromStdString(root + "real"));
    // Two levels down, names taken from the link's folder would begin with "../../", which the
    // search for ".." would catch.
    QDir().mkpath(QString::fromStdString(root + "links/deep"));
    TRoute trip;
    MakeUtmFrame(trip.Scaler, 448000, 5411000, 1000);
    trip.Points.push_back(PointAt(448200, 5411300));
    ASSERT_TRUE(trip.WriteDocument(root + "real/walk.vmr", platform::TNameOrigin::User));
    TRoute huts;
    MakeUtmFrame(huts.Scaler, 448000, 5411000, 1000);
    // Set 0 is the route's own set, present from the start; its points are what another document
    // gets when it names huts.vmr as a beacon file.
    huts.BaliseSets[0].Points.push_back(PointAt(448300, 5411400));
    ASSERT_TRUE(huts.WriteDocument(root + "real/huts.vmr", platform::TNameOrigin::User));
    testing_support::WriteBytes(root + "real/photo.jpg", "picture");
    route.Points.push_back(PointAt(448120, 5411230));
    route.Points.back().Picture = root + "real/photo.jpg";
    ASSERT_TRUE(route.AddTrip(root + "real/walk.vmr"));
    ASSERT_NE(route.AddBaliseSet(root + "real/huts.vmr"), nullptr);
    // The real file has to exist before the save, even empty, so that the link leads somewhere.
    testing_support::WriteBytes(root + "real/trip.vmr", "");
    const std::string link = root + "links/deep/trip.vmr";
    ASSERT_EQ(::symlink((root + "real/trip.vmr").c_str(), link.c_str()), 0);
    ASSERT_TRUE(route.WriteDocument(link, platform::TNameOrigin::User));
    const std::string text = ReadText(root + "real/trip.vmr");
    EXPECT_EQ(text.find(".."), std::string::npos) << text;
    for (const std::string& opened : {root + "real/trip.vmr", link}) {
        SCOPED_TRACE(opened);
        TRoute read;
        ASSERT_TRUE(read.ReadDocument(opened).Ok());
        ASSERT_EQ(read.Trips.size(), 1u);
        EXPECT_EQ(read.Trips[0].FileName, root + "real/walk.vmr");
        // The file name alone could be right while the file stayed unread; the one point shows the
        // trip was loaded.
        EXPECT_EQ(read.Trips[0].Points.size(), 1u) << "the trip was not found";
        // The document's own set comes first, so the set from huts.vmr is at index 1.
        ASSERT_EQ(read.BaliseSets.size(), 2u);
        EXPECT_EQ(read.BaliseSets[1].FileName, root + "real/huts.vmr");
        EXPECT_EQ(read.BaliseSets[1].Points.size(), 1u);
        ASSERT_EQ(read.Points.size(), 1u);
        EXPECT_EQ(read.Points.front().Picture, root + "real/photo.jpg");
    }
}

} // namespace
