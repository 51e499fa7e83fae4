// The live position without its window: driven by the receiver simulator (or a
// receiver made for the case) and a fake main window.
#include "calibration/map_catalogue.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/gps_message_error.h"
#include "gps/gps_simulator.h"
#include "gps/live_position.h"
#include "gps/nmea_fields.h"
#include "gps/position_sender.h"
#include "gps_document_support.h"
#include "live_host_fake.h"
#include "peers.h"
#include "route/document_read.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <fstream>
#include <numbers>

namespace {

// Positions handed out one per update, then none.
class TScriptedReceiver : public TGPS {
public:
    struct TStep {
        TSemicircle position{};
        bool valid = true;
        bool b3D = true;
        const char* error = nullptr; // reported through OnError instead of a position
        bool throws = false;         // a port error instead of a position
    };
    std::vector<TStep> steps;
    std::size_t next = 0;
    bool startThrows = false;

    platform::TOutcome getLog(std::vector<TGPSTrack>&) override { return {}; }
    platform::TOutcome WriteTrack(const std::vector<TGPSTrack>&) override { return {}; }
    bool CanWriteTrack() override { return false; }
    bool CanPowerOff() override { return false; }
    platform::TOutcome PowerOff() override { return {}; }
    void Reinit() override {}
    int GetSymbolSet() override { return 0; }
    bool IsNMEA() override { return true; }
    void StartRTPosition() override {
        if (startThrows) throw TCommPort::ECommError(4);
        realTime = true;
    }
    bool GetRTPosition(TSemicircle& position, bool& valid, bool& b3D, double& course,
                       double& speed) override {
        if (next >= steps.size()) return false;
        const TStep& s = steps[next++];
        if (s.throws) throw TCommPort::ECommError(10);
        if (s.error) {
            Error(s.error);
            return false;
        }
        position = s.position;
        valid = s.valid;
        b3D = s.b3D;
        course = 45.0;
        speed = 2.0;
        return true;
    }
};

class TCountingForwarder : public TLiveForwarder {
public:
    std::vector<TGPSWayPoint>* sent;
    bool* fail;
    TCountingForwarder(std::vector<TGPSWayPoint>* s, bool* f) : sent(s), fail(f) {}
    bool Send(const TGPSWayPoint& station) override {
        if (*fail) return false;
        sent->push_back(station);
        return true;
    }
};

class LivePositionTest : public GpsDocumentTest {
protected:
    void SetUp() override {
        GpsDocumentTest::SetUp();
        TGPSSimulator::Store() = {};
        host.doc.Clear();
        MakeUtmFrame(host.doc.Scaler, 500000, 5000000, 1000);
        // About 8.4 km square at 4.23 m a pixel: 500000 to 508420 east, 4992580 to 5001040 north.
        *host.doc.Scaler.picture = QImage(2000, 2000, QImage::Format_RGB32);
        host.formats.push_back(std::make_unique<TScaler>());
        host.formats.back()->Assign(host.doc.Scaler);
        live.tickCount = [this] { return now; };
    }
    // North in 30 m steps, then east, stored for the simulator.
    TGPSTrack CornerTrack() {
        TGPSTrack track;
        for (int i = 0; i < 10; ++i)
            track.points.push_back(Fix(502000, 4996000 + 30.0 * i));
        for (int i = 1; i <= 3; ++i)
            track.points.push_back(Fix(502000 + 30.0 * i, 4996270));
        TGPSSimulator simulator;
        EXPECT_TRUE(simulator.WriteTrack({track}).Ok());
        return track;
    }
    void TearDown() override {
        live.Close();
        TGPSSimulator::Store() = {};
        GpsDocumentTest::TearDown();
    }

    // A point of the document's grid, with an altitude.
    TSemicircle Fix(double x, double y, float alt = 200.0f) {
        TSemicircle p = At(x, y);
        p.alt = alt;
        return p;
    }

    TLivePosition::TUpdate Update(int format = 0) {
        std::string failure;
        const TLivePosition::TUpdate u = live.Update(switches, format, failure);
        forwardFailures += failure.empty() ? 0 : 1;
        lastFailure = failure.empty() ? lastFailure : failure;
        return u;
    }

