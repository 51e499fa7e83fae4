// Our Magellan host against the fake unit on a pseudo-terminal: identification,
// downloads and uploads that round-trip, and injected faults that end with the
// program's message, never a hang.
#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "geodesy/datums.h"
#include "gps/com_share.h"
#include "gps/files/gps_dates.h"
#include "gps/gps_magellan.h"
#include "gps/mgn_message.h"
#include "gps_link_support.h"
#include "gps_zone_dates.h"
#include "peer_wait.h"
#include "peers.h"
#include "platform/string_false_alarms.h"

#include <gtest/gtest.h>

#include <chrono>

#include <unistd.h>

namespace {

using gps_link_test::Point;

using gps_link_test::Sentence;
using gps_link_test::TFakeMagellan;
using gps_link_test::TFastClock;

// A Magellan receiver on the fake's port, recording what it reports.
struct Host {
    // The same receiver type as in the drive tests. With usbDrive left unset, its transfers go
    // through the port.
    std::unique_ptr<TGPS> gps = TGPS::Create(1);
    std::vector<std::string> items;
    std::vector<std::string> errors;
    explicit Host(TFakeMagellan& fake) {
        // This flag is shared by all receivers of the program and says that the handshake is done.
        // Without the reset, a host created after another test would skip PMGNCMD,HANDON, and the
        // command lists expected below would depend on the order of the tests.
        TMGNMessage::Initialized() = false;
        gps->port = GetComShare()->GetPort(fake.Path(), 4800);
        // The callbacks hold a pointer to this Host, so it must stay where it was built for as
        // long as the receiver can report.
        gps->SetEvents(
            {}, {}, {}, [this](const std::string& t) { errors.push_back(t); }, {},
            [this](const std::string& t) { items.push_back(t); });
    }
};

// Keeps the bodies that begin with the word, in the order received. Tests use it to look at one
// kind of sentence without the handshake and acknowledgements around it.
std::vector<std::string> Starting(const std::vector<std::string>& bodies, const std::string& word) {
    std::vector<std::string> out;
    for (const std::string& b : bodies)
        if (b.rfind(word, 0) == 0) out.push_back(b);
    return out;
}

class MagellanSerial : public ::testing::Test {
protected:
    TFastClock clock{10}; // 8000 ms time-outs take 0.8 s
};

TEST_F(MagellanSerial, IdentifiesTheUnit) {
    TFakeMagellan fake;
    fake.Start();
    Host host(fake);
    int id = 0;
    std::string version, description;
    // The first command is preceded by the handshake. Detect below asks for the version again but
    // does not repeat the handshake, hence one HANDON and two VERSION.
    ASSERT_TRUE(host.gps->GetProductData(id, version, description));
    EXPECT_EQ(id, 19);
    EXPECT_EQ(version, "1.23");
    EXPECT_EQ(description, "MERIDIAN GPS");
    EXPECT_TRUE(host.gps->Detect());
    EXPECT_EQ(Starting(fake.Received(), "PMGNCMD"),
              (std::vector<std::string>{"PMGNCMD,HANDON", "PMGNCMD,VERSION", "PMGNCMD,VERSION"}));
    // The host acknowledged the product data with its checksum.
    const std::string ver = Sentence(fake.version);
    // An acknowledgement is PMGNCSM with the two hexadecimal digits that follow "*" in the
    // sentence it confirms. As the first one sent is for the product data, the host does not
    // acknowledge the unit's own acknowledgements.
    EXPECT_EQ(fake.Acks().front(), "PMGNCSM," + ver.substr(ver.find('*') + 1, 2));
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(MagellanSerial, WaypointsRoundTrip) {
    std::vector<TGPSWayPoint> sent(3);
    const char* names[] = {"ALPHA", "BRAVO", "CHARLY"};
    for (int i = 0; i < 3; ++i) {
        sent[i].name = names[i];
        sent[i].comment = i == 1 ? "second one" : "";
        // Latitude, longitude and altitude change with each waypoint, so a mix-up between
        // waypoints or fields would show. West is negative here and must survive its change into a
        // letter and back.
        sent[i].position = Point(45.5 + i * 0.01, -3.25 - i * 0.02, 100.0f + i);
        // Symbols 0, 30 and 60: two of them lie above the 26 values that a single letter from a to
        // z can hold.
        sent[i].symbol = static_cast<std::uint16_t>(i * 30);
    }
    // What the first fake receives is served unchanged by the second one, so the host has to read
    // back its own output. The block ends the first host and fake before the second pair starts.
    std::vector<std::string> uploaded;
    {
        TFakeMagellan fake;
        fake.Start();
        Host host(fake);
        ASSERT_TRUE(host.gps->SendWaypoints(sent).Ok());
        EXPECT_EQ(host.items.back(), "Ok.");
        uploaded = Starting(fake.Received(), "PMGNWPL");
        EXPECT_EQ(fake.Unacknowledged(), 0);
    }
    ASSERT_EQ(uploaded.size(), 3u);
    TFakeMagellan fake;
    fake.waypointBodies = uploaded;
    fake.Start();
    Host host(fake);
    std::vector<TGPSWayPoint> read(1); // reading appends
    ASSERT_TRUE(host.gps->ReadWaypoints(read).Ok()) << host.errors.front();
    ASSERT_EQ(read.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        // The entry that was in the list before the call stays at index 0, so the waypoints read
        // start at 1.
        const TGPSWayPoint& r = read[i + 1];
        EXPECT_EQ(r.name, sent[i].name);
        // Over the serial line the comment comes back in capitals, while the drive's files keep
        // its case.
        EXPECT_EQ(r.comment, i == 1 ? "SECOND ONE" : "");
        EXPECT_EQ(r.symbol, sent[i].symbol);
        EXPECT_NEAR(r.position.lat, sent[i].position.lat, 2.0);
        EXPECT_NEAR(r.position.lon, sent[i].position.lon, 2.0);
        EXPECT_FLOAT_EQ(r.position.alt, sent[i].position.alt);
    }
}

TEST_F(MagellanSerial, TracksRoundTrip) {
    // The track gets no name, so its first sentence has an empty field between the "A" and the
    // date. The name read back later comes from the body edited below.
    TGPSTrack track;
    for (int i = 0; i < 5; ++i) {
        TSemicircle p = Point(44.0 + i * 0.001, 6.0 + i * 0.002, 1000.0f + i * 10);
        // The points carry local time and the sentences UTC; 9:00:00 UTC must appear as 090000.00
        // whatever zone the test runs in.
        p.date = gps_test::LocalDateOfUtc(2024, 7, 14, 9, 0, i * 10); // sent in UTC
        track.points.push_back(p);
    }
    std::vector<std::string> uploaded;
    {
        TFakeMagellan fake;
        fake.Start();
        Host host(fake);
        // The empty second track adds no sentence: five points give the five uploaded bodies.
        ASSERT_TRUE(host.gps->WriteTrack({track, TGPSTrack{}}).Ok());
        uploaded = Starting(fake.Received(), "PMGNTRK");
    }
    ASSERT_EQ(uploaded.size(), 5u);
    EXPECT_EQ(uploaded[0], "PMGNTRK,4400.00000,N,00600.00000,E,1000,M,090000.00,A,,140724");
    TFakeMagellan fake;
    fake.trackBodies = uploaded;
    // The unit names the track in field 8 of the first point.
    fake.trackBodies[0] = "PMGNTRK,4400.00000,N,00600.00000,E,1000,M,090000.00,A,MyTrack,140724";
    fake.Start();
    Host host(fake);
    // Two tracks are in the list beforehand and one afterwards: getLog replaces the tracks, unlike
    // ReadWaypoints over the same line, which appends.
    std::vector<TGPSTrack> read(2);
    ASSERT_TRUE(host.gps->getLog(read).Ok()) << host.errors.front();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, "MyTrack");
    ASSERT_EQ(read[0].points.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(read[0].points[i].lat, track.points[i].lat, 2.0);
        EXPECT_NEAR(read[0].points[i].lon, track.points[i].lon, 2.0);
        EXPECT_FLOAT_EQ(read[0].points[i].alt, track.points[i].alt);
        EXPECT_NEAR(read[0].points[i].date, track.points[i].date, 1e-7);
    }
}

TEST_F(MagellanSerial, RoutesSendDistinctWaypointsThenLegs) {
    auto wp = [](const char* name) {
        TGPSWayPoint w;
        w.name = name;
        w.position = Point(45, 5);
        return w;
    };
    std::vector<TGpsRoute> routes(2);
    routes[0].waypoints = {wp("A"), wp("B"), wp("C")};
    routes[1].waypoints = {wp("D"), wp("E")};
    TFakeMagellan fake;
    fake.Start();
    Host host(fake);
    ASSERT_TRUE(host.gps->SendRoutes(routes, 1).Ok());
    // Names are one letter long here, so a single character after ",M," is enough. All waypoints
    // are sent before the legs, which refer to them by name.
    std::vector<std::string> names;
    for (const std::string& b : Starting(fake.Received(), "PMGNWPL"))
        names.push_back(b.substr(b.find(",M,") + 3, 1));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    // After "c" comes the route's number and then the waypoints directly: the serial form has no
    // route name, while the drive's file puts ROUTE1 in between.
    EXPECT_EQ(Starting(fake.Received(), "PMGNRTE"),
              (std::vector<std::string>{"PMGNRTE,2,1,c,1,A,a,B,a", "PMGNRTE,2,2,c,1,C,a,D,a",
                                        "PMGNRTE,1,1,c,2,D,a,E,a"}));
    // An empty first route sends nothing at all.
    const std::size_t before = fake.Received().size();
    routes[0].waypoints.clear();
    EXPECT_TRUE(host.gps->SendRoutes(routes, 1).Ok());
    EXPECT_TRUE(host.gps->SendWaypoints({}).Ok());
    EXPECT_EQ(fake.Received().size(), before);
}

TEST_F(MagellanSerial, ForeignSentencesUpToTenAreSkipped) {
    TFakeMagellan fake;
    // Ten is the last number tolerated: the fault case with eleven ends the transfer with "Invalid
    // Track Data".
    fake.faults.foreign = 10;
    fake.trackBodies = {"PMGNTRK,4400.00000,N,00600.00000,E,1000,M,090000.00,A,,140724"};
    fake.Start();
    Host host(fake);
    std::vector<TGPSTrack> read;
    ASSERT_TRUE(host.gps->getLog(read).Ok());
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].points.size(), 1u);
}

