// Beacon files in GPS formats: read by the GPS file formats, their waypoints
// become beacons of the set, and a document naming one opens with them.
#include "document_test_support.h"

#include <cmath>
#include <functional>

namespace {

constexpr const char* kBeaconGpx =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
    "<wpt lat=\"48.858000\" lon=\"2.294500\"><ele>330.0</ele><name>Tower</name><cmt>iron</cmt>"
    "<sym>Summit</sym></wpt>\n"
    "<wpt lat=\"48.853000\" lon=\"2.349900\"><name>Church</name></wpt>\n"
    "<wpt lat=\"48.853000\" lon=\"2.349900\"><name>Same place</name></wpt>\n"
    "</gpx>\n";

class GpsBeaconFileTest : public DocumentTest {
protected:
    std::string Document(const std::string& body) {
        return WriteDocument("doc.vmr", std::string(kDocumentHead) + body);
    }
    TRoute route;
    void ExpectBeacons(const TBaliseSet& set, const TScaler& scaler) {
        ASSERT_EQ(set.Points.size(), 2u); // the third waypoint stands at the second's place
        const TWayPoint& tower = set.Points[0];
        EXPECT_EQ(tower.Name, "Tower");
        EXPECT_EQ(tower.Notes, "iron");
        EXPECT_EQ(tower.Symbol, 163);
        EXPECT_FALSE(tower.Interp);
        EXPECT_NEAR(tower.Altitude, 330.0f, 1e-3);
        TSemicircle gps;
        ASSERT_TRUE(tower.Pos.GetSemicircle(gps, scaler));
        EXPECT_NEAR(SemicirclesToDegrees(gps.lat), 48.858, 1e-6);
        EXPECT_NEAR(SemicirclesToDegrees(gps.lon), 2.2945, 1e-6);
        EXPECT_EQ(set.Points[1].Name, "Church");
        EXPECT_TRUE(set.Points[1].Interp); // no altitude in the file
        EXPECT_EQ(set.Points[1].Symbol, kNoSymbol);
    }
};

TEST_F(GpsBeaconFileTest, DocumentOpensWithTheBeaconsOfItsGpsFile) {
    testing_support::WriteBytes(Folder().root + "beacons.gpx", kBeaconGpx);
    ASSERT_TRUE(route.ReadDocument(Document("#BALISES\nSET beacons.gpx\nVISIBLE 1\n")));
    ASSERT_FALSE(route.BaliseSets.empty());
    const TBaliseSet& set = route.BaliseSets.back(); // after the document's own set
    EXPECT_EQ(set.FileName, Folder().root + "beacons.gpx");
    ExpectBeacons(set, route.Scaler);
}

TEST_F(GpsBeaconFileTest, SetLoadsGpsFilesAndRefusesOthers) {
    TScaler scaler;
    MakeUtmFrame(scaler, 448000, 5411000, 10000);
    TBaliseSet set;
    const std::string gpx = Folder().root + "set.gpx";
    testing_support::WriteBytes(gpx, kBeaconGpx);
    ASSERT_TRUE(set.Load(gpx, scaler));
    ExpectBeacons(set, scaler);
    // Another GPS format: an OziExplorer waypoint file, altitudes in feet.
    const std::string wpt = Folder().root + "set.wpt";
    testing_support::WriteBytes(
        wpt, "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n"
             "1,Tower,48.858,2.2945,41469.5,0,1,3,0,65535,iron,0,0,0,1000,6,0,17\r\n");
    ASSERT_TRUE(set.Load(wpt, scaler));
    ASSERT_EQ(set.Points.size(), 1u);
    EXPECT_NEAR(set.Points[0].Altitude, 304.8f, 1e-3);
    // A file that is no GPS file, and a missing one, load nothing.
    const std::string text = Folder().root + "notes.txt";
    testing_support::WriteBytes(text, "nothing to see\r\n");
    EXPECT_FALSE(set.Load(text, scaler));
    EXPECT_TRUE(set.Points.empty());
    EXPECT_FALSE(set.Load(Folder().root + "missing.gpx", scaler));
}

// A GPX beacon file followed by what a crash or an old editor leaves after it
// (NUL bytes, an end mark) loads its beacons.
TEST_F(GpsBeaconFileTest, PaddingAfterAGpxBeaconFileIsNoData) {
    TScaler scaler;
    MakeUtmFrame(scaler, 448000, 5411000, 10000);
    for (const std::string& padding :
         {std::string(3000, '\0'), std::string("\x1A"), "\r\n\x1A" + std::string(10, '\0')}) {
        SCOPED_TRACE(padding.size());
        const std::string gpx = Folder().root + "padded.gpx";
        testing_support::WriteBytes(gpx, kBeaconGpx + padding);
        TBaliseSet set;
        ASSERT_TRUE(set.Load(gpx, scaler));
        ExpectBeacons(set, scaler);
    }
}

} // namespace

// A Stop while the file is read, or while its waypoints become beacons, leaves
// the set empty and is no failure to say; the set's document keeps its old set.
TEST_F(GpsBeaconFileTest, AStopLeavesNothingToSayAndTheOldSetInPlace) {
    TScaler scaler;
    MakeUtmFrame(scaler, 448000, 5411000, 10000);
    std::string gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                      "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    for (int i = 0; i < 20000; ++i)
        gpx += "<wpt lat=\"48." + std::to_string(100000 + i) + "\" lon=\"2.3\"><name>B" + std::to_string(i) +
               "</name></wpt>\n";
    const std::string path = Folder().root + "many.gpx";
    testing_support::WriteBytes(path, gpx + "</gpx>\n");
    // Placing reports the gauge full: 1 of 1.
    const struct {
        const char* when;
        std::function<bool(std::int64_t, std::int64_t)> stopAt;
    } cases[] = {
        {"reading", [](std::int64_t done, std::int64_t total) { return done < total; }},
        {"placing", [](std::int64_t done, std::int64_t total) { return done == 1 && total == 1; }},
    };
    for (const auto& c : cases) {
        platform::TCallbackProgress* self = nullptr;
        platform::TCallbackProgress progress([&](std::int64_t done, std::int64_t total) {
            if (c.stopAt(done, total)) self->Stop();
        });
        self = &progress;
        TBaliseSet set;
        const platform::TOutcome read = set.Load(path, scaler, progress);
        EXPECT_TRUE(read.WasCancelled()) << c.when;
        EXPECT_TRUE(read.Message().empty()) << c.when;
        EXPECT_TRUE(set.Points.empty()) << c.when;

        route.Scaler.Assign(scaler);
        route.BaliseSets.resize(2);
        route.BaliseSets[1].FileName = path;
        route.BaliseSets[1].Points.resize(3);
        platform::TCallbackProgress again([&](std::int64_t done, std::int64_t total) {
            if (c.stopAt(done, total)) self->Stop();
        });
        self = &again;
        EXPECT_EQ(route.AddBaliseSet(path, again), nullptr) << c.when;
        ASSERT_EQ(route.BaliseSets.size(), 2u);
        EXPECT_EQ(route.BaliseSets[1].Points.size(), 3u) << c.when;
    }
    EXPECT_TRUE(ui->messages.empty());
}