    std::vector<std::pair<double, double>> RoutePoints() {
        std::vector<std::pair<double, double>> points;
        for (const TWayPoint& p : host.doc.Points)
            points.emplace_back(std::round(p.Pos.x), std::round(p.Pos.y));
        return points;
    }

    TFakeLiveHost host;
    TLivePosition live{host};
    TLiveSwitches switches;
    std::uint32_t now = 100000;
    int forwardFailures = 0;
    std::string lastFailure;
};

TEST_F(LivePositionTest, ReceiverWithoutDataLeavesEverythingAsItWas) {
    auto receiver = std::make_unique<TScriptedReceiver>();
    ASSERT_TRUE(live.Open(std::move(receiver), nullptr).Ok());
    EXPECT_EQ(Update(), TLivePosition::TUpdate::Nothing);
    EXPECT_EQ(live.CurrentPosition(), nullptr);
    EXPECT_FALSE(host.doc.Position.Selected);
    EXPECT_TRUE(host.centred.empty());
}

TEST_F(LivePositionTest, SimulatorTrackIsFollowedAndRecordedWithTheCorner) {
    // North in 30 m steps, then east: the corner leg is longer than 25 m.
    const TGPSTrack track = CornerTrack();

    ASSERT_TRUE(live.Open(std::make_unique<TGPSSimulator>(), nullptr).Ok());
    switches.rules = liveRecording::TRules{true, 100.0, true, 10.0 * std::numbers::pi / 180.0};
    live.StartRecording(); // before any position: only the undo entry
    ASSERT_EQ(host.undoLabels, std::vector<std::string>{LoadStr(strid::LiveGpsRecording)});
    EXPECT_TRUE(host.doc.Points.empty());
    for (std::size_t i = 0; i < track.points.size(); ++i)
        ASSERT_EQ(Update(), TLivePosition::TUpdate::Shown) << i;

    const std::vector<std::pair<double, double>> expected = {
        {502000, 4996000}, {502000, 4996120}, {502000, 4996240}, {502000, 4996270}, {502030, 4996270}};
    EXPECT_EQ(RoutePoints(), expected);
    EXPECT_EQ(host.doc.Current, std::prev(host.doc.Points.end()));
    EXPECT_GT(host.doc.Points.back().Dist2D.Value, 0.0);
    EXPECT_EQ(host.pointChanges, 5);

    // The marker is on the last position and the view centred on it, in picture pixels.
    ASSERT_NE(live.CurrentPosition(), nullptr);
    EXPECT_TRUE(host.doc.Position.Selected);
    EXPECT_NEAR(host.doc.Position.Pos.x, 502090, 0.01);
    ASSERT_EQ(host.centred.size(), track.points.size());
    EXPECT_EQ(host.centred.back().first,
              std::lround(std::round(host.doc.Position.Screen.x) / host.doc.Scaler.zoom));
    EXPECT_EQ(host.centred.back().second,
              std::lround(std::round(host.doc.Position.Screen.y) / host.doc.Scaler.zoom));
    EXPECT_GT(host.invalidations, 0);
    EXPECT_EQ(host.positionMoves, int(track.points.size()));

    // The display: grid text of the format, caption naming the simulator, with the time.
    EXPECT_EQ(live.Display().position, "x=502090, y=4996270");
    EXPECT_EQ(live.Display().caption, "Simulator date");
    EXPECT_EQ(live.Display().altitude, "200 m");
    EXPECT_FALSE(live.Display().offMap);
    EXPECT_FALSE(live.Display().altitudeRed);
}

// While work reads the document (an export, a print) it stays as it stood: the
// fixes recorded meanwhile wait, and come into it in their order once the work ends,
// the same points as without the wait; the marker stays where it stood meanwhile.
TEST_F(LivePositionTest, FixesWhileTheDocumentIsReadWaitForTheReadingsEnd) {
    const TGPSTrack track = CornerTrack();
    ASSERT_TRUE(live.Open(std::make_unique<TGPSSimulator>(), nullptr).Ok());
    switches.rules = liveRecording::TRules{true, 100.0, true, 10.0 * std::numbers::pi / 180.0};
    live.StartRecording();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Update(), TLivePosition::TUpdate::Shown) << i;
    const std::vector<std::pair<double, double>> before = RoutePoints();
    const double markerBefore = host.doc.Position.Pos.y;
    host.doc.Modified = false;
    {
        const TDocumentRead reading(host.doc);
        {
            const TDocumentRead inner(host.doc); // work inside work: the outer one's end counts
        }
        for (std::size_t i = 3; i < track.points.size(); ++i)
            ASSERT_EQ(Update(), TLivePosition::TUpdate::Shown) << i;
        EXPECT_EQ(RoutePoints(), before) << "the document changed while it was read";
        EXPECT_FALSE(host.doc.Modified);
        EXPECT_EQ(host.doc.Position.Pos.y, markerBefore);
    }
    const std::vector<std::pair<double, double>> expected = {
        {502000, 4996000}, {502000, 4996120}, {502000, 4996240}, {502000, 4996270}, {502030, 4996270}};
    EXPECT_EQ(RoutePoints(), expected);
    EXPECT_TRUE(host.doc.Modified);
    EXPECT_EQ(host.doc.Current, std::prev(host.doc.Points.end()));
}