TEST_F(MagellanSerial, ABadChecksumIsNotAcknowledgedAndTheUnitSendsAgain) {
    TFakeMagellan fake;
    // The fake spoils the checksum of the first track sentence once. The host stays silent about
    // it, the fake repeats the sentence, and both points arrive without a gap or a duplicate.
    fake.faults.badChecksum = true;
    fake.trackBodies = {"PMGNTRK,4400.00000,N,00600.00000,E,1000,M,090000.00,A,,140724",
                        "PMGNTRK,4401.00000,N,00600.00000,E,1000,M,090000.00,A,,140724"};
    fake.Start();
    Host host(fake);
    std::vector<TGPSTrack> read;
    ASSERT_TRUE(host.gps->getLog(read).Ok()) << host.errors.front();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].points.size(), 2u);
    const std::string good = Sentence(fake.trackBodies[0]);
    std::string bad = good;
    // Rebuilds the spoilt checksum by flipping the lowest bit of its first digit. The second body
    // differs from the first by 4401 for 4400, which changes the last digit of the checksum
    // instead. The three checksums therefore differ, and the counts below can refer to the first
    // sentence alone.
    bad[bad.find('*') + 1] ^= 1;
    const std::vector<std::string> acks = fake.Acks();
    EXPECT_EQ(std::count(acks.begin(), acks.end(), "PMGNCSM," + bad.substr(bad.find('*') + 1, 2)), 0);
    EXPECT_EQ(std::count(acks.begin(), acks.end(), "PMGNCSM," + good.substr(good.find('*') + 1, 2)), 1);
}

