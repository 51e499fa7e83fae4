// The receiver interface and the simulator: creation by model, callbacks and
// their process-wide copies, cancelling, and what the simulator stores and replays.
#include "foundation/options.h"
#include "geodesy/datums.h"
#include "geodesy/utm.h"
#include "gps/gps_simulator.h"
#include "gps/mgn_message.h"
#include "gps/receiver_shared.h"
#include "recording_ui.h"

#include "gps_link_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using gps_link_test::Point;

// Keeps what a receiver reports, by kind. The callbacks hold this object's address, so it must
// outlive the receiver: the tests declare it first, which destroys it last.
struct Recorder {
    std::vector<std::string> items, errors, texts;
    std::vector<int> progress;
    void Attach(TGPS& gps) {
        gps.SetEvents(
            {}, {}, [this](const std::string& t) { texts.push_back(t); },
            [this](const std::string& t) { errors.push_back(t); }, [this](int p) { progress.push_back(p); },
            [this](const std::string& t) { items.push_back(t); });
    }
};

class Simulator : public ::testing::Test {
protected:
    // The store and the cancel flag are shared by the whole process, so without this reset a test
    // would see what an earlier one left behind.
    void SetUp() override {
        TGPSSimulator::Store() = {};
        GPSCancel = false;
    }
    // The installed clock points into this fixture, which is destroyed after each test, so it must
    // not stay behind.
    void TearDown() override { TGPSSimulator::Clock() = nullptr; }
    // The simulator's clock: from 2026-12-15 23:58:35, `step` seconds further each time it is read.
    void StepClock(double step) {
        // Dates count in days with the time as a fraction: 23:58:35 is 86315 s, or 86315 / 86400
        // of a day, 85 s before midnight.
        now = 46371.0 + (23 * 3600 + 58 * 60 + 35) / 86400.0;
        TGPSSimulator::Clock() = [this, step] {
            // The old value is returned before the step is added, so the first reading is exactly
            // the start time.
            const double t = now;
            now += step / 86400.0;
            return t;
        };
    }
    double now = 0.0;
};

TEST(Receiver, CreatedByModel) {
    EXPECT_NE(dynamic_cast<TGPSSimulator*>(TGPS::Create(2).get()), nullptr);
    EXPECT_NE(dynamic_cast<TGPSSimulator*>(TGPS::Create(255).get()), nullptr);
    std::unique_ptr<TGPS> magellan = TGPS::Create(1);
    EXPECT_TRUE(magellan->IsNMEA());
    EXPECT_EQ(magellan->port->GetName(), "COM1");
    EXPECT_EQ(TGPS::Create(0), nullptr); // until a Garmin receiver is installed
    // The factory is process-wide too. A simulator stands in for the Garmin receiver here, and the
    // null factory afterwards takes it out again for later tests.
    TGPS::SetGarminFactory([] { return std::make_unique<TGPSSimulator>(); });
    EXPECT_NE(TGPS::Create(0), nullptr);
    TGPS::SetGarminFactory(nullptr);
}

TEST(Receiver, TextsOfPointsAndErrors) {
    EXPECT_EQ(TGPS::AltitudeText(UnknownAltitude), "");
    EXPECT_EQ(TGPS::AltitudeText(12.34f), ", z = 12.3 m");
    EXPECT_TRUE(TGPS::HasGeneratedName("99Z001"));
    EXPECT_TRUE(TGPS::HasGeneratedName("99z5"));
    EXPECT_FALSE(TGPS::HasGeneratedName("A99Z"));
    EXPECT_FALSE(TGPS::HasGeneratedName(""));
    TSemicircle p = Point(45, 6, 100.0f);
    p.newSegment = true;
    const std::string text = TGPS::PointText(p);
    EXPECT_EQ(text.rfind("lat = ", 0), 0u);
    EXPECT_NE(text.find(", lon = "), std::string::npos);
    // The last 16 characters are exactly ", z = 100.0 m, N", which pins the altitude to one
    // decimal and the mark to the very end.
    EXPECT_EQ(text.substr(text.size() - 16), ", z = 100.0 m, N");
    TGPSWayPoint w;
    w.name = "HOME";
    w.position = p;
    EXPECT_EQ(TGPS::WayPointText(w), "HOME " + text);
}