TEST_F(LivePositionTest, WithoutCentreTheViewOnlyKeepsTheMarkerVisible) {
    auto receiver = std::make_unique<TScriptedReceiver>();
    receiver->steps = {{Fix(502000, 4996000)}, {Fix(502003, 4996000)}};
    ASSERT_TRUE(live.Open(std::move(receiver), nullptr).Ok());
    switches.center = false;
    Update();
    Update();
    EXPECT_TRUE(host.centred.empty());
    ASSERT_EQ(host.ensured.size(), 2u);
    EXPECT_EQ(host.ensured.back().first, int(std::round(host.doc.Position.Screen.x)));
    // Scroll off: the view stays.
    switches.autoScroll = false;
    static_cast<TScriptedReceiver*>(live.Receiver())->steps.push_back({Fix(502006, 4996000)});
    Update();
    EXPECT_EQ(host.ensured.size(), 2u);
}

TEST_F(LivePositionTest, StoppedRecordingFollowsThePositionAndRestartsFromIt) {
    auto receiver = std::make_unique<TScriptedReceiver>();
    receiver->steps = {{Fix(502000, 4996000)}, {Fix(502000, 4996400)}, {Fix(502000, 4996402)}};
    ASSERT_TRUE(live.Open(std::move(receiver), nullptr).Ok());
    switches.rules = liveRecording::TRules{true, 150.0, false, 0.0};
    Update();
    Update(); // 400 m walked while stopped: nothing recorded
    EXPECT_TRUE(host.doc.Points.empty());
    live.StartRecording(); // records the latest position, opening a section
    ASSERT_EQ(host.doc.Points.size(), 1u);
    EXPECT_TRUE(host.doc.Points.front().SectionStart);
    EXPECT_NEAR(host.doc.Points.front().Pos.y, 4996400, 0.01);
    Update(); // 2 m further: under the distance rule
    EXPECT_EQ(host.doc.Points.size(), 1u);
    live.StopRecording();
    EXPECT_FALSE(live.Recording());
}

// A run started before the receiver's first fix (an NMEA receiver starts sending
// after the window opens) is no continuation of the route: its first point starts
// a section, whichever rule records it, and the run's later points do not.
TEST_F(LivePositionTest, TheFirstPointOfARunStartedBeforeAnyFixStartsASection) {
    const struct {
        const char* way;
        liveRecording::TRules rules;
        bool manual;
    } runs[] = {
        {"every position", liveRecording::TRules{false, 0.0, false, 0.0}, false},
        {"the distance rule", liveRecording::TRules{true, 150.0, false, 0.0}, false},
        // Straight on, the angle rule records nothing: the manual point is the run's first.
        {"a manual point", liveRecording::TRules{false, 0.0, true, 0.2}, true},
    };
    for (const auto& run : runs) {
        host.doc.Points.clear();
        host.doc.Current = host.doc.Points.end();
        TWayPoint old;
        old.Pos.x = 500100;
        old.Pos.y = 4993000;
        old.SectionStart = true;
        host.doc.AddTrackPoint(old); // the end of an earlier route, kilometres away
        auto receiver = std::make_unique<TScriptedReceiver>();
        receiver->steps = {{Fix(502000, 4996000)}, {Fix(502000, 4996200)}, {Fix(502000, 4996400)}};
        ASSERT_TRUE(live.Open(std::move(receiver), nullptr).Ok());
        switches.rules = run.rules;
        live.StartRecording(); // before the first fix
        ASSERT_EQ(host.doc.Points.size(), 1u) << run.way;
        Update();
        if (run.manual) {
            ASSERT_TRUE(live.RecordManual()) << run.way;
        }
        Update();
        Update();
        ASSERT_GE(host.doc.Points.size(), run.manual ? 2u : 3u) << run.way;
        auto first = std::next(host.doc.Points.begin());
        EXPECT_NEAR(first->Pos.y, 4996000, 0.01) << run.way;
        EXPECT_TRUE(first->SectionStart) << run.way << ": no leg from the old route's end";
        for (auto p = std::next(first); p != host.doc.Points.end(); ++p)
            EXPECT_FALSE(p->SectionStart) << run.way << " at " << p->Pos.y;
        live.Close();
    }
}