// One fault and the exact text it must end with. The name becomes part of the test's name, so it
// may hold letters, digits and underscores but no blanks.
struct FaultCase {
    const char* name;
    // Run before the fake starts, so the fault is in place when the first command arrives.
    std::function<void(TFakeMagellan&)> inject;
    const char* message;
};

// Takes the fast clock from MagellanSerial, without which the time-out cases would wait their full
// 8 seconds.
class MagellanFaults : public MagellanSerial, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(MagellanFaults, EndWithTheProgramsMessage) {
    TFakeMagellan fake;
    fake.trackBodies = {"PMGNTRK,4400.00000,N,00600.00000,E,1000,M,090000.00,A,,140724"};
    GetParam().inject(fake);
    fake.Start();
    Host host(fake);
    // Real time, not the accelerated clock of the fixture: the limit below is on how long a user
    // of this test waits.
    const auto start = std::chrono::steady_clock::now();
    std::vector<TGPSTrack> read;
    const platform::TOutcome outcome = host.gps->getLog(read);
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    // duration_cast drops the fraction, so 4.9 s counts as 4 and passes. A time-out takes 0.8 s
    // here, which leaves room for a slow machine.
    EXPECT_LT(seconds, 5);
    ASSERT_FALSE(outcome.Ok());
    EXPECT_EQ(outcome.Message(), GetParam().message);
    ASSERT_EQ(host.errors.size(), 1u); // shown once, and returned
    EXPECT_EQ(host.errors[0], GetParam().message);
    // "Ok." is the item that closes a successful transfer and must not follow an error.
    EXPECT_EQ(std::find(host.items.begin(), host.items.end(), "Ok."), host.items.end());
}

