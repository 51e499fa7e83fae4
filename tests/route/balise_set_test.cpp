/*
 * Checks how a beacon set merges, finds, deletes and loads its points. Tests fill a set through
 * AddPoint, which looks for a beacon at the same place before adding one, or write Points directly
 * and then call InvalidateIndex so that the lookup sees the change. The loading tests hook
 * TableReader in as the document reader, so Load gets its content from a static table, and a
 * document that names beacon files calls Load again from inside the read.
 */
#include "route/balise_set.h"

#include "route/route.h"
#include "route/route_visitors.h"
#include "route_test_support.h"

namespace {

class BaliseSetTest : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        MakeUtmFrame(scaler, 499000, 5001000, 2000);
    }
    TScaler scaler;
};

TEST_F(BaliseSetTest, AddPointMergesBeaconsAtTheSamePosition) {
    TBaliseSet set;
    TWayPoint a = PointAt(500000, 5000000, 100);
    a.Name = "A";
    a.Selected = true;
    TWayPoint* added = set.AddPoint(a, scaler);
    ASSERT_EQ(set.Points.size(), 1u);
    EXPECT_EQ(added, &set.Points[0]);
    EXPECT_FALSE(added->Selected);
    TPixelPos screen;
    scaler.MapToScreen(a.Pos, screen);
    EXPECT_EQ(added->Screen.x, screen.x);

    // Off by 0.00005 on both axes, this still counts as the same place; the point 0.0002 away
    // further down becomes a second beacon.
    TWayPoint same = PointAt(500000.00005, 4999999.99995, 250);
    same.Name = "B";
    same.Interp = true;
    set.AddPoint(same, scaler);
    EXPECT_EQ(set.Points[0].Altitude, 100.0f); // an interpolated altitude is not taken
    // A measured altitude replaces even one the beacon already has, 100 becoming 250, while the
    // name A stays.
    same.Interp = false;
    EXPECT_EQ(set.AddPoint(same, scaler), &set.Points[0]);
    EXPECT_EQ(set.Points[0].Altitude, 250.0f);
    EXPECT_EQ(set.Points[0].Name, "A");
    ASSERT_EQ(set.Points.size(), 1u);

    set.AddPoint(PointAt(500000.0002, 5000000), scaler);
    EXPECT_EQ(set.Points.size(), 2u);
}

// A beacon without altitude or date takes them from a point at its place; what
// it has of its own stays.
TEST_F(BaliseSetTest, BeaconAtTheSamePlaceTakesTheAltitudeAndDateItLacks) {
    TBaliseSet set;
    TWayPoint bare = PointAt(500000, 5000000, 0);
    // Interp marks the altitude 0 as not measured, so the beacon counts as lacking one.
    bare.Interp = true;
    set.AddPoint(bare, scaler);
    TWayPoint measured = PointAt(500000, 5000000, 1549);
    measured.Date = 45000.5;
    set.AddPoint(measured, scaler);
    ASSERT_EQ(set.Points.size(), 1u);
    EXPECT_FALSE(set.Points[0].Interp) << "the altitude taken counts as measured";
    EXPECT_EQ(set.Points[0].Altitude, 1549.0f);
    EXPECT_DOUBLE_EQ(set.Points[0].Date, 45000.5);

    TWayPoint later = measured;
    // Unlike an altitude, a date already held is not replaced by a later one.
    later.Date = 45001.0;
    set.AddPoint(later, scaler);
    EXPECT_DOUBLE_EQ(set.Points[0].Date, 45000.5);
}

TEST_F(BaliseSetTest, FarPositionsAreIndexedWithoutOverflow) {
    // Found by the fuzzer: cells of a position some 7e9 km away overflowed the index's hash.
    TBaliseSet set;
    set.AddPoint(PointAt(-6.8751394938506e9, 1e9), scaler);
    // The same far position again must find the first beacon, so its cell is looked up as well as
    // stored.
    set.AddPoint(PointAt(-6.8751394938506e9, 1e9), scaler);
    EXPECT_EQ(set.Points.size(), 1u);
}

TEST_F(BaliseSetTest, IndexFollowsBeaconsMovedByVisitorsAndDirectEdits) {
    TBaliseSet set;
    for (int i = 0; i < 100; ++i)
        set.AddPoint(PointAt(499500 + 10.0 * i, 5000000), scaler);
    // A visitor pass moves every beacon 10 pixels right.
    TVisitorOffsetScreen offset(10, 0);
    set.Accept(offset);
    TVisitorRecalculeMap map(scaler);
    set.Accept(map);
    // InvalidateIndex is not called after the visitors: Accept alone must leave the lookup
    // matching the new positions, or the next AddPoint would append a duplicate.
    const TPos moved = set.Points[5].Pos;
    const std::size_t size = set.Points.size();
    EXPECT_EQ(set.AddPoint(PointAt(moved.x, moved.y), scaler), &set.Points[5]);
    EXPECT_EQ(set.Points.size(), size);

    set.Points[7].Pos.x = 0;
    // Writing Pos directly bypasses the set, so the caller has to declare the index stale.
    set.InvalidateIndex();
    EXPECT_EQ(set.AddPoint(PointAt(0, set.Points[7].Pos.y), scaler), &set.Points[7]);

    set.Points[8].Selected = true;
    // Deleting beacon 8 moves the later ones down a place, so an index still holding the old
    // numbers would return the wrong beacon.
    set.DeleteSelected();
    EXPECT_EQ(set.AddPoint(PointAt(set.Points[8].Pos.x, set.Points[8].Pos.y), scaler), &set.Points[8]);
}

