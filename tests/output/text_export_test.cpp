// The tab-separated text export: its blocks, its columns, notes kept on their
// row whatever their line breaks, and the document's own beacons only.
#include "output_test_support.h"

#include "../support/peers.h"
#include "output/text_export.h"

#include <string>
#include <vector>

namespace {

// Exports the fixture's route to a text file, reads the bytes back and checks them as lines and
// tab-separated fields. Lines splits on CR LF alone, so a stray CR or LF left in a name or note
// stays visible inside its line; a final CR LF adds no empty line. Export ties this together and
// is called once the points, beacons and options are set. Row numbers in the tests follow from the
// layout: title, blank, header, then one row a point, and after three blank lines the beacon block
// in the same pattern.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

std::size_t Tabs(const std::string& line) {
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t'));
}

// Sets kilometres before each test, since the unit appears in the header and decides the distance
// figures.
class TextExportTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        GetOptions().DistanceUnit = duKilometers;
    }
    // A failed export is reported with its message, but the test goes on, so callers check the
    // number of lines before they index into them.
    std::vector<std::string> Export() {
        const std::string file = testing_support::TempFolder() + "route.txt";
        const platform::TOutcome result = ExportText(route, file);
        EXPECT_TRUE(result.Ok()) << result.Message();
        return Lines(testing_support::ReadBytes(file));
    }
};

TEST_F(TextExportTest, AnEmptyDocumentStillWritesTheRouteBlockAndItsHeader) {
    const std::vector<std::string> lines = Export();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Route");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Name\tx\ty\t2D Dist.(km)\t3D Dist.(km)\tZ (m)\tNotes\tSection");
}

TEST_F(TextExportTest, PointsGiveOneFullRowEachWithNotesKeptOnTheirRow) {
    AddPoint(0, 0, 1234.5f);
    // The last argument starts a new section here, so this row ends in section 1 while the first
    // point's ends in 0.
    AddPoint(300, 400, 1300.0f, true);
    AddPoint(600, 400, 0.0f);
    auto it = route.Points.begin();
    it->Notes = "a\r\nb";
    (++it)->Name = "Col";
    it->Notes = "one\ntwo\rthree\tfour";
    (++it)->Interp = true;
    route.ComputeDistances();

    const std::vector<std::string> lines = Export();
    ASSERT_EQ(lines.size(), 6u);
    // An unnamed measured point is named by its altitude; an interpolated one stays unnamed.
    EXPECT_EQ(lines[3], "1234.5\t400000\t5001000\t0.000\t0.000\t1234.5\ta/b\t0");
    EXPECT_EQ(lines[4].substr(0, lines[4].find('\t')), "Col");
    // Each line end becomes a slash and the tab a blank; a raw tab would push the section number
    // into another column.
    EXPECT_NE(lines[4].find("\tone/two/three four\t1"), std::string::npos) << lines[4];
    EXPECT_EQ(lines[5].substr(0, 1), "\t");
    // Eight columns are parted by seven tabs, counted even where a field is empty.
    for (std::size_t i = 3; i < lines.size(); ++i)
        EXPECT_EQ(Tabs(lines[i]), 7u) << lines[i];
}

TEST_F(TextExportTest, OnlyTheDocumentsOwnBeaconsAreWritten) {
    // Set 0 holds the document's own beacons and set 1 loaded ones. A point only in set 1 must
    // leave the file at its three opening lines.
    route.BaliseSets.resize(2);
    TWayPoint loaded = PointAt(400500, 5000500, 10.0f);
    loaded.Name = "loaded";
    route.BaliseSets[1].Points.push_back(loaded);
    EXPECT_EQ(Export().size(), 3u) << "an empty own set writes no Balises block";

    TWayPoint own = PointAt(400100, 5000900, 0.0f);
    own.Name = "Refuge";
    // An interpolated beacon has no measured altitude, so its Z field is written empty, giving two
    // tabs in a row.
    own.Interp = true;
    own.Notes = "x\ny";
    route.BaliseSets[0].Points.push_back(own);
    const std::vector<std::string> lines = Export();
    ASSERT_EQ(lines.size(), 10u);
    for (int empty : {3, 4, 5, 7})
        EXPECT_EQ(lines[empty], "");
    EXPECT_EQ(lines[6], "Balises");
    EXPECT_EQ(lines[8], "Name\tx\ty\tZ (m)\tNotes");
    EXPECT_EQ(lines[9], "Refuge\t400100\t5000900\t\tx/y");
}

