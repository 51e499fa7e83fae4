// The GPS data exporters: GPSTrack text with its calibration, PCX5, GPX of the
// GPS data in its three variants and GPX of the whole document; GPX checked by
// xmllint against the GPX 1.1 schema and read by gpsbabel.
#include "output_test_support.h"

#include "../support/peers.h"
#include "gps/files/gps_data.h"
#include "gps/gpx_document.h"
#include "output/gps_data_export.h"

#include <QFile>
#include <QString>

#include <functional>
#include <string>

namespace {

// Cuts the test data path at its last "/output" and appends the schema's place in the sibling
// folder: ".../tests/output" would give ".../tests/gps/files/gpx11.xsd". Searching from the end
// leaves an earlier "/output" in the path alone; with none at all, rfind gives npos and the whole
// path is kept.
std::string Schema() {
    // The schema fixture of the GPS file tests (the published GPX 1.1 schema).
    std::string data = TERVOLEN_TEST_DATA;
    return data.substr(0, data.rfind("/output")) + "/gps/files/gpx11.xsd";
}

// Every test starts from three route points and two balises. The counts, names and altitudes
// expected below come from SetUp, so a point added there changes the expected 3 track points and 4
// CSV lines.
class GpsDataExportTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        folder = testing_support::TempFolder();
        AddPoint(100, 100, 1000.0f);
        AddPoint(300, 100, 1100.0f);
        // The fourth argument makes this point start a section, so a format that splits tracks by
        // section gets two tracks from this route.
        AddPoint(500, 300, 1200.0f, true);
        std::next(route.Points.begin())->Interp = true; // 1100 m interpolated between its neighbours
        route.Points.begin()->Name = "Start";
        // AddPoint computed the distances before Interp and Name were set by hand; this computes
        // them again on the finished points.
        route.ComputeDistances();
        // Easting 400200 and northing 5000700 are picture pixel (200, 300), well within the 1000 x
        // 800 map. The other balise falls on pixel column 2500.
        TWayPoint inside = PointAt(400200, 5000700, 900.0f);
        inside.Name = "Inside";
        TWayPoint outside = PointAt(402500, 5000500, 950.0f); // beyond the picture's right edge
        outside.Name = "Outside";
        // The order matters: the test of positions off the Earth spoils Points[1] and expects the
        // message to name 'Outside'.
        route.BaliseSets[0].Points = {inside, outside};
    }

    // Uses EXPECT because a gtest ASSERT cannot return from a function that gives back a value.
    // After a failed load the caller still gets the data, so check sizes before indexing into it.
    TGPSFile ReadBack(const std::string& file) {
        TGPSFile data;
        const platform::TOutcome read = data.Load(file, false, nullptr, true);
        EXPECT_TRUE(read.Ok()) << read.Message();
        return data;
    }

    // Receiver-style names may be cut and upper-cased: the first letters, case ignored.
    static bool HasWaypoint(const TGPSFile& data, const std::string& name) {
        // "Inside" is looked for as "Insid" and "Outside" as "Outsi", so "INSIDE" matches. Neither
        // piece occurs in the other name, so one balise cannot pass for both.
        const QString wanted = QString::fromStdString(name.substr(0, 5));
        for (const TGPSWayPoint& w : data.waypoints)
            if (QString::fromStdString(w.name).contains(wanted, Qt::CaseInsensitive)) return true;
        return false;
    }

    std::string folder;
};

