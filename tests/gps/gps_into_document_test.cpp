// GPS data into the document: tracks, embedding, balises, routes and releves.
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "geographic_frame.h"
#include "gps/document_bridge.h"
#include "gps/files/gps_dates.h"
#include "gps_document_support.h"
#include "gps_zone_dates.h"

#include <gtest/gtest.h>

namespace {

// Brings GPS data into a route document and checks what becomes route point, balise or releve. The
// fixture starts from an empty document on a UTM calibration, and its builders turn map metres
// into GPS points, so expected positions can be written in metres. ImportIntoDocument takes a
// track by its place in the list, RouteIntoDocument does the same for routes, and RoutesToReleves
// converts them all. Points pass through a date filter and a minimum distance; waypoints can then
// be embedded in the track, and those that do not fit become balises.
class GpsIntoDocumentTest : public GpsDocumentTest {
protected:
    // The points come without altitude or date; tests that need them set them afterwards.
    TGPSTrack Track(const std::string& name, std::initializer_list<std::pair<double, double>> points) {
        TGPSTrack t;
        t.name = name;
        for (const auto& [x, y] : points)
            t.points.push_back(At(x, y));
        return t;
    }
    std::vector<double> Xs() {
        std::vector<double> xs;
        for (const TWayPoint& p : doc.Points)
            xs.push_back(std::round(p.Pos.x));
        // Positions have gone from metres to semicircles and back, which is not exact, so they are
        // rounded before being compared.
        return xs;
    }
};

TEST_F(GpsIntoDocumentTest, TracksConcatenatedForwardsAndBackwards) {
    TGPSFile gps;
    gps.tracks = {Track("A", {{500100, 4999900}}), Track("", {{500200, 4999900}}),
                  Track("C", {{500300, 4999900}})};
    // After the n tracks come two more entries, at index n for all tracks in order and n + 1 for
    // the reverse. With three tracks these are the 3 and 4 passed below.
    EXPECT_EQ(TrackListEntries(gps), (std::vector<std::string>{"A", LoadStr(strid::Untitled), "C",
                                                               "Concat. 1 to 3", "Concat. 3 to 1"}));
    ImportIntoDocument(gps, doc, 3, false, false, false, 0.0, nullptr);
    EXPECT_EQ(doc.Name, "A + log 1 + C");
    EXPECT_EQ(Xs(), (std::vector<double>{500100, 500200, 500300}));
    ImportIntoDocument(gps, doc, 4, false, false, false, 0.0, nullptr);
    EXPECT_EQ(doc.Name, "C + log 1 + A");
    EXPECT_EQ(Xs(), (std::vector<double>{500300, 500200, 500100}));
    // Cumulating appends, the new track opening a section.
    ImportIntoDocument(gps, doc, 0, false, false, true, 0.0, nullptr);
    // The three points of the previous import remain and one is added. Without cumulating, the
    // second import above replaced the first.
    ASSERT_EQ(doc.Points.size(), 4u);
    EXPECT_TRUE(doc.Points.back().SectionStart);
    EXPECT_EQ(doc.Current, doc.Points.begin());
}

TEST_F(GpsIntoDocumentTest, MinimumDistanceAndDateFilter) {
    TGPSFile gps;
    // Steps of 0, 0.3 and 9.7 m. A minimum of 0 still drops the exact repeat and leaves 3 points;
    // 0.5 also drops the one at 0.3 m and leaves 2.
    gps.tracks = {Track("T", {{500100, 4999900}, {500100, 4999900}, {500100.3, 4999900}, {500110, 4999900}})};
    ImportIntoDocument(gps, doc, 0, false, false, false, 0.0, nullptr);
    EXPECT_EQ(doc.Points.size(), 3u);
    ImportIntoDocument(gps, doc, 0, false, false, false, 0.5, nullptr);
    EXPECT_EQ(doc.Points.size(), 2u);
    gps.tracks[0].points[3].date = EncodeDateTime(2024, 5, 1, 10);
    const double from = EncodeDateTime(2024, 5, 1);
    // The start date is passed by pointer, and null means no filter. Only the last point has a
    // date, 10:00 on the day that starts the filter.
    ImportIntoDocument(gps, doc, 0, false, false, false, 0.0, &from);
    ASSERT_EQ(doc.Points.size(), 1u); // undated points go
    EXPECT_NEAR(doc.Points.front().Pos.x, 500110, 0.01);
}

// One fix logged as two sentences (GPRMC without altitude, GPGGA with it) gives
// two points at one place: the point kept takes what it lacks from the dropped
// one, whichever comes first, and keeps what it has.
TEST_F(GpsIntoDocumentTest, PointKeptAtAPlaceTakesTheAltitudeAndTimeOfTheOneDropped) {
    const double t0 = EncodeDateTime(2013, 7, 14, 11, 30);
    TSemicircle bare = At(500100, 4999900);
    TSemicircle full = bare;
    full.alt = 1850.5f;
    full.date = t0;
    TSemicircle dated = bare;
    dated.date = t0;
    TSemicircle other = full;
    other.alt = 1000.0f;
    // A day later and at another altitude, so any value taken over from the dropped point would
    // show.
    other.date = t0 + 1.0;
    const struct {
        const char* what;
        std::vector<TSemicircle> points;
        double minDistance;
        // Interp set means that no altitude is known; the point then holds 0 metres, which is not
        // a measured value.
        bool interp;
        float metres;
        double date;
    } cases[] = {
        {"without altitude or time first", {bare, full}, 0.0, false, 1850.5f, t0},
        {"with both first", {full, bare}, 0.0, false, 1850.5f, t0},
        {"with time only first", {dated, full}, 0.0, false, 1850.5f, t0},
        {"both complete: the first stays whole", {full, other}, 0.0, false, 1850.5f, t0},
        {"within the minimum distance", {bare, full}, 0.5, false, 1850.5f, t0},
        {"neither has any", {bare, bare}, 0.0, true, 0.0f, 0.0},
    };
    for (const auto& c : cases) {
        TGPSFile gps;
        gps.tracks.emplace_back().points = c.points;
        // One semicircle is 180 / 2^31 degrees, under a centimetre. The places are no longer
        // equal, so it is the minimum distance that drops the second point.
        if (c.minDistance > 0) gps.tracks[0].points[1].lon += 1; // a fraction of a metre away
        ImportIntoDocument(gps, doc, 0, false, false, false, c.minDistance, nullptr);
        ASSERT_EQ(doc.Points.size(), 1u) << c.what;
        const TWayPoint& p = doc.Points.front();
        EXPECT_EQ(p.Interp, c.interp) << c.what;
        EXPECT_NEAR(float(p.Altitude), c.metres, 0.01) << c.what;
        EXPECT_DOUBLE_EQ(p.Date, c.date) << c.what;
    }
}

// A waypoint merged into a route point gives it its name, place, altitude and
// time; what the waypoint does not know, the route point keeps.
TEST_F(GpsIntoDocumentTest, EmbeddedWaypointWithoutAltitudeLeavesThePointsOwn) {
    const double t0 = EncodeDateTime(2013, 7, 14, 11, 30);
    TGPSFile gps;
    gps.tracks.emplace_back().points = {At(500000, 5000000), At(501000, 5000000)};
    for (TSemicircle& p : gps.tracks[0].points) {
        p.alt = 1200.0f;
        p.date = t0;
    }
    // Bridge lies 10 m from the first point and Hut 5 m from the second, so both merge. Only Hut
    // is given an altitude and a time below; Bridge has to leave 1200 m and t0 as they are.
    gps.waypoints = {Waypoint("Bridge", 500010, 5000000), Waypoint("Hut", 501000, 5000005)};
    gps.waypoints[1].position.alt = 1300.0f;
    gps.waypoints[1].position.date = t0 + 0.5;
    ImportIntoDocument(gps, doc, 0, true, false, false, 0.0, nullptr);
    ASSERT_EQ(doc.Points.size(), 2u);
    const TWayPoint& bridge = doc.Points.front();
    EXPECT_EQ(bridge.Name, "Bridge");
    EXPECT_NEAR(bridge.Pos.x, 500010, 0.01);
    // An unknown altitude in the waypoint must not turn the measured one of the point into an
    // interpolated one.
    EXPECT_FALSE(bridge.Interp);
    EXPECT_NEAR(float(bridge.Altitude), 1200.0f, 0.01);
    EXPECT_DOUBLE_EQ(bridge.Date, t0);
    const TWayPoint& hut = doc.Points.back();
    EXPECT_EQ(hut.Name, "Hut");
    EXPECT_NEAR(float(hut.Altitude), 1300.0f, 0.01);
    EXPECT_DOUBLE_EQ(hut.Date, t0 + 0.5);
}

TEST_F(GpsIntoDocumentTest, AFirstPointAtTheGridOriginIsKept) {
    // The minimum distance is measured from the previous point kept; the first has none.
    TGPSFile gps;
    // A previous position that merely starts at (0, 0) would make the first point look like a
    // repeat. It is kept, the second is dropped as a true repeat, and the third is 100 m away.
    gps.tracks = {Track("T", {{0, 0}, {0, 0}, {100, 0}})};
    ImportIntoDocument(gps, doc, 0, false, false, false, 0.5, nullptr);
    ASSERT_EQ(Xs().size(), 2u);
    EXPECT_NEAR(Xs()[0], 0.0, 0.01);
    EXPECT_NEAR(Xs()[1], 100.0, 0.01);
}

TEST_F(GpsIntoDocumentTest, WaypointsEmbeddedNearPointsAndSegmentsElseBalises) {
    TGPSFile gps;
    gps.tracks = {Track("T", {{500000, 5000000}, {501000, 5000000}})};
    // Bridge is 10 m from an end and merges with it. Middle is 500 m from both ends but 10 m from
    // the line, so it becomes a new point between them. Hut, 100 m off, becomes a balise. 99Z004
    // merges with the last point, 8 m away.
    gps.waypoints = {Waypoint("Bridge", 500010, 5000000), Waypoint("Middle", 500500, 5000010),
                     Waypoint("Hut", 500500, 5000100), Waypoint("99Z004", 501000, 5000008)};
    gps.waypoints[0].comment = "Bridge";
    ImportIntoDocument(gps, doc, 0, true, false, false, 0.0, nullptr);
    ASSERT_EQ(doc.Points.size(), 3u);
    auto it = doc.Points.begin();
    EXPECT_EQ(it->Name, "Bridge");
    EXPECT_NEAR(it->Pos.x, 500010, 0.01);
    EXPECT_TRUE(it->Notes.empty()); // the comment only repeated the name
    // Merging must not lose the section start of the point.
    EXPECT_TRUE(it->SectionStart);
    ++it;
    EXPECT_EQ(it->Name, "Middle");
    ++it;
    EXPECT_TRUE(it->Name.empty()); // a generated name is not kept
    ASSERT_EQ(doc.BaliseSets[0].Points.size(), 1u);
    EXPECT_EQ(doc.BaliseSets[0].Points[0].Name, "Hut");
}

TEST_F(GpsIntoDocumentTest, EmbeddingToleranceIsInMetresOnAGeographicCalibration) {
    // Map units are degrees here. Away is just 0.01 units from the line, so a tolerance in metres
    // compared with raw map units would wrongly take it in.
    MakeGeographicFrame(doc.Scaler, 2.0, 45.0);
    auto geo = [](double lat, double lon) {
        TSemicircle p{DegreesToSemicircles(lat), DegreesToSemicircles(lon), 0.0, UnknownAltitude, false};
        return p;
    };
    TGPSFile gps;
    gps.tracks = {TGPSTrack{{geo(45.0, 2.0), geo(45.0, 2.1)}, "T"}};
    TGPSWayPoint nearby;
    nearby.name = "Near";
    nearby.position = geo(45.00005, 2.05); // about 6 m north of the segment
    TGPSWayPoint away;
    away.name = "Away";
    away.position = geo(45.01, 2.05); // about 1.1 km north
    gps.waypoints = {nearby, away};
    ImportIntoDocument(gps, doc, 0, true, false, false, 0.0, nullptr);
    ASSERT_TRUE(doc.Points.front().Pos.IsGeographic());
    // The two track points and Near, inserted between them.
    ASSERT_EQ(doc.Points.size(), 3u);
    EXPECT_EQ(std::next(doc.Points.begin())->Name, "Near");
    ASSERT_EQ(doc.BaliseSets[0].Points.size(), 1u);
    EXPECT_EQ(doc.BaliseSets[0].Points[0].Name, "Away");
}

struct CommentCase {
    const char* comment;
    bool dated;
    // Empty when the comment was understood as a date, otherwise the comment unchanged.
    const char* notesAfter;
};

// Joins the document fixture with the parameter, so the test body can use Waypoint as well as
// GetParam.
class CommentDates : public GpsIntoDocumentTest, public ::testing::WithParamInterface<CommentCase> {};

TEST_P(CommentDates, OnlyADateReplacesTheComment) {
    TGPSWayPoint w = Waypoint("Shop", 500100, 4999900);
    w.comment = GetParam().comment;
    TWayPoint point;
    GPSWayPointToWayPoint(w, point, 1);
    // A Date of 0.0 means that the point has no date.
    EXPECT_EQ(point.Date != 0.0, GetParam().dated);
    EXPECT_EQ(point.Notes, GetParam().notesAfter);
    if (GetParam().dated) // the receiver's comment gives UTC, the point holds local time
        EXPECT_NEAR(point.Date, gps_test::LocalDateOfUtc(2005, 3, 12, 14, 33, 22), 0.5 / 86400.0);
}

// The second case contains times but no date. The third has the exact form of a date and is still
// kept as text, with the point left undated.
INSTANTIATE_TEST_SUITE_P(Comments, CommentDates,
                         ::testing::Values(CommentCase{"12-MAR-05 14:33:22", true, ""},
                                           CommentCase{"open 8:00-18:00", false, "open 8:00-18:00"},
                                           CommentCase{"31-DEC-89 00:00:00", false, "31-DEC-89 00:00:00"},
                                           CommentCase{"plain words", false, "plain words"}));

TEST_F(GpsIntoDocumentTest, RouteBecomesTheRouteAndItsWaypointsLeaveTheBalises) {
    TGPSFile gps;
    // "START" differs from the "start" of the route only in case; names are matched without regard
    // to it, so this waypoint is not repeated as a balise.
    gps.waypoints = {Waypoint("START", 500100, 4999900), Waypoint("Lake", 500500, 4999500)};
    TGpsRoute r;
    r.name = "Crossing";
    r.comment = "by the pass";
    r.waypoints = {Waypoint("start", 500100, 4999900), Waypoint("End", 500300, 4999900)};
    gps.routes = {r};
    EXPECT_EQ(RouteListEntries(gps), std::vector<std::string>{"Crossing"});
    RouteIntoDocument(gps, doc, 0);
    EXPECT_EQ(doc.Name, "Crossing");
    EXPECT_EQ(doc.Notes, "by the pass");
    ASSERT_EQ(doc.Points.size(), 2u);
    EXPECT_TRUE(doc.Points.front().SectionStart);
    ASSERT_EQ(doc.BaliseSets.size(), 1u);
    ASSERT_EQ(doc.BaliseSets[0].Points.size(), 1u);
    EXPECT_EQ(doc.BaliseSets[0].Points[0].Name, "Lake");
    // The largest unsigned value selects no route: the points are cleared and both waypoints
    // become balises. The count of 2 also shows that the balises of the previous call were
    // replaced, as Lake would otherwise be there twice.
    RouteIntoDocument(gps, doc, static_cast<unsigned>(-1));
    EXPECT_TRUE(doc.Points.empty());
    EXPECT_EQ(doc.BaliseSets[0].Points.size(), 2u);
}

TEST_F(GpsIntoDocumentTest, RoutesBecomeRelevesAndEmptyRoutesAreSkipped) {
    TGPSFile gps;
    TGpsRoute empty;
    empty.name = "Nothing";
    TGpsRoute r;
    r.name = "Tower";
    r.waypoints = {Waypoint("From", 500100, 4999900), Waypoint("To", 500100, 5000900)};
    r.waypoints[0].position.date = EncodeDateTime(2023, 7, 14, 9);
    gps.routes = {empty, r};
    RoutesToReleves(gps, doc);
    // The route without waypoints leaves no releve. The other gives its name as the comment, and
    // its first waypoint gives label and date.
    ASSERT_EQ(doc.Releves.size(), 1u);
    EXPECT_EQ(doc.Releves[0].GetComment(), "Tower");
    EXPECT_EQ(doc.Releves[0].GetLabel(), "From");
    EXPECT_DOUBLE_EQ(doc.Releves[0].GetDate(), EncodeDateTime(2023, 7, 14, 9));
    double bearing = 0;
    double distance = 0;
    doc.Releves[0].GetAzimuthDistance(bearing, distance, doc.Scaler);
    // The two points differ by 1000 m in northing alone.
    EXPECT_NEAR(distance, 1000.0, 1.0);
}

TEST_F(GpsIntoDocumentTest, UncalibratedMapGetsAnOriginNorthWestOfTheData) {
    // Undoes the calibration made by SetUp, so the import has to derive one from the data.
    doc.Scaler.Reset();
    ASSERT_FALSE(doc.Scaler.IsCalibrated());
    TGPSFile gps;
    TSemicircle a;
    LatLonToSemicircle(a, 45.2, 6.3, DatumWGS84);
    TSemicircle b;
    LatLonToSemicircle(b, 45.1, 6.4, DatumWGS84);
    gps.tracks = {TGPSTrack{{a, b}, "T"}};
    ImportIntoDocument(gps, doc, 0, false, false, false, 0.0, nullptr);
    // Zones are 6 degrees wide and zone 32 runs from 6 to 12 E, which holds both 6.3 and 6.4.
    EXPECT_EQ(doc.Scaler.zone, 32);
    EXPECT_FALSE(doc.Scaler.southern);
    // The origin falls on whole kilometres of the grid.
    EXPECT_EQ(std::fmod(doc.Scaler.origin.x, 1000.0), 0.0);
    EXPECT_EQ(std::fmod(doc.Scaler.origin.y, 1000.0), 0.0);
    // The first point is both the westernmost and the northernmost, so comparing the origin with
    // it covers the second point too.
    EXPECT_LT(doc.Scaler.origin.x, doc.Points.front().Pos.x);
    EXPECT_GT(doc.Scaler.origin.y, doc.Points.front().Pos.y);
}

} // namespace
