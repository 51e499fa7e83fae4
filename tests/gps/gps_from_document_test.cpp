// The document as GPS data: track, waypoints, releves and the route's GPS routes.
#include "gps/document_bridge.h"
#include "gps_document_support.h"
#include "platform/string_false_alarms.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <future>

namespace {

// Fills a TGPSFile from a route document with BuildFromDocument and checks the tracks, waypoints
// and routes that come out. The fixture supplies an empty document on a UTM calibration; tests add
// points in order, set options on the TGPSFile and build. Options and results live in the same
// object: a second build replaces the lists of the first, while NextNumber moves on and has to be
// set again where a test wants known numbers.
class GpsFromDocumentTest : public GpsDocumentTest {};

// Keeps the order of the routes, so one comparison checks their number, names and sequence.
std::vector<std::string> RouteNames(const TGPSFile& gps) {
    std::vector<std::string> names;
    for (const TGpsRoute& r : gps.routes)
        names.push_back(r.name);
    return names;
}

TEST_F(GpsFromDocumentTest, EmptyDocumentGivesOneEmptyTrackAndReleveRoutes) {
    doc.Name = "Empty";
    TReleve releve;
    TWayPoint start = PointAt(500100, 4999900);
    releve.AddPoint(start, doc.Scaler);
    releve.AddPoint(PointAt(500300, 4999900), doc.Scaler);
    doc.AddReleve(releve);
    TGPSFile gps;
    BuildFromDocument(gps, doc);
    // Without route points the track is still made, named after the document but empty, and no
    // route of the document itself appears beside the one from the releve.
    ASSERT_EQ(gps.tracks.size(), 1u);
    EXPECT_EQ(gps.tracks[0].name, "Empty");
    EXPECT_TRUE(gps.tracks[0].points.empty());
    EXPECT_TRUE(gps.waypoints.empty());
    ASSERT_EQ(RouteNames(gps), std::vector<std::string>{"RELEVE_1"});
    ASSERT_EQ(gps.routes[0].waypoints.size(), 2u);
    EXPECT_EQ(gps.routes[0].waypoints[1].name, "R00102");
}

STRING_FALSE_ALARMS_OFF
TEST_F(GpsFromDocumentTest, SplitRoutesByLimitRepeatThePieceBoundary) {
    doc.Name = "Tour";
    for (int i = 0; i < 45; ++i)
        Add(500100 + 10 * i, 4999900, "P" + std::to_string(i + 1));
    TGPSFile gps;
    gps.MaxRoutePoints = 20;
    BuildFromDocument(gps, doc);
    // Neighbouring pieces share a point, so a new piece brings at most 19 new ones: P1 to P20, P20
    // to P39, P39 to P45. That makes 20 + 20 + 7 = 47 entries for 45 points.
    ASSERT_EQ(RouteNames(gps), (std::vector<std::string>{"Tour", "Tour-2", "Tour-3"}));
    EXPECT_EQ(gps.routes[0].waypoints.size(), 20u);
    EXPECT_EQ(gps.routes[1].waypoints.front().name, "P20");
    EXPECT_EQ(gps.routes[1].waypoints.back().name, "P39");
    EXPECT_EQ(gps.routes[2].waypoints.front().name, "P39");
    EXPECT_EQ(gps.routes[2].waypoints.back().name, "P45");
    // The limit applies to routes; the track keeps its 45 points in one piece.
    ASSERT_EQ(gps.tracks[0].points.size(), 45u);
    EXPECT_TRUE(gps.tracks[0].points[0].newSegment);

    gps.SplitRoutes = false;
    BuildFromDocument(gps, doc);
    ASSERT_EQ(RouteNames(gps), std::vector<std::string>{"Tour"});
    EXPECT_EQ(gps.routes[0].waypoints.size(), 45u);
}
STRING_FALSE_ALARMS_ON

TEST_F(GpsFromDocumentTest, LimitOfOneEndsAsALimitOfTwo) {
    doc.Name = "T";
    for (int i = 0; i < 4; ++i)
        Add(500100 + 50 * i, 4999900, "N" + std::to_string(i));
    TGPSFile gps;
    // As pieces share their boundary point, a piece of one point would never advance. The limit
    // has to act as two for the split to end.
    gps.MaxRoutePoints = 1;
    auto built = std::async(std::launch::async, [&] {
        BuildFromDocument(gps, doc);
        return gps.routes.size();
    });
    ASSERT_EQ(built.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the build does not end";
    EXPECT_EQ(built.get(), 3u); // N0-N1, N1-N2, N2-N3
    EXPECT_EQ(gps.routes[2].waypoints[0].name, "N2");
}

TEST_F(GpsFromDocumentTest, SectionsNameRoutesAndNumberUnnamedEnds) {
    doc.Name = "Walk";
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < 5; ++i)
            Add(500100 + 100 * s + 10 * i, 4999900 - 50 * s, "", i == 0);
    TGPSFile gps;
    // Three sections with two unnamed ends use six numbers, 007 to 012, which leaves 13 as the
    // next.
    gps.NextNumber = 7;
    BuildFromDocument(gps, doc);
    ASSERT_EQ(RouteNames(gps), (std::vector<std::string>{"Walk sec 1", "Walk sec 2", "Walk sec 3"}));
    // First and last of each section numbered, interior unnamed points dropped.
    ASSERT_EQ(gps.routes[0].waypoints.size(), 2u);
    EXPECT_EQ(gps.routes[0].waypoints[0].name, "007");
    EXPECT_EQ(gps.routes[0].waypoints[1].name, "008");
    EXPECT_EQ(gps.routes[2].waypoints[1].name, "012");
    EXPECT_EQ(gps.NextNumber, 13);
    EXPECT_TRUE(gps.waypoints.empty()); // numbers are not names of the document

    // Now the interior points are numbered too and stay in the route. With a limit of 3, the five
    // points of a section split into 1-3 and 3-5, hence the "-2" after the section name.
    gps.NumberAllPoints = true;
    gps.NextNumber = 1;
    gps.MaxRoutePoints = 3;
    BuildFromDocument(gps, doc);
    const std::vector<std::string> names = RouteNames(gps);
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(names[0], "Walk sec 1");
    EXPECT_EQ(names[1], "Walk sec 1-2");
    EXPECT_EQ(names[2], "Walk sec 2");
}

TEST_F(GpsFromDocumentTest, PointWithSymbolKeepsOneGeneratedNameWithinABuild) {
    doc.Name = "R";
    Add(500100, 4999900, "A");
    // No name but a symbol: this is enough to make the point a waypoint, and it needs a generated
    // name for that.
    Add(500200, 4999900).Symbol = 10;
    Add(500300, 4999900, "B");
    TGPSFile gps;
    gps.symbolSet = 1;
    BuildFromDocument(gps, doc);
    ASSERT_EQ(gps.waypoints.size(), 3u);
    const std::string generated = gps.waypoints[1].name;
    // Only the prefix is fixed; the rest depends on how many names were generated earlier in the
    // same run.
    EXPECT_TRUE(generated.starts_with("99Z")) << generated;
    EXPECT_EQ(gps.waypoints[1].symbol, 10);
    ASSERT_EQ(gps.routes.size(), 1u);
    ASSERT_EQ(gps.routes[0].waypoints.size(), 3u);
    // The route must use the name given in the waypoint list; a second generated one would refer
    // to a waypoint that is not there.
    EXPECT_EQ(gps.routes[0].waypoints[1].name, generated);

    // A later build takes a new name: the counter runs for the whole program.
    TGPSFile again;
    BuildFromDocument(again, doc);
    EXPECT_NE(again.waypoints[1].name, generated);
}

TEST_F(GpsFromDocumentTest, LoopGivesOneWaypointListedTwice) {
    doc.Name = "Loop";
    Add(500100, 4999900, "Home");
    Add(500200, 4999900, "Far");
    Add(500100, 4999900, "Home");
    TGPSFile gps;
    BuildFromDocument(gps, doc);
    // Both ends have the same name and place, so they share one waypoint, while the route still
    // lists all three passages.
    EXPECT_EQ(gps.waypoints.size(), 2u);
    ASSERT_EQ(gps.routes[0].waypoints.size(), 3u);
    EXPECT_EQ(gps.routes[0].waypoints[2].name, "Home");
}

TEST_F(GpsFromDocumentTest, BalisesOfHiddenSetsOrOffTheMapStayOut) {
    TWayPoint b = PointAt(500400, 4999600);
    b.Name = "Spring";
    doc.BaliseSets[0].AddPoint(b, doc.Scaler);
    TBaliseSet hidden;
    hidden.Visible = false;
    // The hidden balise has the same place as the visible one, so nothing but the visibility of
    // its set tells them apart.
    b.Name = "Hidden";
    hidden.AddPoint(b, doc.Scaler);
    doc.BaliseSets.push_back(hidden);
    TPixelPos screen;
    // The pixel column of the balise decides how wide the picture may be: five pixels less leaves
    // it outside.
    doc.Scaler.MapToScreen(doc.BaliseSets[0].Points[0].Pos, screen);
    // A picture that ends short of the balise.
    *doc.Scaler.picture = QImage(std::max(1, static_cast<int>(screen.x) - 5), 10, QImage::Format_RGB32);
    TGPSFile gps;
    BuildFromDocument(gps, doc);
    EXPECT_TRUE(gps.waypoints.empty());
    // Lifts the picture limit alone. One waypoint, not two, shows that a hidden set stays out even
    // so.
    gps.OnlyInMap = false;
    BuildFromDocument(gps, doc);
    ASSERT_EQ(gps.waypoints.size(), 1u);
    EXPECT_EQ(gps.waypoints[0].name, "Spring");
}

TEST_F(GpsFromDocumentTest, AltitudesAndNamesFollowTheOptions) {
    TWayPoint& p = Add(500100, 4999900, "Col de l'Iséran");
    // Marks the altitude as interpolated. It is then exported as unknown unless AllAltitudes is
    // set.
    p.Interp = true;
    p.Altitude = 2770.0f;
    TGPSFile gps;
    BuildFromDocument(gps, doc);
    EXPECT_FALSE(IsAltitudeKnown(gps.tracks[0].points[0].alt));
    EXPECT_EQ(gps.waypoints[0].name, "Col de l'Iséran");
    gps.AllAltitudes = true;
    gps.GPSNames = true;
    BuildFromDocument(gps, doc);
    EXPECT_FLOAT_EQ(gps.tracks[0].points[0].alt, 2770.0f);
    EXPECT_FLOAT_EQ(gps.waypoints[0].position.alt, 2770.0f);
    // GPSNames gives a name without blanks and fills the comment, which the test requires not to
    // be empty.
    EXPECT_EQ(gps.waypoints[0].name.find(' '), std::string::npos) << gps.waypoints[0].name;
    EXPECT_FALSE(gps.waypoints[0].comment.empty());
}

} // namespace