TEST(Receiver, ErrorsGoToTheGpsLinkMessageWithoutEvents) {
    testing_support::ScopedRecordingUi ui;
    std::unique_ptr<TGPS> gps = TGPS::Create(1);
    // Taking the port away makes getLog fail at once. No events are set, so the error must reach
    // both the recorded message and the returned outcome.
    gps->port = nullptr;
    std::vector<TGPSTrack> tracks;
    const platform::TOutcome outcome = gps->getLog(tracks);
    ASSERT_FALSE(outcome.Ok());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].caption, "GPS link");
    EXPECT_EQ(ui->messages[0].text, "Port not open");
    EXPECT_EQ(outcome.Message(), "Port not open");
}

// Follows the process-wide callbacks through a partial SetEvents, a receiver without a port, a
// newer receiver and the end of both. The two vectors are declared outside the block because the
// callbacks refer to them.
TEST(Receiver, EventsKeepTheirBindingWhenNotGivenAndCopiesDieWithTheReceiver) {
    std::vector<std::string> first, second;
    {
        std::unique_ptr<TGPS> gps = TGPS::Create(2);
        gps->SetEvents(
            {}, {}, [&](const std::string& t) { first.push_back(t); }, {}, {},
            [&](const std::string& t) { first.push_back("item " + t); });
        int sent = 0;
        gps->SetEvents([&](std::uint8_t) { ++sent; }, {}, {}, {}, {}, {}); // the others stay
        GPSStatusText("a");
        GPSStatusItem("b");
        // The second SetEvents gave only the send callback, so the status callbacks from the first
        // call must still answer here.
        EXPECT_EQ(first, (std::vector<std::string>{"a", "item b"}));
        EXPECT_TRUE(gps->port->OnSend != nullptr);
        gps->port->OnSend = nullptr;
        gps->port = nullptr;
        gps->SetEvents([&](std::uint8_t) { ++sent; }, {}, {}, {}, {},
                       {});           // no port: nothing installed, no failure
        auto other = TGPS::Create(2); // the latest receiver's defaults do nothing
        GPSStatusText("c");
        // Still two entries: making the second receiver replaced the process-wide callbacks, so
        // "c" did not reach the first receiver although it is still alive.
        EXPECT_EQ(first.size(), 2u);
        other->SetEvents({}, {}, [&](const std::string& t) { second.push_back(t); }, {}, {}, {});
    }
    // Both receivers are gone: their callbacks are no longer called.
    GPSStatusText("d");
    GPSStatusItem("e");
    EXPECT_EQ(first.size(), 2u);
    // The second receiver's callback was bound just before the block ended, so an entry here would
    // mean that it outlived its receiver.
    EXPECT_TRUE(second.empty());
}

// A cancel request waits as a flag until CheckCancel throws for it. The test takes it once that
// way and once lets the making of a receiver discard it.
TEST(Receiver, CancelTakesEffectAtTheNextPollUnlessAReceiverIsMade) {
    std::unique_ptr<TGPS> gps = TGPS::Create(2);
    gps->Cancel();
    try {
        TGPS::CheckCancel();
        // Reached only if nothing was thrown, which would otherwise pass unnoticed.
        ADD_FAILURE() << "no cancel";
    } catch (const TGPSMessage::EGPSMessageError& e) {
        EXPECT_EQ(e.code, 14);
        EXPECT_EQ(e.GetMessage(), "User cancel");
    }
    EXPECT_NO_THROW(TGPS::CheckCancel()); // consumed
    gps->Cancel();
    auto fresh = TGPS::Create(2);
    EXPECT_NO_THROW(TGPS::CheckCancel());
}

