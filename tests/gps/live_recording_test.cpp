// The recording rules of the live position as a table: when automatic recording
// takes the latest position and the corner before it, near duplicates, and the
// UTM frame an empty document gets on its first recorded point.
#include "../route/route_test_support.h"
#include "calibration/scaler.h"
#include "geodesy/datums.h"
#include "geodesy/utm.h"
#include "gps/live_recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using liveRecording::Decide;
using liveRecording::TDecision;
using liveRecording::TRules;

constexpr double kX = 500000.0;
constexpr double kY = 5000000.0;

TWayPoint At(double dx, double dy, bool interp = false, float altitude = 100.0f) {
    TWayPoint p = PointAt(kX + dx, kY + dy, altitude);
    p.Interp = interp;
    return p;
}

TRules Rules(bool distance, double metres, bool angle, double degrees) {
    return TRules{distance, metres, angle, degrees * std::numbers::pi / 180.0};
}

struct RuleCase {
    const char* name;
    TWayPoint last, previous, latest;
    TRules rules;
    TDecision expected;
};

class LiveRecordingRules : public RouteTest {};

TEST_F(LiveRecordingRules, DecideAsTheTableSays) {
    const TRules both = Rules(true, 150.0, true, 10.0);
    const RuleCase cases[] = {
        // Walking straight north: nothing until the 3D distance passes 150 m.
        {"straight, 149 m", At(0, 0), At(0, 140), At(0, 149), both, {false, false}},
        {"straight, 151 m", At(0, 0), At(0, 140), At(0, 151), both, {false, true}},
        {"straight, 3D distance with the climb",
         At(0, 0, false, 0.0f),
         At(0, 140, false, 50.0f),
         At(0, 145, false, 60.0f),
         both,
         {false, true}},
        // A 90 degree turn: legs of 30 m then 20 m keep the corner out (last leg not above 25 m)...
        {"turn, legs 30 then 20", At(0, 0), At(0, 30), At(20, 30), both, {false, true}},
        // ...legs of 20 m then 30 m record the corner first.
        {"turn, legs 20 then 30", At(0, 0), At(0, 20), At(30, 20), both, {true, true}},
        {"turn of 5 degrees under a 10 degree rule",
         At(0, 0),
         At(0, 30),
         At(30 * std::sin(5.0 * std::numbers::pi / 180.0),
            30 + 30 * std::cos(5.0 * std::numbers::pi / 180.0)),
         both,
         {false, false}},
        {"turn with the angle rule off",
         At(0, 0),
         At(0, 20),
         At(30, 20),
         Rules(true, 150.0, false, 10.0),
         {false, false}},
        // Standing still: legs under 1 m switch the angle rule off.
        {"standing still", At(0, 0), At(0.3, 0.2), At(-0.2, 0.5), both, {false, false}},
        {"standing still after walking", At(0, 0), At(0, 40), At(0.5, 40.2), both, {false, false}},
        // The first position with an altitude after positions without one.
        {"altitude arriving", At(0, 0, true), At(0, 0.2, true), At(0, 0.4, false), both, {false, true}},
        {"still no altitude", At(0, 0, true), At(0, 0.2, true), At(0, 0.4, true), both, {false, false}},
        // Both rules off: every position.
        {"no rule", At(0, 0), At(0, 0.2), At(0, 0.4), Rules(false, 150.0, false, 10.0), {false, true}},
        // A threshold text that reads 0: any move records.
        {"zero distance", At(0, 0), At(0, 1), At(0, 2), Rules(true, 0.0, false, 0.0), {false, true}},
    };
    for (const RuleCase& c : cases) {
        const TDecision d = Decide(c.last, c.previous, c.latest, c.rules);
        EXPECT_EQ(d.corner, c.expected.corner) << c.name;
        EXPECT_EQ(d.latest, c.expected.latest) << c.name;
    }
}

TEST_F(LiveRecordingRules, RulesReadTheWindowTexts) {
    TRules r = liveRecording::RulesFromTexts(true, "150", true, "10");
    EXPECT_DOUBLE_EQ(r.distanceMetres, 150.0);
    EXPECT_NEAR(r.angleRadians, 10.0 * std::numbers::pi / 180.0, 1e-12);
    GetOptions().Feet = true;
    r = liveRecording::RulesFromTexts(true, "100", false, "abc");
    EXPECT_NEAR(r.distanceMetres, 30.48, 1e-9);
    EXPECT_DOUBLE_EQ(r.angleRadians, 0.0);
    EXPECT_FALSE(r.angleRule);
    for (const char* text : {"nan", "inf", "-inf", "1e999"}) {
        r = liveRecording::RulesFromTexts(true, text, true, text);
        EXPECT_DOUBLE_EQ(r.distanceMetres, 0.0) << text;
        EXPECT_DOUBLE_EQ(r.angleRadians, 0.0) << text;
    }
}

TEST_F(LiveRecordingRules, NearDuplicates) {
    struct {
        const char* name;
        TWayPoint last, point;
        bool duplicate;
    } const cases[] = {
        {"same place", At(0, 0), At(0.5, 0.5), true},
        {"moved", At(0, 0), At(1.0, 0.5), false},
        {"altitude arrives at the same place", At(0, 0, true), At(0.2, 0, false), false},
        {"altitude lost at the same place", At(0, 0, false), At(0.2, 0, true), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(liveRecording::IsNearDuplicate(c.last, c.point), c.duplicate) << c.name;
}

TEST_F(LiveRecordingRules, UtmFrameAtWholeKilometresBelowThePoint) {
    struct {
        double lat, lon;
    } const places[] = {{45.1234567, 5.7654321}, {-33.8568, 151.2153}, {64.1466, -21.9426}};
    for (const auto& place : places) {
        TScaler scaler;
        scaler.Reset();
        scaler.origin.gridType = GridLatLon; // an empty document in degrees becomes UTM too
        scaler.datum = DatumWGS84;
        TSemicircle point{};
        LatLonToSemicircle(point, place.lat, place.lon, DatumWGS84);
        liveRecording::PlaceUtmFrame(scaler, point);
        double easting = 0, northing = 0;
        std::int16_t zone = 0;
        bool southern = false;
        SemicircleToUTM(point, easting, northing, zone, southern, DatumWGS84);
        EXPECT_EQ(scaler.origin.gridType, GridUTM);
        EXPECT_EQ(scaler.zone, zone);
        EXPECT_EQ(scaler.southern, place.lat < 0);
        EXPECT_EQ(std::fmod(scaler.origin.x, 1000.0), 0.0);
        EXPECT_EQ(std::fmod(scaler.origin.y, 1000.0), 0.0);
        EXPECT_GE(easting - scaler.origin.x, 0.0);
        EXPECT_LT(easting - scaler.origin.x, 1000.0);
        EXPECT_GE(northing - scaler.origin.y, 0.0);
        EXPECT_LT(northing - scaler.origin.y, 1000.0);
        EXPECT_TRUE(scaler.IsCalibrated());
        // The point now has a place on the frame.
        TPos pos;
        pos.SetSemicircle(point, scaler);
        EXPECT_NEAR(pos.x, easting, 0.01);
        EXPECT_NEAR(pos.y, northing, 0.01);
    }
}

} // namespace
