#include "document_test_support.h"
#include "foundation/txt_file.h"
#include "platform/string_false_alarms.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <vector>

namespace {

class DocumentReaderTest : public DocumentTest {
protected:
    // A document of the current version with the given sections after the calibration block.
    std::string Document(const std::string& body, const std::string& name = "doc.vmr") {
        return WriteDocument(name, std::string(kDocumentHead) + body);
    }
    const TWayPoint& PointNo(int index) { return *std::next(route.Points.begin(), index); }
    TRoute route;
};

TEST_F(DocumentReaderTest, HeaderKeywordsAndFailures) {
    EXPECT_TRUE(route.ReadDocument(Document("", "current.vmr")));
    EXPECT_EQ(route.Name, "current");
    std::string lower = kDocumentHead;
    lower.replace(0, 19, "#tervolen data file");
    EXPECT_TRUE(route.ReadDocument(WriteDocument("lower.vmr", lower)));
    EXPECT_TRUE(route.ReadDocument(Fixture("document_former_header.vmr")));
    EXPECT_EQ(route.Points.size(), 1u);

    // Failures come back as the text to show; the reader shows nothing itself.
    route.Points.push_back(PointAt(1, 1));
    route.Modified = true;
    const std::string other = WriteDocument("other.txt", "just text\n");
    const platform::TOutcome notADocument = route.ReadDocument(other);
    EXPECT_FALSE(notADocument);
    EXPECT_EQ(notADocument.Message(),
              other + "\nThis file is not a " + platform::ApplicationTitle() + " file");
    EXPECT_EQ(route.Points.size(), 2u); // the points stay
    EXPECT_FALSE(route.Modified);
    const platform::TOutcome missing = route.ReadDocument(Folder().root + "missing.vmr");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.Message(), "Can not open '" + Folder().root + "missing.vmr'");
    EXPECT_FALSE(route.ReadDocument(Folder().root));
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    // A malformed record is no failure: it reads as a point at (0, 0), as it always did.
    ASSERT_TRUE(route.ReadDocument(Document("#ROUTE\n2 Points\n448100 5411100 0 0\nnot a record\n")));
    ASSERT_EQ(route.Points.size(), 2u);
    EXPECT_EQ(route.Points.back().Pos.x, 0.0);
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

TEST_F(DocumentReaderTest, PointRecords) {
    struct Case {
        const char* record;
        double x, y;
        float altitude;
        bool interp, start;
        const char* name;
        double date;
        int symbol;
        std::uint32_t colour;
        int dx, dy;
    };
    const double may12 = TtxtFile::ParseDateTime("2013 05 12 09:30:00");
    const Case cases[] = {
        {"448900 5410800 1310.5 1", 448900, 5410800, 1310.5f, true, false, "", 0, -1, clDefaultColor, 0, 0},
        {"448900 5410800 1310.5 1 1", 448900, 5410800, 1310.5f, true, true, "", 0, -1, clDefaultColor, 0, 0},
        {"1 2 3 0 NAME:Col de la Croix ^ 2013 05 12 09:30:00", 1, 2, 3, false, false, "Col de la Croix",
         may12, -1, clDefaultColor, 0, 0},
        {"1 2 3 0 1 NAME:Col ^ 2013 05 12 09:30:00 \u00A4 18 \u00A2 00FF00 \u00AA 4 -12", 1, 2, 3, false,
         true, "Col", may12, 18, 0x00FF00, 4, -12},
        {"1 2", 1, 2, 0, false, false, "", 0, -1, clDefaultColor, 0, 0},
        {"junk", 0, 0, 0, false, false, "", 0, -1, clDefaultColor, 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(route.ReadDocument(Document(std::string("#ROUTE\n1 Points\n") + c.record + "\n")));
        ASSERT_EQ(route.Points.size(), 1u) << c.record;
        const TWayPoint& p = route.Points.front();
        EXPECT_DOUBLE_EQ(p.Pos.x, c.x) << c.record;
        EXPECT_DOUBLE_EQ(p.Pos.y, c.y) << c.record;
        EXPECT_FLOAT_EQ(p.Altitude, c.altitude) << c.record;
        EXPECT_EQ(p.Interp, c.interp) << c.record;
        EXPECT_EQ(p.SectionStart, c.start) << c.record;
        EXPECT_EQ(p.Name, c.name) << c.record;
        EXPECT_DOUBLE_EQ(p.Date, c.date) << c.record;
        EXPECT_EQ(p.Symbol, c.symbol) << c.record;
        EXPECT_EQ(p.Color, c.colour) << c.record;
        EXPECT_EQ(p.LabelDx, c.dx) << c.record;
        EXPECT_EQ(p.LabelDy, c.dy) << c.record;
    }
}

// The count line never limits the records read; fewer records than it declares
// is a damaged file, whose records are kept.
TEST_F(DocumentReaderTest, CountLineAndFirstPointCurrent) {
    ASSERT_TRUE(route.ReadDocument(Document("#ROUTE\n1 Points\n1 1 0 0\n2 2 0 0\n")));
    ASSERT_EQ(route.Points.size(), 2u);
    const platform::TOutcome fewer = route.ReadDocument(Document("#ROUTE\n7 Points\n1 1 0 0\n2 2 0 0\n"));
    ASSERT_FALSE(fewer);
    EXPECT_TRUE(fewer.KeptWhatWasRead());
    EXPECT_NE(fewer.Message().find("' is damaged: it declares 7 points but holds 2."), std::string::npos)
        << fewer.Message();
    ASSERT_EQ(route.Points.size(), 2u);
    EXPECT_EQ(route.Current, route.Points.begin());
    EXPECT_TRUE(PointNo(0).Selected);
    EXPECT_FALSE(PointNo(1).Selected);
    EXPECT_FALSE(route.Modified);
}

TEST_F(DocumentReaderTest, Version21WithFeetAndPerPointSections) {
    QDir().mkpath(QString::fromStdString(Folder().root));
    ASSERT_TRUE(route.ReadDocument(Fixture("document_v21.vmr")));
    EXPECT_EQ(route.Notes, "Old trip\r\nsecond line");
    ASSERT_EQ(route.Points.size(), 3u);
    EXPECT_NEAR(PointNo(0).Altitude, 3280 * 0.3048, 0.01); // the block says feet
    EXPECT_EQ(PointNo(0).Name, "Start hut");
    EXPECT_EQ(PointNo(0).Notes, "water at the hut");
    EXPECT_EQ(PointNo(2).Notes, "summit\r\ncairn");
    EXPECT_EQ(PointNo(2).Name, "Top");
    EXPECT_NE(PointNo(2).Date, 0.0);
    EXPECT_EQ(PointNo(1).Picture, std::string(TERVOLEN_TEST_DATA) + "/photos/p1.jpg");
    EXPECT_TRUE(PointNo(2).Picture.empty());
    EXPECT_TRUE(route.Releves.empty()); // releves came with version 31
}

TEST_F(DocumentReaderTest, Version23BeaconSet) {
    ASSERT_TRUE(route.ReadDocument(Fixture("document_v23.vmr")));
    ASSERT_EQ(route.Points.size(), 2u);
    ASSERT_EQ(route.BaliseSets.size(), 1u);
    ASSERT_EQ(route.BaliseSets[0].Points.size(), 1u);
    EXPECT_FALSE(route.BaliseSets[0].Visible);
    EXPECT_EQ(route.BaliseSets[0].Points[0].Name, "Spring");
    EXPECT_EQ(route.BaliseSets[0].Points[0].Symbol, 8);
}

STRING_FALSE_ALARMS_OFF
TEST_F(DocumentReaderTest, Version39ReleveAndOldNotes) {
    ASSERT_TRUE(route.ReadDocument(Fixture("document_v39.vmr")));
    ASSERT_EQ(route.Points.size(), 2u);
    EXPECT_EQ(PointNo(1).Notes, "from the old section");
    ASSERT_EQ(route.Releves.size(), 1u);
    TReleve& releve = route.Releves[0];
    EXPECT_EQ(releve.GetLabel(), "R003");
    EXPECT_EQ(releve.GetFirstPoint()->LabelDx, 5);
    EXPECT_EQ(releve.GetFirstPoint()->LabelDy, -7);
    EXPECT_EQ(releve.GetComment(), "church tower");
    ASSERT_EQ(releve.GetPointCount(), 2);
    EXPECT_DOUBLE_EQ(releve.GetLastPoint()->Pos.x, 601100);
    EXPECT_EQ(route.CurrentReleve, 0);

    // Before version 40 a note line after a record is not the point's note.
    std::string v39 = kDocumentHead;
    v39.replace(v39.find("42"), 2, "39");
    ASSERT_TRUE(
        route.ReadDocument(WriteDocument("v39.vmr", v39 + "#ROUTE\n1 Points\n1 1 0 0\n;\u00A4note\nx\n;\u00A4end\n")));
    EXPECT_TRUE(route.Points.front().Notes.empty());
}
STRING_FALSE_ALARMS_ON

TEST_F(DocumentReaderTest, Version40PictureAndNoteLines) {
    ASSERT_TRUE(route.ReadDocument(Fixture("document_v40.vmr")));
    ASSERT_EQ(route.Points.size(), 3u);
    EXPECT_EQ(PointNo(0).Picture, std::string(TERVOLEN_TEST_DATA) + "/photos/bridge.jpg");
    EXPECT_EQ(PointNo(0).Notes, "low arch\r\nmind the head");
    EXPECT_TRUE(PointNo(1).Interp);
    // "!" is no geographic mark before version 41: the record scans nothing.
    EXPECT_DOUBLE_EQ(PointNo(2).Pos.x, 0.0);
    EXPECT_DOUBLE_EQ(PointNo(2).Pos.y, 0.0);
}

TEST_F(DocumentReaderTest, Version41GeographicRecords) {
    ASSERT_TRUE(route.ReadDocument(Fixture("document_v41.vmr")));
    ASSERT_EQ(route.Points.size(), 2u);
    TSemicircle gps;
    ASSERT_TRUE(PointNo(1).Pos.GetSemicircle(gps, route.Scaler));
    EXPECT_NEAR(gps.lon, -515899169.01, 1.0);
    EXPECT_NEAR(gps.lat, -272451508.39, 1.0);
    EXPECT_NEAR(PointNo(0).Altitude, 999.744, 0.01);
    ASSERT_EQ(route.Releves.size(), 1u);
    ASSERT_EQ(route.Releves[0].GetPointCount(), 2);
    EXPECT_NEAR(route.Releves[0].GetFirstPoint()->Pos.x, PointNo(1).Pos.x, 0.01);
    EXPECT_TRUE(route.Releves[0].GetComment().empty());
}

TEST_F(DocumentReaderTest, BeaconSetLines) {
    WriteDocument("beacons.vmr", std::string(kDocumentHead) + "#BALISES\nSET\n448500 5411500 900 0 NAME:Hut\n");
    ASSERT_TRUE(route.ReadDocument(Document("#BALISES\nSET\n1 1 0 0 NAME:A\nSET\n2 2 0 0 NAME:B\n"
                                            "SET beacons.vmr\nVISIBLE 0\nNAMES VISIBLE 0\n")));
    ASSERT_EQ(route.BaliseSets.size(), 3u);
    EXPECT_EQ(route.BaliseSets[0].Points[0].Name, "A");
    EXPECT_EQ(route.BaliseSets[1].Points[0].Name, "B");
    EXPECT_EQ(route.BaliseSets[2].FileName, Folder().root + "beacons.vmr");
    ASSERT_EQ(route.BaliseSets[2].Points.size(), 1u);
    EXPECT_EQ(route.BaliseSets[2].Points[0].Name, "Hut");
    EXPECT_FALSE(route.BaliseSets[2].Visible);
    EXPECT_FALSE(route.BaliseSets[2].NamesVisible);
}

// A section line in a releve's comment place ends the section and drops that
// releve: the file goes on, so the count it declares is no damage.
TEST_F(DocumentReaderTest, ReleveSectionEnds) {
    const platform::TOutcome read =
        route.ReadDocument(Document("#RELEVES\n2 Releves\nR001\n1 1 ; 2 2\n2013 05 12 10:00:00\nfirst\n"
                                    "R002\n3 3\n2013 05 12 10:00:00\n#ROUTE\n"));
    ASSERT_TRUE(read) << read.Message();
    ASSERT_EQ(route.Releves.size(), 1u);
    EXPECT_EQ(route.Releves[0].GetComment(), "first");
}

TEST_F(DocumentReaderTest, TripsOfATripAreNotRead) {
    Document("#ROUTE\n1 Points\n448100 5411100 0 0\n#TRIPS\nself.vmr\n", "self.vmr");
    Document(
        "#ROUTE\n1 Points\n448200 5411200 0 0\n#TRIPS\nself.vmr\nCOLOR:00FF00\nNAMES VISIBLE 1\nmissing.vmr\n"
        "COLOR:FF0000\n",
        "main.vmr");
    ASSERT_TRUE(route.ReadDocument(Folder().root + "main.vmr"));
    ASSERT_EQ(route.Trips.size(), 2u);
    EXPECT_TRUE(route.Trips[0].Trips.empty());
    EXPECT_EQ(route.Trips[0].Points.size(), 1u);
    EXPECT_EQ(route.Trips[0].Color, 0x00FF00u);
    EXPECT_TRUE(route.Trips[0].NamesVisible);
    // The trip that cannot be read stays as a placeholder for the lines after its path.
    EXPECT_TRUE(route.Trips[1].Points.empty());
    EXPECT_EQ(route.Trips[1].Color, 0xFF0000u);
    EXPECT_EQ(route.Trips[1].FileName, Folder().root + "missing.vmr");
}

// A document that names itself as a trip reads itself as a trip, with its
// points and without a word: a trip's own trips are never read.
TEST_F(DocumentReaderTest, DocumentNamingItselfAsATrip) {
    const std::string path = Document("#ROUTE\n2 Points\n448100 5411100 0 0\n448200 5411100 0 0\n"
                                      "#TRIPS\nitself.vmr\nCOLOR:00FF00\n",
                                      "itself.vmr");
    ASSERT_TRUE(route.ReadDocument(path));
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    ASSERT_EQ(route.Trips.size(), 1u);
    EXPECT_EQ(route.Trips[0].Name, "itself");
    EXPECT_EQ(route.Trips[0].Points.size(), 2u);
    EXPECT_TRUE(route.Trips[0].Trips.empty());
    EXPECT_EQ(route.Trips[0].Color, 0x00FF00u);
}

// A beacon file that cannot be read (a file no GPS reader recognises, a GPS
// file with no waypoint line, a file that is not there) is said, and its set and
// link are kept.
TEST_F(DocumentReaderTest, BeaconFileThatCannotBeRead) {
    WriteDocument("waypoints.txt", "nothing a GPS reader knows\n");
    WriteDocument("points.wpt", "OziExplorer Waypoint File Version 1.1\n");
    const std::string path =
        Document("#BALISES\nSET waypoints.txt\nVISIBLE 0\nSET points.wpt\nSET gone.vmr\n");
    ASSERT_TRUE(route.ReadDocument(path));
    ASSERT_EQ(route.BaliseSets.size(), 4u);
    const char* names[] = {"waypoints.txt", "points.wpt", "gone.vmr"};
    ASSERT_EQ(ui->messages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const TBaliseSet& set = route.BaliseSets[static_cast<std::size_t>(i) + 1];
        EXPECT_EQ(set.FileName, Folder().root + names[i]);
        EXPECT_TRUE(set.Points.empty());
        EXPECT_EQ(ui->messages[static_cast<std::size_t>(i)].text, "Can not open '" + set.FileName + "'");
    }
    EXPECT_FALSE(route.BaliseSets[1].Visible);
    // The links are written back.
    ASSERT_TRUE(route.WriteDocument(path, platform::TNameOrigin::User));
    const std::string text = ReadText(path);
    EXPECT_NE(text.find("SET waypoints.txt\r\nVISIBLE 0\r\n"), std::string::npos);
    EXPECT_NE(text.find("SET points.wpt\r\n"), std::string::npos);
    EXPECT_NE(text.find("SET gone.vmr\r\n"), std::string::npos);
}

// Trips and beacon sets that name a device or a pipe are not followed (the
// reading would never end or never return): the message names each link, and
// the document reads whole.
TEST_F(DocumentReaderTest, LinksToDevicesAndPipesAreNotFollowed) {
    const std::string fifo = Folder().root + "pipe.vmr";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string path = Document("#ROUTE\n1 Points\n448200 5411200 0 0\n#BALISES\nSET /dev/zero\nSET " +
                                      fifo + "\n#TRIPS\n/dev/zero\npipe.vmr\nCOLOR:FF0000\n");
    ASSERT_TRUE(route.ReadDocument(path));
    EXPECT_EQ(route.Points.size(), 1u);
    ASSERT_EQ(route.BaliseSets.size(), 3u);
    ASSERT_EQ(route.Trips.size(), 2u);
    EXPECT_EQ(route.Trips[1].Color, 0xFF0000u);
    // Each said once, though named as a beacon file and as a trip.
    const std::vector<std::string> links = {"/dev/zero", fifo};
    ASSERT_EQ(ui->messages.size(), links.size());
    for (std::size_t i = 0; i < links.size(); ++i)
        EXPECT_EQ(ui->messages[i].text, "'" + links[i] + "' is not a regular file: it is not read.");
    // The links are kept, to be written back.
    EXPECT_EQ(route.BaliseSets[1].FileName, "/dev/zero");
    EXPECT_EQ(route.Trips[1].FileName, fifo);
}

// A line beyond the bound is a damaged document: said, and what came before it kept.
TEST_F(DocumentReaderTest, ALineWithoutEndIsADamagedDocument) {
    const std::string path = Document("#ROUTE\n1 Points\n448200 5411200 0 0\n#NOTES\n");
    ASSERT_EQ(
        ::truncate(path.c_str(), static_cast<off_t>(ReadText(path).size() + TtxtFile::kMaxLineLength + 8)),
        0);
    route.Points.push_back(PointAt(1, 1));
    route.Points.push_back(PointAt(2, 2));
    const platform::TOutcome read = route.ReadDocument(path);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.KeptWhatWasRead());
    EXPECT_EQ(read.Message(), "'" + path + "' is damaged: it holds a line longer than " +
                                  std::to_string(TtxtFile::kMaxLineLength) +
                                  " characters, and what follows that line is not read.");
    ASSERT_EQ(route.Points.size(), 1u);
    EXPECT_EQ(route.Points.front().Pos.x, 448200);
}

TEST_F(DocumentReaderTest, ChangeMapWithAFileThatIsNoCalibration) {
    ASSERT_TRUE(route.ReadDocument(Document("#ROUTE\n1 Points\n448120 5411230 0 0\n")));
    EXPECT_FALSE(route.ChangeMap(WriteDocument("notes.txt", "nothing here\n")));
    EXPECT_DOUBLE_EQ(route.Points.front().Pos.x, 448120);
}

// Beacon files are not read for a trip, and a document naming itself as its
// own beacon file is not read again inside its own read.
TEST_F(DocumentReaderTest, BeaconFilesOfTripsAndOfThemselves) {
    const std::string self =
        Document("#ROUTE\n1 Points\n448100 5411100 0 0 NAME:Here\n#BALISES\nSET self.vmr\n", "self.vmr");
    ASSERT_TRUE(route.ReadDocument(self));
    ASSERT_EQ(route.BaliseSets.size(), 2u);
    EXPECT_TRUE(route.BaliseSets[1].Points.empty());
    EXPECT_NE(ui->LastText().find("already being read"), std::string::npos);
    EXPECT_EQ(route.Points.size(), 1u);
    TRoute trip;
    trip.IsTrip = true;
    ASSERT_TRUE(trip.ReadDocument(self));
    ASSERT_EQ(trip.BaliseSets.size(), 2u);
    EXPECT_TRUE(trip.BaliseSets[1].Points.empty());
}

// Numbers that name nothing: the calibration keeps its defaults, nothing crashes.
TEST_F(DocumentReaderTest, AbsurdNumbers) {
    std::string head = kDocumentHead;
    head.replace(head.find("GRID 0"), 6, "GRID 200");
    head.replace(head.find("DATUM 100"), 9, "DATUM 9999");
    ASSERT_TRUE(route.ReadDocument(
        WriteDocument("absurd.vmr", head + "#ROUTE\n-5 Points\n1e308 -1e308 1e40 99999999999 -3 \u00AA 99999 -99999\n"
                             "#POINTNOTE -4\nx\n#POINTBITMAPS\n-1 a.jpg\n#RELEVES\n-2 Releves\n\n")));
    EXPECT_EQ(route.Points.size(), 1u);
    EXPECT_LE(route.Scaler.datum, 115);
    EXPECT_LT(static_cast<int>(route.Scaler.GridType()), 8);
}

} // namespace