// Opened again, the live position starts afresh: the recording of the earlier
// opening does not go on before the new one starts, and its last fixes are no
// corner of the new route nor its current position.
TEST_F(LivePositionTest, OpeningAgainKeepsNothingOfTheEarlierOpening) {
    auto first = std::make_unique<TScriptedReceiver>();
    first->steps = {{Fix(502000, 4996000)}, {Fix(502000, 4996300)}};
    ASSERT_TRUE(live.Open(std::move(first), nullptr).Ok());
    // The angle rule records the corner (the fix before the latest) on a turn.
    switches.rules = liveRecording::TRules{false, 0.0, true, 10.0 * std::numbers::pi / 180.0};
    live.StartRecording();
    Update();
    Update();
    ASSERT_EQ(RoutePoints(), (std::vector<std::pair<double, double>>{{502000, 4996000}}));
    live.Close();
    host.doc.Points.clear();
    host.doc.Current = host.doc.Points.end();

    auto second = std::make_unique<TScriptedReceiver>();
    second->steps = {{Fix(503000, 4996300)}};
    ASSERT_TRUE(live.Open(std::move(second), nullptr).Ok());
    EXPECT_EQ(live.CurrentPosition(), nullptr);
    EXPECT_EQ(live.Display().altitude, "");
    EXPECT_FALSE(live.Recording());
    Update(); // not recording yet: nothing recorded, nothing of the earlier fixes taken for a corner
    EXPECT_TRUE(host.doc.Points.empty());
    live.StartRecording(); // from the new fix
    EXPECT_EQ(RoutePoints(), (std::vector<std::pair<double, double>>{{503000, 4996300}}));
}

TEST_F(LivePositionTest, ManualPointsNeedAPositionAndAreNamedInTurn) {
    auto receiver = std::make_unique<TScriptedReceiver>();
    receiver->steps = {{Fix(502000, 4996000)}, {Fix(502000, 4996005)}};
    ASSERT_TRUE(live.Open(std::move(receiver), nullptr).Ok());
    // Before any fix: no undo entry, no name used.
    EXPECT_FALSE(live.RecordManual());
    EXPECT_TRUE(host.undoLabels.empty());
    Update();
    ASSERT_TRUE(live.RecordManual());
    Update();
    ASSERT_TRUE(live.RecordManual());
    ASSERT_EQ(host.doc.Points.size(), 2u);
    const std::string first = host.doc.Points.front().Name;
    const std::string second = host.doc.Points.back().Name;
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(std::stoi(second), std::stoi(first) + 1);
    const std::string label = LoadStr(strid::LiveManualPoint);
    EXPECT_EQ(label, "Manual GPS recording point ");
    EXPECT_EQ(host.undoLabels, (std::vector<std::string>{label + first, label + second}));
}