// The sentence named at the end of the message depends on the stage reached. A fault in the
// acknowledgement names the command, PMGNCMD TRACK; data that do not come name the sentence
// awaited, PMGNTRK; a wrong sentence is named itself, GPZDA.
INSTANTIATE_TEST_SUITE_P(
    Injected, MagellanFaults,
    ::testing::Values(FaultCase{"MissingAck", [](TFakeMagellan& f) { f.faults.noAck = true; },
                                "GPS-Message Error : Acknowledgement missing, message: PMGNCMD TRACK"},
                      FaultCase{"WrongAck", [](TFakeMagellan& f) { f.faults.wrongAck = true; },
                                "GPS-Message Error : Bad GPS acknowledgement, message: PMGNCMD TRACK"},
                      FaultCase{
                          "Unable", [](TFakeMagellan& f) { f.faults.unable = true; },
                          "GPS-Message Error : GPS was unable to treat the command, message: PMGNCMD TRACK"},
                      FaultCase{"Silence", [](TFakeMagellan& f) { f.faults.silence = true; },
                                "GPS-Message Error : Time Out, message: PMGNTRK"},
                      FaultCase{"Garbage", [](TFakeMagellan& f) { f.faults.garbage = true; },
                                "GPS-Message Error : Time Out, message: PMGNTRK"},
                      FaultCase{"ElevenForeignSentences", [](TFakeMagellan& f) { f.faults.foreign = 11; },
                                "GPS-Message Error : Invalid Track Data, message: GPZDA"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(MagellanSerial, ATimeOutMakesTheNextCommandShakeHandsAgain) {
    TFakeMagellan fake;
    // The fake acknowledges the track command but sends no track, so the host runs into its
    // time-out while waiting for data.
    fake.faults.silence = true;
    fake.Start();
    Host host(fake);
    std::vector<TGPSTrack> read;
    EXPECT_FALSE(host.gps->getLog(read).Ok());
    int id = 0;
    std::string version, description;
    EXPECT_TRUE(host.gps->GetProductData(id, version, description));
    // The second HANDON is the point of the test: a time-out clears the shared handshake flag,
    // since the unit may have been switched off meanwhile. A successful command leaves it set.
    EXPECT_EQ(
        Starting(fake.Received(), "PMGNCMD"),
        (std::vector<std::string>{"PMGNCMD,HANDON", "PMGNCMD,TRACK,2", "PMGNCMD,HANDON", "PMGNCMD,VERSION"}));
}

STRING_FALSE_ALARMS_OFF
TEST_F(MagellanSerial, StopEndsATransferWithUserCancel) {
    TFakeMagellan fake;
    // Twenty points leave plenty still to come when the transfer is stopped after the first.
    for (int i = 0; i < 20; ++i)
        fake.trackBodies.push_back("PMGNTRK,4400.00000,N,00600.00000,E,1000,M,090000.00,A,,140724");
    fake.Start();
    Host host(fake);
    // Replaces the callback set by Host, so it has to record the items itself. A text starting
    // with "lat" is reported for a point read, and cancelling there stops the transfer from within
    // its own progress report.
    host.gps->OnStatusItem = [&](const std::string& t) {
        host.items.push_back(t);
        if (t.rfind("lat", 0) == 0) host.gps->Cancel();
    };
    std::vector<TGPSTrack> read;
    const platform::TOutcome outcome = host.gps->getLog(read);
    EXPECT_EQ(outcome.Message(), "User cancel");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].points.size(), 1u); // what was read stays
}

// The unit goes on with a transfer stopped on our side: what it still sends was
// taken for the answer to the next command (the rest of the old track as a whole
// one). The line is drained after Stop, and the next read gets the whole track.
TEST_F(MagellanSerial, AfterStopTheNextReadGetsItsOwnAnswer) {
    TFakeMagellan fake;
    // Each point has its own latitude, altitude and time: i = 7 gives 4407.00000, 1007 m and
    // 090007.00. A leftover of the stopped transfer can thus be told from the start of the new
    // one.
    for (int i = 0; i < 20; ++i)
        fake.trackBodies.push_back(qorUtil::FormatC(
            "PMGNTRK,44%02d.00000,N,00600.00000,E,%d,M,0900%02d.00,A,,140724", i, 1000 + i, i));
    fake.waypointBodies = {"PMGNWPL,4525.000,N,00659.000,E,0002770,M,ISERAN,Col,a"};
    // The quiet that ends the draining must not pass while the fake's thread waits
    // for a loaded machine: time runs only twice as fast; and the fake sends a
    // sentence again only after 300 ms without acknowledgement, so that it does not
    // repeat one the host was about to acknowledge.
    const TFastClock slower(2);
    fake.ackWaitMs = 300;
    fake.Start();
    Host host(fake);
    int points = 0;
    // Cancels at the second point, when the fake still has most of the track to send. The items
    // are not recorded here, as nothing below looks at them.
    host.gps->OnStatusItem = [&](const std::string& t) {
        if (t.rfind("lat", 0) == 0 && ++points == 2) host.gps->Cancel();
    };
    std::vector<TGPSTrack> read;
    ASSERT_EQ(host.gps->getLog(read).Message(), "User cancel");
    // The same receiver and list are used again on purpose, as the leftovers would be waiting on
    // this port.
    const platform::TOutcome again = host.gps->getLog(read);
    ASSERT_TRUE(again.Ok()) << again.Message();
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].points.size(), 20u);
    // The count alone could hide a mixture of old and new points. The first altitude, 1000, and
    // the last, 1019, show that the track begins and ends where it should.
    EXPECT_NEAR(read[0].points.front().alt, 1000.0, 1e-3);
    EXPECT_NEAR(read[0].points.back().alt, 1019.0, 1e-3);
    // A command of another kind must get its own answer too, without a track sentence left in
    // front of it.
    std::vector<TGPSWayPoint> waypoints;
    ASSERT_TRUE(host.gps->ReadWaypoints(waypoints).Ok());
    ASSERT_EQ(waypoints.size(), 1u);
    EXPECT_EQ(waypoints[0].name, "ISERAN");
}
STRING_FALSE_ALARMS_ON