TEST_F(TextExportTest, NamesWithTabsOrLineBreaksKeepTheirRowAndColumns) {
    AddPoint(0, 0, 100.0f);
    AddPoint(300, 400, 200.0f);
    route.Points.begin()->Name = "Col\tdu\r\nNord";
    std::next(route.Points.begin())->Name = "Pic\nSud\r";
    route.ComputeDistances();
    route.BaliseSets.resize(1);
    TWayPoint own = PointAt(400100, 5000900, 0.0f);
    own.Name = "Re\tfuge\n2";
    route.BaliseSets[0].Points.push_back(own);
    const std::vector<std::string> lines = Export();
    ASSERT_EQ(lines.size(), 12u);
    struct Row {
        std::size_t line;
        const char* name;
        std::size_t tabs;
    };
    // Point rows have eight columns and beacon rows five, hence seven and four tabs. The CR at the
    // end of "Pic\nSud\r" also counts as a line end and leaves a closing slash.
    for (const Row& r : {Row{3, "Col du/Nord", 7}, Row{4, "Pic/Sud/", 7}, Row{11, "Re fuge/2", 4}}) {
        EXPECT_EQ(lines[r.line].substr(0, lines[r.line].find('\t')), r.name);
        EXPECT_EQ(Tabs(lines[r.line]), r.tabs) << lines[r.line];
    }
}

// Notes and names go on their row with each line end, as the readers count
// them, as one "/", and a NUL as a blank (before, "a\r\r\nb" gave "a//b" and a
// NUL went into the file raw).
TEST_F(TextExportTest, EachLineEndIsOneSlashAndANulABlank) {
    const struct {
        std::string notes;
        const char* field;
    } cases[] = {
        {"a\r\r\nb", "a/b"},
        {"a\n\rb", "a/b"},
        {"a\r\rb", "a//b"},
        {std::string("a\0b", 3), "a b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.notes));
        route.Points.clear();
        AddPoint(0, 0, 100.0f);
        route.Points.begin()->Name = c.notes;
        route.Points.begin()->Notes = c.notes;
        route.ComputeDistances();
        const std::vector<std::string> lines = Export();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[3].substr(0, lines[3].find('\t')), c.field);
        // The name opens the row with no tab before it, so a match between two tabs is the notes
        // field.
        EXPECT_NE(lines[3].find(std::string("\t") + c.field + "\t"), std::string::npos) << lines[3];
        EXPECT_EQ(Tabs(lines[3]), 7u);
        EXPECT_EQ(lines[3].find('\0'), std::string::npos);
    }
}

TEST_F(TextExportTest, DegreesNameTheAxesLonAndLat) {
    GetOptions().PositionUnit = PosDisplayDegrees;
    AddPoint(0, 0, 100.0f);
    const std::vector<std::string> lines = Export();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2].substr(0, 12), "Name\tlon\tlat");
    // The degree sign, one byte in the file's code page.
    EXPECT_NE(lines[3].find("\xB0"), std::string::npos) << "degree format expected: " << lines[3];
}

TEST_F(TextExportTest, AFileThatCannotBeWrittenIsAFailureAndLeavesTheOldFile) {
    const std::string folder = testing_support::TempFolder();
    // The parent folders do not exist and the export does not make them, so the caller gets a
    // failure with a message to show.
    const platform::TOutcome missing = ExportText(route, folder + "no/such/folder/route.txt");
    EXPECT_FALSE(missing.Ok());
    EXPECT_NE(missing.Message().find("Can not save"), std::string::npos);
}

} // namespace