TEST_F(BaliseSetTest, AddPointFindsTheFirstMatchInOrder) {
    TBaliseSet set;
    // Assigned directly because AddPoint would merge the last two, which are 0.00005 apart. The
    // point sought, 20.00003, is within reach of both and nearer the last, yet the earlier one
    // must win.
    set.Points = {PointAt(10, 10), PointAt(20, 20), PointAt(20.00005, 20)};
    set.InvalidateIndex();
    EXPECT_EQ(set.AddPoint(PointAt(20.00003, 20), scaler), &set.Points[1]);
}

TEST_F(BaliseSetTest, CaptionAndDeletion) {
    TBaliseSet set;
    EXPECT_EQ(set.GetCaption(), "Current document");
    set.FileName = "/data/beacons/huts.gpx";
    EXPECT_EQ(set.GetCaption(), "huts.gpx");

    set.Points = {PointAt(1, 1), PointAt(2, 2)};
    set.DeleteSelected();
    EXPECT_EQ(set.Points.size(), 2u);
    for (TWayPoint& p : set.Points)
        p.Selected = true;
    set.DeleteSelected();
    EXPECT_TRUE(set.Points.empty());
}

// Serves documents from a table; a document's beacon files are loaded as the reader does.
struct TableReader {
    // Maps a document's name to the beacon files it names. Being static, it outlives a test, so
    // each test that loads sets it anew.
    static inline std::map<std::string, std::vector<std::string>> beaconFiles;
    static inline int reads = 0;
    static platform::TOutcome Read(TRoute& document, const std::string& fileName, platform::TProgress&) {
        ++reads;
        const std::string name = qorUtil_FileName(fileName);
        auto it = beaconFiles.find(name);
        if (it == beaconFiles.end()) return platform::TOutcome::Failure("not in the table");
        TWayPoint named = PointAt(500000, 5000000);
        named.Name = "Hut " + name;
        document.Points.push_back(named);
        document.Points.push_back(PointAt(500100, 5000000)); // unnamed: not taken
        TWayPoint beacon = PointAt(500200, 5000000);
        beacon.Name = "Spring";
        document.BaliseSets[0].Points.push_back(beacon);
        // Hidden here so that the test can see the flag carried over to the loading set.
        document.BaliseSets[0].Visible = false;
        TReleve releve;
        releve.Points.push_back(PointAt(1, 1));
        document.Releves.push_back(releve);
        // Without a slash rfind gives npos, and adding 1 wraps to 0, so the folder is empty.
        const std::string folder = fileName.substr(0, fileName.rfind('/') + 1);
        for (const std::string& other : it->second) {
            document.BaliseSets.emplace_back();
            // Comes back into Read through the hook. The result is dropped, so a refused beacon
            // file does not fail the document naming it.
            document.BaliseSets.back().Load(folder + other, document.Scaler);
        }
        return {};
    }
    static std::string qorUtil_FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }
};

TEST_F(BaliseSetTest, DocumentBeaconFileBringsInlineBeaconsAndNamedPoints) {
    const platform::TScopedHook reader(DocumentReader(), &TableReader::Read);
    TableReader::beaconFiles = {{"a.vmr", {}}};
    const std::string path = Folder().root + "a.vmr";
    testing_support::WriteBytes(path, "#TERVOLEN DATA FILE\r\n");
    TBaliseSet set;
    ASSERT_TRUE(set.Load(path, scaler));
    EXPECT_EQ(set.FileName, path);
    ASSERT_EQ(set.Points.size(), 2u);
    // Inline beacons come before named route points, although the reader adds the route points
    // first. The releve's point is not taken.
    EXPECT_EQ(set.Points[0].Name, "Spring");
    EXPECT_EQ(set.Points[1].Name, "Hut a.vmr");
    EXPECT_FALSE(set.Visible);
}

TEST_F(BaliseSetTest, DocumentsNamingEachOtherAsBeaconFilesStop) {
    const platform::TScopedHook reader(DocumentReader(), &TableReader::Read);
    TableReader::beaconFiles = {{"a.vmr", {"b.vmr"}}, {"b.vmr", {"a.vmr"}}};
    TableReader::reads = 0;
    testing_support::WriteBytes(Folder().root + "a.vmr", "x");
    testing_support::WriteBytes(Folder().root + "b.vmr", "x");
    TBaliseSet set;
    EXPECT_TRUE(set.Load(Folder().root + "a.vmr", scaler));
    EXPECT_EQ(TableReader::reads, 2); // a, then b; b's reference to a is refused
    // Once done, the file can be read again.
    EXPECT_TRUE(set.Load(Folder().root + "a.vmr", scaler));
}

} // namespace