// What was typed is committed before a recorded point becomes current. A page that
// refuses it keeps its point current and the typed text; the fixes are recorded all
// the same (a manual point, asked for by the user, waits for the answer).
TEST_F(LivePositionTest, RecordingCommitsWhatWasTypedFirstAndARefusalLosesNoFix) {
    auto receiver = std::make_unique<TScriptedReceiver>();
    receiver->steps = {
        {Fix(502000, 4996000)}, {Fix(502000, 4996400)}, {Fix(502000, 4996800)}, {Fix(502000, 4997200)}};
    ASSERT_TRUE(live.Open(std::move(receiver), nullptr).Ok());
    switches.rules = liveRecording::TRules{true, 150.0, false, 0.0};
    Update();
    host.refuseCommit = true;
    EXPECT_FALSE(live.RecordManual());
    EXPECT_TRUE(host.undoLabels.empty()) << "no undo entry for a refused manual point";
    live.StartRecording();
    ASSERT_EQ(host.doc.Points.size(), 1u)
        << "the first fix is recorded; with no current point before, it is current";
    const auto current = host.doc.Current;
    Update(); // 400 m on, refused again: recorded behind the current point
    ASSERT_EQ(host.doc.Points.size(), 2u);
    EXPECT_EQ(host.doc.Current, current);
    EXPECT_EQ(host.pointsBehindCurrent, 1);
    host.refuseCommit = false;
    const int commits = host.commits;
    Update();
    ASSERT_EQ(host.doc.Points.size(), 3u);
    EXPECT_GT(host.commits, commits);
    EXPECT_EQ(host.doc.Current, std::prev(host.doc.Points.end()));
    EXPECT_EQ(host.pointsBehindCurrent, 1);
    EXPECT_EQ(host.pointChanges, 3);
}

TEST_F(LivePositionTest, EmptyDocumentGetsAUtmFrameAtWholeKilometres) {
    host.doc.Scaler.Reset();
    host.doc.Scaler.picture = std::make_unique<QImage>();
    host.doc.Scaler.origin.x = host.doc.Scaler.origin.y = 0.0;
    TSemicircle gps{};
    LatLonToSemicircle(gps, 45.1234567, 5.7654321, DatumWGS84);
    gps.alt = 300.0f;
    auto receiver = std::make_unique<TScriptedReceiver>();
    receiver->steps = {{gps}};
    ASSERT_TRUE(live.Open(std::move(receiver), nullptr).Ok());
    int formatChanges = 0;
    live.onFormatsChanged = [&] { ++formatChanges; };
    switches.autoMap = false; // no catalogue search for this one
    Update();
    EXPECT_TRUE(live.Display().offMap); // no picture
    EXPECT_TRUE(host.centred.empty());
    live.StartRecording();
    ASSERT_EQ(host.doc.Points.size(), 1u);
    const TScaler& s = host.doc.Scaler;
    EXPECT_EQ(s.origin.gridType, GridUTM);
    EXPECT_EQ(s.zone, 31);
    EXPECT_FALSE(s.southern);
    EXPECT_EQ(std::fmod(s.origin.x, 1000.0), 0.0);
    EXPECT_EQ(std::fmod(s.origin.y, 1000.0), 0.0);
    const TWayPoint& p = host.doc.Points.front();
    EXPECT_GE(p.Pos.x - s.origin.x, 0.0);
    EXPECT_LT(p.Pos.x - s.origin.x, 1000.0);
    EXPECT_GE(p.Pos.y - s.origin.y, 0.0);
    EXPECT_LT(p.Pos.y - s.origin.y, 1000.0);
    EXPECT_EQ(host.calibrationChanges, 1);
    EXPECT_EQ(formatChanges, 1);
    EXPECT_EQ(host.mapInvalidations, 1);
}

TEST_F(LivePositionTest, AltitudeArrivingReplacesThePointAtTheSamePlace) {
    auto receiver = std::make_unique<TScriptedReceiver>();
    TSemicircle noAltitude = Fix(502000, 4996000);
    noAltitude.alt = UnknownAltitude;
    receiver->steps = {{noAltitude, true, false}, {Fix(502000, 4996000.4, 250.0f)}};
    ASSERT_TRUE(live.Open(std::move(receiver), nullptr).Ok());
    switches.rules = liveRecording::TRules{true, 150.0, true, 0.17};
    Update();
    EXPECT_TRUE(live.Display().altitudeRed);
    EXPECT_EQ(live.Display().altitude, "0 m");
    live.StartRecording();
    ASSERT_EQ(host.doc.Points.size(), 1u);
    EXPECT_TRUE(host.doc.Points.back().Interp);
    Update();
    ASSERT_EQ(host.doc.Points.size(), 1u);
    EXPECT_FALSE(host.doc.Points.back().Interp);
    EXPECT_FLOAT_EQ(host.doc.Points.back().Altitude, 250.0f);
}