TEST_F(MagellanSerial, PowerOffSendsNothing) {
    TFakeMagellan fake;
    fake.Start();
    Host host(fake);
    EXPECT_FALSE(host.gps->CanPowerOff());
    // Refused before anything is sent: the fake has not even received a handshake.
    EXPECT_EQ(host.gps->PowerOff().Message(), "GPS-Message Error : Unsupported protocol");
    EXPECT_TRUE(fake.Received().empty());
    EXPECT_EQ(host.gps->MaxWaypointNameLength(), 6);
    // Setting the folder is enough to switch the limit on names from 6 characters to 20; the
    // folder need not exist.
    host.gps->usbDrive = "/tmp/x";
    EXPECT_EQ(host.gps->MaxWaypointNameLength(), 20);
}

TEST_F(MagellanSerial, LivePositionsFromNmeaSentences) {
    // A bare pseudo-terminal instead of the fake unit: live positions are read from a stream that
    // the test writes itself, without commands or acknowledgements.
    gps_link_test::TPtyPair pty;
    TMGNMessage::Initialized() = false;
    std::unique_ptr<TGPS> gps = TGPS::Create(1);
    gps->port = GetComShare()->GetPort(pty.slavePath, 4800);
    TSemicircle p;
    bool valid = true, b3D = true;
    double course = 0, speed = 0;
    // The values start out valid here, so the return value is what tells that there is no
    // position.
    EXPECT_FALSE(gps->GetRTPosition(p, valid, b3D, course, speed)); // not started
    gps->StartRTPosition();
    EXPECT_FALSE(gps->GetRTPosition(p, valid, b3D, course, speed)); // nothing waiting: no wait
    // Two sentences without a position come first and must be passed over. Course and validity
    // then come from GPRMC, the altitude of 545.4 from GPGGA; both have the time 123519 and make
    // one fix.
    const std::string fix = Sentence("GPGSV,1,1,00") + Sentence("PGRMM,WGS 84") +
                            Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,10.0,84.4,230394,003.1,W") +
                            Sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    pty.WriteMaster(fix);
    // GetRTPosition does not wait for data, so the test must see all the bytes in the port's queue
    // before it calls it.
    testing_support::WaitUntil([&] { return gps->port->BytesWaiting() >= fix.size(); }, 1);
    ASSERT_TRUE(gps->GetRTPosition(p, valid, b3D, course, speed));
    EXPECT_TRUE(valid);
    EXPECT_NEAR(course, 84.4, 1e-9);
    EXPECT_TRUE(b3D);
    EXPECT_NEAR(p.alt, 545.4, 1e-3);
    double lat = 0, lon = 0;
    SemicircleToLatLon(p, lat, lon, DatumWGS84);
    EXPECT_NEAR(lat, 48.1173, 1e-6);
    gps->StopRTPosition();
    EXPECT_FALSE(gps->GetRTPosition(p, valid, b3D, course, speed));
}