TEST_F(Simulator, StoresWhatItIsSent) {
    Recorder rec;
    auto gps = TGPS::Create(2);
    rec.Attach(*gps);
    // Starts with one track in the list so that the empty result shows that reading replaces the
    // caller's list, even when the simulator has nothing to give.
    std::vector<TGPSTrack> read{TGPSTrack{}};
    EXPECT_TRUE(gps->getLog(read).Ok());
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(rec.items, (std::vector<std::string>{"", "No track data"}));
    TGPSTrack t{{Point(45, 6), Point(45.001, 6)}, "T"};
    gps->WriteTrack({t});
    gps->WriteTrack({t});
    EXPECT_TRUE(gps->getLog(read).Ok());
    EXPECT_EQ(read.size(), 2u); // a track transfer appends
    EXPECT_EQ(rec.items.back(), "Ok.");
    EXPECT_EQ(rec.progress.back(), 101);
    TGPSWayPoint a, b;
    a.name = "A";
    b.name = "B";
    gps->SendWaypoints({a, b});
    gps->SendWaypoints({b});
    // Three old entries against one stored waypoint: a read that appended or merely overwrote the
    // front would not leave a size of 1.
    std::vector<TGPSWayPoint> waypoints{a, a, a};
    EXPECT_TRUE(gps->ReadWaypoints(waypoints).Ok());
    ASSERT_EQ(waypoints.size(), 1u); // a waypoint transfer replaces
    EXPECT_EQ(waypoints[0].name, "B");
    rec.items.clear();
    TGpsRoute r{{a, b}, "R", ""};
    gps->SendRoutes({r}, 4);
    // The 4 passed to SendRoutes appears in the heading. Item 0 comes before it and is not checked
    // here.
    EXPECT_EQ(rec.items[1], "Route 4 'R' :");
    EXPECT_EQ(rec.items[2], "2 waypoint(s):");
    int id = 0;
    std::string version, description;
    EXPECT_TRUE(gps->GetProductData(id, version, description));
    EXPECT_EQ(description, "Vintermoor GPS Simulator");
    rec.items.clear();
    gps->Reinit();
    EXPECT_EQ(rec.items, (std::vector<std::string>{"", "data cleared"}));
    // Reads the store directly, since the "data cleared" text alone would not prove that tracks,
    // routes and waypoints are gone.
    EXPECT_TRUE(TGPSSimulator::Store().tracks.empty());
    EXPECT_TRUE(TGPSSimulator::Store().routes.empty());
    EXPECT_TRUE(TGPSSimulator::Store().waypoints.empty());
}

TEST_F(Simulator, ListingStopsWithUserCancel) {
    Recorder rec;
    auto gps = TGPS::Create(2);
    rec.Attach(*gps);
    // Replaces just the item callback set by Attach; errors still go to the recorder, which the
    // last checks rely on.
    gps->OnStatusItem = [&](const std::string& t) {
        rec.items.push_back(t);
        // Cancels from inside the listing, at the first point's line, with two more points to
        // come. The request takes effect at a later poll, not within this callback.
        if (t.rfind("lat", 0) == 0) gps->Cancel();
    };
    TGPSTrack t{{Point(45, 6), Point(45.001, 6), Point(45.002, 6)}, "T"};
    const platform::TOutcome outcome = gps->WriteTrack({t});
    EXPECT_EQ(outcome.Message(), "User cancel");
    EXPECT_EQ(rec.errors, (std::vector<std::string>{"User cancel"}));
    EXPECT_EQ(TGPSSimulator::Store().tracks.size(), 1u); // the store changed before the listing
}

TEST_F(Simulator, ReplaysTheFirstTrack) {
    auto gps = TGPS::Create(2);
    TSemicircle p;
    bool valid = false, b3D = false;
    double course = -1, speed = -1;
    // With nothing stored and no start, no position may be given.
    EXPECT_FALSE(gps->GetRTPosition(p, valid, b3D, course, speed));
    TGPSTrack t{{Point(45, 6, 100.0f), Point(45.001, 6), Point(45.001, 6.001)}, "T"};
    gps->WriteTrack({t});
    gps->StartRTPosition();
    StepClock(10.0); // asked every ten seconds
    // The second round shows that the replay begins again at the first point after the last.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(gps->GetRTPosition(p, valid, b3D, course, speed));
            EXPECT_EQ(p.lat, t.points[i].lat);
            EXPECT_TRUE(valid);
            // Only the first point was given an altitude, so only that one counts as a 3D
            // position.
            EXPECT_EQ(b3D, i == 0);
            if (i == 0) {
                // The second point lies due north of the first, 0.001 degrees of latitude away:
                // about 111 m, hence course 0.
                EXPECT_NEAR(course, 0.0, 0.1);
                EXPECT_NEAR(speed, 11.1, 0.1); // 111 m in ten seconds
            }
            if (i == 2) {
                // No point follows the last one, so there is no distance to derive a speed from.
                EXPECT_EQ(speed, 0.0);
            }
        }
}