TEST_F(LivePositionTest, InvalidFixChangesOnlyTheTexts) {
    auto receiver = std::make_unique<TScriptedReceiver>();
    receiver->steps = {{Fix(502000, 4996000)}, {Fix(503000, 4996000), false}};
    ASSERT_TRUE(live.Open(std::move(receiver), nullptr).Ok());
    switches.rules = liveRecording::TRules{};
    live.StartRecording();
    Update();
    Update();
    EXPECT_TRUE(live.Display().positionRed);
    EXPECT_EQ(live.Display().position, "x=503000, y=4996000");
    EXPECT_NEAR(host.doc.Position.Pos.x, 502000, 0.01);
    EXPECT_EQ(host.doc.Points.size(), 1u);
}

TEST_F(LivePositionTest, ReceiverErrorsGoToTheErrorStateWithoutAMessageBox) {
    auto receiver = std::make_unique<TScriptedReceiver>();
    TScriptedReceiver::TStep reported;
    reported.error = "link lost";
    TScriptedReceiver::TStep thrown;
    thrown.throws = true;
    receiver->steps = {{Fix(502000, 4996000)}, reported, {Fix(502000, 4996010)}, thrown};
    ASSERT_TRUE(live.Open(std::move(receiver), nullptr).Ok());
    EXPECT_EQ(Update(), TLivePosition::TUpdate::Shown);
    EXPECT_EQ(Update(), TLivePosition::TUpdate::Failed);
    EXPECT_TRUE(live.InError());
    EXPECT_EQ(live.ErrorText(), "link lost");
    EXPECT_EQ(live.CurrentPosition(), nullptr);
    EXPECT_EQ(Update(), TLivePosition::TUpdate::Shown); // the next update tries again
    EXPECT_FALSE(live.InError());
    EXPECT_NE(live.CurrentPosition(), nullptr);
    EXPECT_EQ(Update(), TLivePosition::TUpdate::Failed);
    EXPECT_EQ(live.ErrorText(), TCommPort::ECommError(10).GetMessage());
    EXPECT_EQ(live.CurrentPosition(), nullptr);
}

TEST_F(LivePositionTest, StartFailureAndMissingReceiver) {
    auto receiver = std::make_unique<TScriptedReceiver>();
    receiver->startThrows = true;
    const platform::TOutcome failed = live.Open(std::move(receiver), nullptr);
    EXPECT_FALSE(failed.Ok());
    EXPECT_EQ(failed.Message(), "Check GPS connexion in 'Transfert Data' window");
    EXPECT_TRUE(live.InError());
    EXPECT_FALSE(live.Open(nullptr, nullptr).Ok());
    EXPECT_EQ(Update(), TLivePosition::TUpdate::Nothing);
}

TEST_F(LivePositionTest, FormatIndexOutsideTheListShowsTheFirstFormat) {
    auto receiver = std::make_unique<TScriptedReceiver>();
    receiver->steps = {{Fix(502000, 4996000)}, {Fix(502000, 4996000)}, {Fix(502000, 4996000)}};
    host.formats.push_back(std::make_unique<TScaler>());
    host.formats.back()->Reset();
    host.formats.back()->origin.gridType = GridLatLon;
    host.formats.back()->datum = DatumWGS84;
    ASSERT_TRUE(live.Open(std::move(receiver), nullptr).Ok());
    Update(0);
    const std::string first = live.Display().position;
    Update(1);
    EXPECT_NE(live.Display().position, first);
    Update(7);
    EXPECT_EQ(live.Display().position, first);
}

TEST_F(LivePositionTest, ForwardingKeepsItsIntervalAndStopsAfterAFailure) {
    std::vector<TGPSWayPoint> sent;
    bool fail = false;
    auto receiver = std::make_unique<TScriptedReceiver>();
    for (int i = 0; i < 6; ++i)
        receiver->steps.push_back({Fix(502000, 4996000 + 10.0 * i)});
    GetOptions().SendAPRSSeconds = 20;
    GetOptions().SendAPRSsymbol = 0x5B;
    GetOptions().SendAPRSoverlay = "S";
    GetOptions().SendAPRScomment = "on the way";
    ASSERT_TRUE(live.Open(std::move(receiver), std::make_unique<TCountingForwarder>(&sent, &fail)).Ok());
    Update(); // the first valid position goes out at once
    now += 19999;
    Update();
    now += 2;
    Update();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].symbol, 0x5B | ('S' << 8));
    EXPECT_EQ(sent[0].comment, "on the way");
    EXPECT_DOUBLE_EQ(sent[0].course, 45.0);
    EXPECT_DOUBLE_EQ(sent[0].speed, 2.0);
    EXPECT_TRUE(sent[0].name.empty());
    fail = true;
    now += 20001;
    Update();
    EXPECT_EQ(forwardFailures, 1);
    EXPECT_EQ(lastFailure, "Impossible d'envoyer la position. Vérifier la configuration APRS.");
    EXPECT_FALSE(live.Forwarding());
    fail = false;
    now += 20001;
    Update();
    EXPECT_EQ(sent.size(), 2u);
}