// The live receiver unplugged and plugged in again at the same path (a link to a
// new pseudo-terminal): meanwhile each update says the receiver was lost; then the
// positions come again, without starting the live position anew.
TEST_F(MagellanSerial, LivePositionsComeAgainFromAReceiverPluggedInAgain) {
    // The system chooses the name of each pseudo-terminal, so a link provides the one path that
    // stays the same while the device behind it changes.
    const std::string link = testing_support::TempFolder() + "nmea-link";
    ::unlink(link.c_str());
    // Held by pointer so that it can be destroyed in the middle of the test, which closes the
    // terminal under the open port.
    auto first = std::make_unique<gps_link_test::TPtyPair>();
    ASSERT_EQ(::symlink(first->slavePath.c_str(), link.c_str()), 0);
    TMGNMessage::Initialized() = false;
    std::unique_ptr<TGPS> gps = TGPS::Create(1);
    gps->port = GetComShare()->GetPort(link, 4800);
    gps->StartRTPosition();
    TSemicircle p;
    bool valid = false, b3D = false;
    double course = 0, speed = 0;
    const std::string fix = Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,10.0,84.4,230394,003.1,W") +
                            Sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    // Sends one complete fix and waits until the port has queued all of it. The port must already
    // be open on that terminal, or there is no queue to count.
    const auto await = [&](gps_link_test::TPtyPair& pty) {
        pty.WriteMaster(fix);
        testing_support::WaitUntil([&] { return gps->port->BytesWaiting() >= fix.size(); }, 1);
    };
    await(*first);
    ASSERT_TRUE(gps->GetRTPosition(p, valid, b3D, course, speed));

    first.reset(); // unplugged
    ::unlink(link.c_str());
    // Two rounds, because the loss has to be reported at each update and not just when it is first
    // noticed.
    for (int i = 0; i < 2; ++i) {
        try {
            gps->GetRTPosition(p, valid, b3D, course, speed);
            // Reached when the call returns instead of throwing.
            ADD_FAILURE() << "the loss is not said";
        } catch (const TCommPort::ECommError& e) {
            EXPECT_EQ(e.GetMessage(), LoadStr(strid::CommErrDeviceLost)) << i;
        }
    }

    gps_link_test::TPtyPair second; // plugged in again
    ASSERT_EQ(::symlink(second.slavePath.c_str(), link.c_str()), 0);
    // This call opens the port again through the link. It has to come before the new fix is
    // awaited, and it returns false, not an error, since the line is back but empty.
    EXPECT_FALSE(gps->GetRTPosition(p, valid, b3D, course, speed)); // opened afresh, nothing yet
    await(second);
    ASSERT_TRUE(gps->GetRTPosition(p, valid, b3D, course, speed));
    EXPECT_NEAR(p.alt, 545.4, 1e-3);
    gps->StopRTPosition();
    // Stopping the live position leaves the shared port open, so it is closed here before its path
    // disappears.
    gps->port->Close();
    ::unlink(link.c_str());
}