TEST_F(GpsDataExportTest, EveryGpsFormatWritesTheBeaconsAlsoOffTheMap) {
    struct Case {
        const char* file;
        // A plain function pointer is enough, as the lambdas capture nothing; they bring three
        // exporters with different parameters to one signature.
        platform::TOutcome (*write)(TRoute&, const std::string&);
    } cases[] = {
        {"track.txt",
         [](TRoute& r, const std::string& f) {
             return ExportGPSTrack(r, f, {}, platform::TNameOrigin::Derived, false);
         }},
        {"data.grm", [](TRoute& r, const std::string& f) { return ExportPCX5(r, f, false); }},
        {"data.gpx",
         [](TRoute& r, const std::string& f) {
             return ExportGPX(r, f, f, TGpxVariant::TracksAndRoutes, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = folder + c.file;
        const platform::TOutcome result = c.write(route, file);
        ASSERT_TRUE(result.Ok()) << result.Message();
        const TGPSFile data = ReadBack(file);
        EXPECT_TRUE(HasWaypoint(data, "Inside"));
        EXPECT_TRUE(HasWaypoint(data, "Outside"));
        // Tracks of 2 and 1 points and a single track of 3 both add up to 3.
        std::size_t points = 0; // a section may start a track of its own
        for (const TGPSTrack& track : data.tracks)
            points += track.points.size();
        EXPECT_EQ(points, 3u);
    }
}

TEST_F(GpsDataExportTest, InterpolatedAltitudesAreWrittenOnlyWhenAsked) {
    for (bool all : {false, true}) {
        SCOPED_TRACE(all);
        const std::string file = folder + (all ? "all.gpx" : "measured.gpx");
        ASSERT_TRUE(ExportGPX(route, file, file, TGpxVariant::Tracks, all).Ok());
        const TGPSFile data = ReadBack(file);
        // These two checks are ASSERTs because the lines after them index the track and its
        // points.
        ASSERT_EQ(data.tracks.size(), 1u);
        ASSERT_EQ(data.tracks[0].points.size(), 3u);
        EXPECT_NEAR(data.tracks[0].points[0].alt, 1000.0f, 0.1f);
        // The second point is the one marked Interp: its altitude must be unknown when all is
        // false and known, at 1100 m, when it is true.
        EXPECT_EQ(IsAltitudeKnown(data.tracks[0].points[1].alt), all);
        if (all) {
            EXPECT_NEAR(data.tracks[0].points[1].alt, 1100.0f, 0.1f);
        }
    }
}

TEST_F(GpsDataExportTest, GpxVariantsChooseTracksAndRoutes) {
    struct Case {
        TGpxVariant variant;
        bool trk;
        bool rte;
        bool own;
    } cases[] = {
        {TGpxVariant::Tracks, true, false, false},
        {TGpxVariant::TracksAndRoutes, true, true, false},
        {TGpxVariant::WaypointsOnly, false, false, false},
        {TGpxVariant::Document, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        // Each variant overwrites the same file, so a remainder of the previous, longer export
        // would show up as an unexpected <trk> or <rte>.
        const std::string file = folder + "variant.gpx";
        ASSERT_TRUE(ExportGPX(route, file, file, c.variant, false).Ok());
        const std::string text = testing_support::ReadBytes(file);
        // The closing bracket keeps <trkseg> and <trkpt> from matching. <wpt carries its
        // coordinates as attributes, so it is searched without the bracket.
        EXPECT_EQ(text.find("<trk>") != std::string::npos, c.trk);
        EXPECT_EQ(text.find("<rte>") != std::string::npos, c.rte);
        EXPECT_NE(text.find("<wpt"), std::string::npos);
        EXPECT_EQ(IsOwnGPXDocument(text), c.own);
    }
}

TEST_F(GpsDataExportTest, GpxPassesTheSchemaAndGpsbabelReadsIt) {
    REQUIRE_PEER("xmllint");
    REQUIRE_PEER("gpsbabel");
    for (TGpxVariant variant : {TGpxVariant::TracksAndRoutes, TGpxVariant::Document}) {
        const std::string file = folder + "checked.gpx";
        ASSERT_TRUE(ExportGPX(route, file, file, variant, true).Ok());
        const auto schema = testing_support::RunPeer("xmllint", {"--noout", "--schema", Schema(), file});
        // A schema error does not end the test, so gpsbabel still gets to read the same file.
        EXPECT_EQ(schema.exitCode, 0) << schema.err;
        const auto babel =
            testing_support::RunPeer("gpsbabel", {"-w", "-i", "gpx", "-f", file, "-o", "csv", "-F", "-"});
        ASSERT_EQ(babel.exitCode, 0) << babel.err;
        EXPECT_NE(babel.out.find("Inside"), std::string::npos) << babel.out;
        EXPECT_NE(babel.out.find("Outside"), std::string::npos) << babel.out;
        // With -t gpsbabel handles the tracks, and unicsv writes a header line and then one line
        // per point: 1 + 3 = 4 line ends.
        const auto track =
            testing_support::RunPeer("gpsbabel", {"-t", "-i", "gpx", "-f", file, "-o", "unicsv", "-F", "-"});
        ASSERT_EQ(track.exitCode, 0) << track.err;
        EXPECT_EQ(std::count(track.out.begin(), track.out.end(), '\n'), 4)
            << track.out; // header and three points
    }
}

TEST_F(GpsDataExportTest, GpsTrackWritesItsCalibrationEvenWhenTheTrackFails) {
    const std::string eta = folder + "map.eta";
    ASSERT_TRUE(ExportGPSTrack(route, folder + "track.txt", eta, platform::TNameOrigin::Derived, false).Ok());
    EXPECT_FALSE(testing_support::ReadBytes(eta).empty());

    // A second name, so that the calibration written by the successful export above cannot satisfy
    // the last check.
    const std::string eta2 = folder + "map2.eta";
    // The track goes to a folder that was not created, while the calibration goes to one that
    // exists, so just the track fails.
    const platform::TOutcome failed =
        ExportGPSTrack(route, folder + "missing/track.txt", eta2, platform::TNameOrigin::Derived, false);
    EXPECT_FALSE(failed.Ok());
    EXPECT_FALSE(failed.Message().empty());
    EXPECT_FALSE(testing_support::ReadBytes(eta2).empty());
}

} // namespace

namespace {

// A position that is no place on the Earth (an easting typed with two zeros too
// many, a balise far off its grid) is written by no GPS format: the export says
// which point it is, instead of writing a latitude of -158738 degrees.
TEST_F(GpsDataExportTest, APointAtNoPlaceOnTheEarthIsNotWritten) {
    // One spoilt position: what labels a failure, spoil moves the point, and point is how the
    // message must name it, by its name in quotes or, without one, by its number counted from 1.
    struct Where {
        const char* what;
        std::function<void(TRoute&)> spoil;
        const char* point;
    };
    const Where wheres[] = {
        {"route", [](TRoute& r) { std::next(r.Points.begin())->Pos.x = 30030000; }, "#2"},
        {"route", [](TRoute& r) { r.Points.begin()->Pos.x = 1e12; }, "'Start'"},
        {"balise", [](TRoute& r) { r.BaliseSets[0].Points[1].Pos.y = -3e9; }, "'Outside'"},
    };
    struct Export {
        const char* name;
        std::function<platform::TOutcome(TRoute&, const std::string&)> write;
    };
    const Export exports[] = {
        {"track.txt",
         [](TRoute& r, const std::string& f) {
             return ExportGPSTrack(r, f, "", platform::TNameOrigin::Derived, true);
         }},
        {"pcx5.wpt", [](TRoute& r, const std::string& f) { return ExportPCX5(r, f, true); }},
        {"tracks.gpx",
         [](TRoute& r, const std::string& f) { return ExportGPX(r, f, f, TGpxVariant::Tracks, true); }},
        {"points.gpx",
         [](TRoute& r, const std::string& f) {
             return ExportGPX(r, f, f, TGpxVariant::WaypointsOnly, true);
         }},
        {"doc.gpx",
         [](TRoute& r, const std::string& f) { return ExportGPX(r, f, f, TGpxVariant::Document, true); }},
    };
    for (const Where& where : wheres) {
        // A fresh copy for each case keeps the spoilings from adding up and leaves the fixture's
        // route good for the export at the end.
        TRoute spoilt = route;
        where.spoil(spoilt);
        // The coordinates were changed directly, so anything a position has cached from its old
        // ones must go, or the export could work from the place before the change.
        for (auto& p : spoilt.Points)
            p.Pos.ClearCache();
        for (auto& p : spoilt.BaliseSets[0].Points)
            p.Pos.ClearCache();
        for (const Export& e : exports) {
            const std::string file = folder + e.name;
            const platform::TOutcome outcome = e.write(spoilt, file);
            EXPECT_FALSE(outcome.Ok()) << where.what << " " << e.name;
            // For the first case the message must contain "point #2 at x = ".
            EXPECT_NE(outcome.Message().find(std::string("point ") + where.point + " at x = "),
                      std::string::npos)
                << outcome.Message();
            // A refused export must leave no file behind. The names are reused for each spoilt
            // route, so a file left by an earlier round fails here too.
            EXPECT_FALSE(QFile::exists(QString::fromStdString(file))) << e.name;
        }
    }
    // The same document, every point on the Earth, is written.
    EXPECT_TRUE(ExportGPX(route, folder + "fine.gpx", folder + "fine.gpx", TGpxVariant::Document, true).Ok());
}

} // namespace