// A receiver's first fixes are often 2-D with an altitude it did not measure
// (1 m here, sent as 3 ft): reports carry the altitude of 3-D fixes only.
TEST_F(LivePositionTest, ReportsCarryTheAltitudeOfA3DFixOrNone) {
    std::vector<TGPSWayPoint> sent;
    bool fail = false;
    auto receiver = std::make_unique<TScriptedReceiver>();
    receiver->steps.push_back({Fix(502000, 4996000, 1.0f), true, false});
    receiver->steps.push_back({Fix(502000, 4996010, 567.0f), true, true});
    receiver->steps.push_back({Fix(502000, 4996020, UnknownAltitude), true, true});
    GetOptions().SendAPRSSeconds = 1;
    ASSERT_TRUE(live.Open(std::move(receiver), std::make_unique<TCountingForwarder>(&sent, &fail)).Ok());
    for (int i = 0; i < 3; ++i) {
        Update();
        now += 1001;
    }
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_FALSE(IsAltitudeKnown(sent[0].position.alt)) << sent[0].position.alt;
    EXPECT_FLOAT_EQ(sent[1].position.alt, 567.0f);
    EXPECT_FALSE(IsAltitudeKnown(sent[2].position.alt));
    // And so the compressed report: no altitude bytes, then those of 567 m (1860 ft).
    TPositionSenderSerial sender("F4ABC");
    sender.dataType = TPositionSender::kAprsCompressed;
    sent[0].speed = sent[1].speed = 0.0;
    EXPECT_EQ(sender.MakeReport(sent[0]).substr(11, 3), " 0K");
    EXPECT_EQ(sender.MakeReport(sent[1]).substr(11, 3), EncodeAPRSAltitude(567.0f));
}

TEST_F(LivePositionTest, OffTheMapTheCatalogueMapIsOpenedUnlessFindMapIsOff) {
    const std::string mapFile = testing_support::TempFolder() + "/beyond.map";
    std::ofstream(mapFile) << "a map\n";
    TMapArchive& archive = GetMapArchive();
    const std::vector<TMapInfo> savedMaps = archive.maps;
    TMapInfo beyond;
    beyond.file = mapFile;
    beyond.precision = 4.0;
    beyond.enabled = true;
    const TSemicircle a = At(515000, 4990000), b = At(525000, 4990000), c = At(525000, 5000000),
                      d = At(515000, 5000000);
    beyond.outline = {{a.lat, a.lon}, {b.lat, b.lon}, {c.lat, c.lon}, {d.lat, d.lon}};
    archive.maps = {beyond};

    auto receiver = std::make_unique<TScriptedReceiver>();
    receiver->steps = {{Fix(520000, 4995000)}, {Fix(520000, 4995000)}};
    ASSERT_TRUE(live.Open(std::move(receiver), nullptr).Ok());
    switches.autoMap = false;
    Update();
    EXPECT_TRUE(live.Display().offMap);
    EXPECT_TRUE(host.openedMaps.empty());
    EXPECT_TRUE(host.centred.empty()); // the view does not follow off the map
    switches.autoMap = true;
    bool switchingSeen = false;
    host.openMap = [&](const std::string&) {
        switchingSeen = live.MapSwitching();
        MakeUtmFrame(host.doc.Scaler, 515000, 5000000, 1000);
        return true;
    };
    Update();
    archive.maps = savedMaps;
    EXPECT_EQ(host.openedMaps, std::vector<std::string>{mapFile});
    EXPECT_TRUE(switchingSeen);
    EXPECT_FALSE(live.MapSwitching());
    EXPECT_FALSE(live.Display().offMap);
    EXPECT_EQ(host.centred.size(), 1u); // now on the new map, the view follows
}

} // namespace