// One second of a receiver's NMEA output: GPRMC and GPGGA of one fix in the order
// given, then GPGSA.
std::string NmeaSecond(int second, bool ggaFirst) {
    // The second is the one part that varies, and it goes into the time, latitude and altitude, so
    // a position can be traced back to the second it came from.
    const std::string time = qorUtil::FormatC("1235%02d", second);
    // The minutes are padded to six characters: second 10 gives 7.1, written "07.100", and the
    // field reads 4807.100.
    const std::string lat = qorUtil::FormatC("48%06.3f", 7.0 + 0.01 * second);
    const std::string rmc =
        Sentence("GPRMC," + time + ",A," + lat + ",N,01131.000,E,10.0,84.4,230394,003.1,W");
    // Second 10 gives an altitude of 510.4. GPRMC has no altitude, so this value shows that the
    // GPGGA of the same second was used.
    const std::string gga = Sentence("GPGGA," + time + "," + lat + ",N,01131.000,E,1,08,0.9," +
                                     qorUtil::FormatC("%d.4", 500 + second) + ",M,46.9,M,,");
    // GPGSA carries no time of day and follows both orders, so it must neither start a new fix nor
    // disturb the one just read.
    return (ggaFirst ? gga + rmc : rmc + gga) + Sentence("GPGSA,A,3,,,,,,,,,,,,,1.0,1.0,1.0");
}

// Live positions from a stream until none is ready.
struct LiveRead {
    TSemicircle position;
    bool valid = false;
    bool b3D = false;
    double course = 0.0;
    double speed = 0.0;
};
std::vector<LiveRead> ReadLive(TGPS& gps) {
    std::vector<LiveRead> read;
    // Ends at the first call without a position, which does not wait for more. Whatever is to be
    // read must therefore have arrived before, see AwaitBytes. The same r is passed to each call
    // and copied into the list.
    for (LiveRead r; gps.GetRTPosition(r.position, r.valid, r.b3D, r.course, r.speed);)
        read.push_back(r);
    return read;
}

void AwaitBytes(TCommPort& port, std::size_t count) {
    // A wait that runs out does not fail by itself, so the count is checked again. A failed ASSERT
    // leaves this helper alone; the calling test goes on.
    testing_support::WaitUntil([&] { return port.BytesWaiting() >= count; }, 1);
    ASSERT_GE(port.BytesWaiting(), count);
}

// A receiver sends each fix as several sentences of one time of day, in its own
// order: each fix is one live position, with the altitude of its GPGGA and the
// speed and course of its GPRMC.
TEST_F(MagellanSerial, EachFixIsOneLivePositionWhateverTheSentenceOrder) {
    for (const bool ggaFirst : {false, true}) {
        gps_link_test::TPtyPair pty;
        std::unique_ptr<TGPS> gps = TGPS::Create(1);
        gps->port = GetComShare()->GetPort(pty.slavePath, 4800);
        gps->StartRTPosition();
        std::string stream;
        // Three seconds make nine sentences, of which six carry a position, yet three fixes are
        // expected. The last must come out too, although no later time follows it.
        for (int second = 10; second < 13; ++second)
            stream += NmeaSecond(second, ggaFirst);
        pty.WriteMaster(stream);
        AwaitBytes(*gps->port, stream.size());
        const std::vector<LiveRead> read = ReadLive(*gps);
        ASSERT_EQ(read.size(), 3u) << (ggaFirst ? "GPGGA first" : "GPRMC first");
        for (int i = 0; i < 3; ++i) {
            const LiveRead& r = read[static_cast<std::size_t>(i)];
            // Valid and three-dimensional in both orders: a position given out after its first
            // sentence would lack the altitude of GPGGA or the speed and course of GPRMC.
            EXPECT_TRUE(r.valid) << i;
            EXPECT_TRUE(r.b3D) << i;
            EXPECT_NEAR(r.position.alt, 510.4 + i, 1e-3) << i;
            EXPECT_NEAR(r.speed, 5.14403, 1e-5) << i;
            EXPECT_NEAR(r.course, 84.4, 1e-9) << i;
            double lat = 0, lon = 0;
            SemicircleToLatLon(r.position, lat, lon, DatumWGS84);
            // The minutes of second 10 + i, 7.1 + 0.01 i, turned into degrees: for i = 2, 48 +
            // 7.12/60 = 48.118667.
            EXPECT_NEAR(lat, 48.0 + (7.1 + 0.01 * i) / 60.0, 1e-7) << i;
        }
        gps->StopRTPosition();
    }
}