TEST_F(Simulator, WalksAtRandomWithoutATrackOrWithAnEmptyOne) {
    auto gps = TGPS::Create(2);
    gps->WriteTrack({TGPSTrack{}}); // an empty first track: nothing to replay
    gps->StartRTPosition();
    TSemicircle p;
    bool valid = false, b3D = false;
    double course = -1, speed = -1;
    float altitude = -1;
    TOptions& o = GetOptions();
    // The options are shared by the process. They are copied here and put back at the end, because
    // the walk is checked in the zone, hemisphere and datum set below.
    const TOptions saved = o;
    o.DefaultZone = 31;
    o.DefaultSouth = false;
    o.DefaultDatum = DatumWGS84;
    double lastDate = 0, lastE = 0, lastN = 0;
    StepClock(0.1);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(gps->GetRTPosition(p, valid, b3D, course, speed));
        EXPECT_GE(p.alt, altitude); // the altitude never decreases
        altitude = p.alt;
        double e = 0, n = 0;
        SemicircleToUTMInZone(p, e, n, o.DefaultZone, o.DefaultSouth, o.DefaultDatum);
        const double walked = TGPSSimulator::Store().walkDistance;
        EXPECT_NEAR(e, 705000 + walked, 0.01);
        // The path is a cosine drawn over the distance walked east: at 0 m north is 4823000 + 300
        // + 500 = 4823800, and it changes by at most 3 m for each metre walked.
        EXPECT_NEAR(n, 4823000 + std::cos(0.01 * walked) * 300 + 500, 0.01);
        // Asked ten times a second, the positions are dated by the clock and the
        // speed is the step made in that tenth of a second.
        if (i > 0) {
            // Dates are in days, so the difference is multiplied by 86400 to get seconds.
            const double seconds = (p.date - lastDate) * 86400.0;
            EXPECT_NEAR(seconds, 0.1, 1e-4);
            EXPECT_NEAR(speed, std::hypot(e - lastE, n - lastN) / 0.1, 0.1) << "metres a second";
            // East comes first in atan2, which gives the angle clockwise from north: a step due
            // east is 90 degrees.
            EXPECT_NEAR(course, std::atan2(e - lastE, n - lastN) * 180.0 / std::numbers::pi, 0.5);
        } else {
            // A speed needs an earlier position to measure from, and the first one has none.
            EXPECT_EQ(speed, 0.0) << "no pace before the second step";
        }
        lastDate = p.date;
        lastE = e;
        lastN = n;
    }
    o = saved;
    // Five positions at 2 or 3 m each give 10 to 15 m, so the first position already counts as a
    // step.
    EXPECT_GE(TGPSSimulator::Store().walkDistance, 10.0);
    EXPECT_LE(TGPSSimulator::Store().walkDistance, 15.0);
}

// Asked ten times a second for a minute from 23:58:35, the simulator dates its
// positions by the clock, not ten seconds a step (which put them at 01:38 the next
// day), and its speeds are the distance it moves per second of that clock: a
// recorded replay moves at the speed shown, and so does the walk.
TEST_F(Simulator, PositionsAreDatedNowAndTheSpeedIsTheDistanceMovedPerSecond) {
    auto gps = TGPS::Create(2);
    TGPSTrack t;
    // 601 positions are read below, so 700 points keep the replay away from the last one, where
    // the speed is 0, and from starting over.
    for (int i = 0; i < 700; ++i)
        t.points.push_back(Point(45 + 1e-4 * i, 6)); // 11.1 m apart
    gps->WriteTrack({t});
    StepClock(0.1);
    // Taken before the start, this is the value the next clock reading returns.
    const double start = now;
    gps->StartRTPosition();
    TSemicircle p, previous;
    bool valid = false, b3D = false;
    double course = -1, speed = -1;
    for (int i = 0; i < 601; ++i) {
        previous = p;
        ASSERT_TRUE(gps->GetRTPosition(p, valid, b3D, course, speed));
        // Holds only if each position reads the clock exactly once and StartRTPosition not at all;
        // an extra reading would shift the dates by 0.1 s, a hundred times the tolerance.
        EXPECT_NEAR((p.date - start) * 86400.0, 0.1 * i, 1e-3) << i;
        if (i > 0) {
            EXPECT_NEAR(speed, 111.2, 0.5) << i << ": 11.1 m to the next point in 0.1 s";
        }
    }
    EXPECT_NEAR((p.date - start) * 86400.0, 60.0, 1e-3) << "one minute later, not 100";
    // 46372.0 is the following midnight. The last position is dated 23:59:35, 25 s before it.
    EXPECT_LT(p.date, 46372.0) << "still the 15th";

    // The walk: 2 or 3 m east a step and its drift north, at ten steps a second; never 0.
    TGPSSimulator::Store() = {};
    gps->StartRTPosition();
    // The walk's first position has speed 0, so it is read and left out of the range checks.
    ASSERT_TRUE(gps->GetRTPosition(p, valid, b3D, course, speed));
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(gps->GetRTPosition(p, valid, b3D, course, speed));
        // The least step, 2 m in 0.1 s, is 20 m/s. The greatest is 3 m east with at most 9 m
        // north, about 9.5 m or 95 m/s, which stays under 100.
        EXPECT_GE(speed, 20.0) << i;
        EXPECT_LE(speed, 100.0) << i;
    }
}

} // namespace