// The port stays open between two uses of the live position: what it queued
// before this start is older than it and never becomes the current position.
TEST_F(MagellanSerial, SentencesQueuedBeforeTheStartAreNotTaken) {
    gps_link_test::TPtyPair pty;
    std::unique_ptr<TGPS> gps = TGPS::Create(1);
    gps->port = GetComShare()->GetPort(pty.slavePath, 4800);
    // Opened by hand so that the sentences below are queued before the live position starts.
    gps->port->Open();
    const std::string stale = NmeaSecond(40, false) + NmeaSecond(41, false);
    pty.WriteMaster(stale);
    // Without this wait the old sentences could arrive after the start, where they would rightly
    // count as new.
    AwaitBytes(*gps->port, stale.size());
    gps->StartRTPosition();
    EXPECT_TRUE(ReadLive(*gps).empty());
    // The new fix has an earlier second, 10, than the dropped ones, 40 and 41. Taking it shows
    // that the queue is emptied at the start and that old sentences are not sorted out by their
    // time of day.
    const std::string fresh = NmeaSecond(10, false);
    pty.WriteMaster(fresh);
    AwaitBytes(*gps->port, fresh.size());
    const std::vector<LiveRead> read = ReadLive(*gps);
    ASSERT_EQ(read.size(), 1u);
    // 510.4 belongs to second 10; the old sentences would give 540.4 or 541.4.
    EXPECT_NEAR(read[0].position.alt, 510.4, 1e-3);
    gps->StopRTPosition();
}

TEST_F(MagellanSerial, ReplaysARecordedExchange) {
    // Gives the receiver a port to hold, but nothing is written to it: the answers come from the
    // trace.
    gps_link_test::TPtyPair pty;
    const std::string folder = testing_support::TempFolder();
    // A trace whose port name is longer than four characters.
    const std::string ack1 = "$PMGNCSM,70*62<0D><0A>";
    // 28 is the checksum of "PMGNCMD,VERSION", the command this line acknowledges, as 70 is that
    // of HANDON above. The line needs a checksum of its own too, taken from Sentence:
    // "$PMGNCSM,28*" has 12 characters, so its two digits start at index 12.
    const std::string ack2 = "$PMGNCSM,28*" + Sentence("PMGNCSM,28").substr(12, 2) + "<0D><0A>";
    const std::string ver = Sentence("PMGNVER,19,2.50,REPLAYED UNIT");
    // Arrows to the right mark what the host sent, arrows to the left what the unit answered. The
    // trace spells CR and LF as <0D> and <0A>, so the two real characters at the end of ver are
    // cut off and replaced by that spelling.
    testing_support::WriteBytes(folder + "trace.txt", "-----> /dev/pts/99 : $PMGNCMD,HANDON*70<0D><0A>\r\n"
                                                      "<----- /dev/pts/99 : " +
                                                          ack1 +
                                                          "\r\n"
                                                          "<----- /dev/pts/99 : " +
                                                          ack2 +
                                                          "\r\n"
                                                          "<----- /dev/pts/99 : " +
                                                          ver.substr(0, ver.size() - 2) + "<0D><0A>\r\n");
    GetOptions().MagellanSimuFile = folder + "trace.txt";
    // The trace begins with the handshake, so the host has to begin with it as well.
    TMGNMessage::Initialized() = false;
    std::unique_ptr<TGPS> gps = TGPS::Create(1);
    gps->port = GetComShare()->GetPort(pty.slavePath, 4800);
    int id = 0;
    std::string version, description;
    const bool ok = gps->GetProductData(id, version, description);
    // The option and the open trace are shared by the whole program. They are put back before the
    // first ASSERT, which would leave the test on failure and let the next one read from the
    // trace.
    GetOptions().MagellanSimuFile.clear();
    TMGNMessage::CloseReplay();
    ASSERT_TRUE(ok);
    EXPECT_EQ(id, 19);
    EXPECT_EQ(version, "2.50");
    EXPECT_EQ(description, "REPLAYED UNIT");
}

} // namespace
