// The Garmin receiver against the fake unit on a pseudo-terminal (the fast clock
// makes its waits take milliseconds): negotiation, the transfers both ways,
// product data, power off, detection, NMEA mode and live positions; every
// injected fault ends with the program's message and leaves no blank waypoint.
#include "garmin_fake.h"
#include "garmin_fake_records.h"
#include "garmin_fake_usb.h"
#include "garmin_test_support.h"
#include "gps/garmin_protocols.h"
#include "gps/garmin_pvt.h"
#include "gps/garmin_receiver.h"
#include "peer_wait.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using gps_link_test::TFakeGarmin;
using gps_link_test::TFastClock;
using gps_link_test::TGarminPacket;
using gps_link_test::TPtyPair;
namespace rec = gps_link_test::garmin_records;
using Bytes = std::vector<std::uint8_t>;

TGPSWayPoint Waypoint(const std::string& name, double lat, double lon) {
    TGPSWayPoint w;
    w.name = name;
    w.position = gps_link_test::Point(lat, lon, 10.0f);
    return w;
}

class GarminReceiver : public testing::Test {
protected:
    void SetUp() override { fake.protocols = rec::EtrexProtocols(); }
    // Starts the fake and a receiver on its port, recording the errors shown.
    void Start() {
        fake.Start();
        port.SetName(fake.Path());
        gps.port = &port;
        gps.OnError = [this](const std::string& text) { errors.push_back(text); };
        gps.OnStatusItem = [this](const std::string& text) { items.push_back(text); };
    }
    std::vector<TGarminPacket> Sent() {
        gps.Close();
        fake.Stop();
        return fake.Received();
    }
    const garmin_test::ScopedProtocols keep{""};
    TFastClock clock;
    TFakeGarmin fake;
    TCommPort port;
    TGPSGarmin gps;
    std::vector<std::string> errors;
    std::vector<std::string> items;
};

TEST_F(GarminReceiver, InstalledAsDeviceTypeZero) {
    InstallGarminReceiver();
    EXPECT_NE(dynamic_cast<TGPSGarmin*>(TGPS::Create(0).get()), nullptr);
    TGPS::SetGarminFactory(nullptr);
}

TEST_F(GarminReceiver, ProductDataAndProtocolArray) {
    Start();
    int id = 0;
    std::string version, description;
    ASSERT_TRUE(gps.GetProductData(id, version, description)) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(id, 0x0130);
    EXPECT_EQ(version, "3.30");
    EXPECT_EQ(description, fake.description);
    EXPECT_TRUE(garmin::HasProtocol('A', 301));
}

// A serial unit follows its product data with its protocol array every time it
// is asked: the array must be read, or it stands in the way of the next transfer.
TEST_F(GarminReceiver, ProductDataThenTransfersOnOneLink) {
    fake.tracks = {{99, rec::D310("LOG")}, {34, rec::D301(45.0, 5.0, 200.0f, 1000000000u, true)}};
    fake.waypoints = {{35, rec::D108("ALPHA", 48.5, 11.25, 100.0f, "")}};
    Start();
    int id = 0;
    std::string version, description;
    ASSERT_TRUE(gps.GetProductData(id, version, description)) << errors[0];
    std::vector<TGPSTrack> tracks;
    ASSERT_TRUE(gps.getLog(tracks).Ok()) << errors[0];
    EXPECT_EQ(tracks.size(), 1u);
    ASSERT_TRUE(gps.GetProductData(id, version, description)) << errors[0];
    std::vector<TGPSWayPoint> w;
    ASSERT_TRUE(gps.ReadWaypoints(w).Ok()) << errors[0];
    EXPECT_EQ(w.size(), 1u);
    EXPECT_EQ(fake.NaksReceived(), 0);
}

TEST_F(GarminReceiver, BuiltInTableWithoutProtocolArray) {
    fake.protocols.clear();
    fake.productId = 111;
    Start();
    gps.ShowProtocols();
    EXPECT_NE(std::find(items.begin(), items.end(), "Protocol array from specs"), items.end());
    EXPECT_NE(std::find(items.begin(), items.end(), "D108"), items.end());
    EXPECT_TRUE(garmin::HasProtocol('D', 108));
}

TEST_F(GarminReceiver, WaypointDownload) {
    fake.waypoints = {{35, rec::D108("ALPHA", 48.5, 11.25, 100.0f, "first")},
                      {35, rec::D108("BRAVO", -45.5, -73.25, 0.0f, "")}};
    Start();
    std::vector<TGPSWayPoint> w{Waypoint("OLD", 1, 1)};
    ASSERT_TRUE(gps.ReadWaypoints(w).Ok()) << errors[0];
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].name, "ALPHA");
    EXPECT_EQ(w[0].comment, "first");
    EXPECT_EQ(w[1].name, "BRAVO");
    EXPECT_EQ(items.back(), "Ok.");
}

TEST_F(GarminReceiver, FaultsEndWithTheProgramsMessage) {
    struct Case {
        const char* name;
        TFakeGarmin::TFaults faults;
        const char* message;
    };
    const Case cases[] = {
        {"early transfer complete", {.earlyComplete = true}, "Invalid Waypoint Data"},
        {"silent unit", {.silent = true}, "Time Out"},
        {"refused command", {.nak = 2}, "Not GPS acknowledged"},
        // The records count is awaited four times, each failure its own.
        {"frame over 260 bytes", {.tooLong = true}, "Records Count (27)"},
    };
    for (const Case& c : cases) {
        TFakeGarmin unit;
        unit.protocols = rec::EtrexProtocols();
        unit.waypoints = {{35, rec::D108("ALPHA", 48.5, 11.25, 100.0f, "")}};
        unit.faults = c.faults;
        if (c.faults.nak) unit.faults.nak = 2; // the product request, then the command
        unit.Start();
        TCommPort p;
        p.SetName(unit.Path());
        TGPSGarmin g;
        g.port = &p;
        std::vector<std::string> shown;
        g.OnError = [&](const std::string& text) { shown.push_back(text); };
        std::vector<TGPSWayPoint> w;
        const platform::TOutcome r = g.ReadWaypoints(w);
        g.Close();
        unit.Stop();
        EXPECT_FALSE(r.Ok()) << c.name;
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_NE(shown[0].find(c.message), std::string::npos) << c.name << ": " << shown[0];
        EXPECT_TRUE(w.empty()) << c.name; // no blank waypoint at 0,0
    }
}

TEST_F(GarminReceiver, TrackDownload) {
    fake.tracks = {{34, rec::D301(45.0, 5.0, 200.0f, 1000000000u, true)}, // before any header
                   {99, rec::D310("ACTIVE LOG")},
                   {34, rec::D301(48.1173, 11.516666, 520.0f, 1000000000u, true)},
                   {34, Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0,
                              0,    0,    0,    0,    0,    0,    0,    0,    0, 0}}, // no position
                   {34, rec::D301(48.1183, 11.517666, 525.0f, 1000000010u, false)}};
    Start();
    std::vector<TGPSTrack> tracks;
    ASSERT_TRUE(gps.getLog(tracks).Ok()) << errors[0];
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].name, "");
    EXPECT_EQ(tracks[0].points.size(), 1u);
    EXPECT_EQ(tracks[1].name, "ACTIVE LOG");
    ASSERT_EQ(tracks[1].points.size(), 2u);
    EXPECT_NEAR(tracks[1].points[1].alt, 525.0, 1e-3);
    EXPECT_EQ(items.back(), "Ok, total 3 points, 2 LOGs");
}

// Stop in the middle of a download: the unit keeps sending, and the next command
// would meet the rest ("Invalid Protocol Packet") if the line were not drained. The transfer is aborted and
// the line drained, with a unit that drops the rest of its transfer on the abort
// and with one that goes on to its end.
struct StopCase {
    bool waypoints; // else the track log
    bool ignoresAbort;
};

class GarminStop : public GarminReceiver, public testing::WithParamInterface<StopCase> {};

TEST_P(GarminStop, StopDuringADownloadLeavesTheLinkReadyForTheNextCommand) {
    const StopCase c = GetParam();
    fake.ignoresAbort = c.ignoresAbort;
    fake.tracks = {{99, rec::D310("LOG")}};
    for (int i = 0; i < 40; ++i) {
        fake.tracks.push_back({34, rec::D301(45.0 + i * 0.001, 5.0, 200.0f + i, 1000000000u + i, i == 0)});
        fake.waypoints.push_back({35, rec::D108("W" + std::to_string(i), 46.0 + i * 0.001, 5.0, 0.0f, "")});
    }
    // Two downloads of many records: on the wall clock, and the fake sends a packet
    // again only after 300 ms without ACK, so that a loaded machine neither lets a
    // wait expire before the fake's thread answers nor makes the fake repeat a
    // record the host was about to acknowledge.
    const TFastClock wall(1);
    fake.ackWaitMs = 300;
    Start();
    int received = 0;
    gps.OnStatusItem = [&](const std::string& text) {
        if (text.rfind(c.waypoints ? "W" : "lat", 0) == 0 && ++received == 3) gps.Cancel();
    };
    std::vector<TGPSTrack> tracks;
    std::vector<TGPSWayPoint> waypoints;
    const auto download = [&] { return c.waypoints ? gps.ReadWaypoints(waypoints) : gps.getLog(tracks); };
    EXPECT_EQ(download().Message(), "User cancel");
    EXPECT_EQ(received, 3);

    errors.clear();
    const platform::TOutcome again = download();
    ASSERT_TRUE(again.Ok()) << again.Message();
    if (c.waypoints) {
        ASSERT_EQ(waypoints.size(), 40u);
        EXPECT_EQ(waypoints.back().name, "W39");
    } else {
        ASSERT_EQ(tracks.size(), 1u);
        EXPECT_EQ(tracks[0].points.size(), 40u);
    }
    bool aborted = false;
    for (const TGarminPacket& p : Sent())
        aborted = aborted || (p.id == 10 && p.data == Bytes{0, 0});
    EXPECT_TRUE(aborted) << "the unit was told to abort";
}

INSTANTIATE_TEST_SUITE_P(DownloadsAndUnits, GarminStop,
                         testing::Values(StopCase{false, false}, StopCase{false, true}, StopCase{true, false},
                                         StopCase{true, true}));

TEST_F(GarminReceiver, WaypointUpload) {
    Start();
    ASSERT_TRUE(gps.SendWaypoints({Waypoint("NINECHARS", 45.5, -3.25), Waypoint("ABC", 45.6, -3.2)}).Ok())
        << errors[0];
    std::vector<TGarminPacket> sent = Sent();
    ASSERT_GE(sent.size(), 4u);
    sent.erase(sent.begin(), sent.end() - 4); // after the product request
    EXPECT_EQ(sent[0].id, 27);
    EXPECT_EQ(sent[0].data, (Bytes{2, 0}));
    EXPECT_EQ(rec::D108Name(sent[1].data), "NINECHARS");
    EXPECT_EQ(rec::D108Name(sent[2].data), "ABC");
    EXPECT_EQ(sent[2].data.size() + 6, sent[1].data.size()); // nothing of the first name left
    EXPECT_NEAR(rec::D108Latitude(sent[1].data), 45.5, 1e-6);
    EXPECT_EQ(sent[3].id, 12);
    EXPECT_EQ(sent[3].data, (Bytes{7, 0}));
}

TEST_F(GarminReceiver, RouteUploadWithLinks) {
    Start();
    TGpsRoute a, b;
    a.name = "A";
    a.waypoints = {Waypoint("P1", 45, 5), Waypoint("P2", 45.1, 5), Waypoint("P3", 45.2, 5)};
    b.name = "B";
    b.waypoints = {Waypoint("Q1", 46, 5), Waypoint("Q2", 46.1, 5)};
    ASSERT_TRUE(gps.SendRoutes({a, b}, 255).Ok()) << errors[0];
    std::vector<TGarminPacket> sent = Sent();
    ASSERT_GE(sent.size(), 14u);
    sent.erase(sent.begin(), sent.end() - 14);
    std::vector<int> ids;
    for (const TGarminPacket& p : sent)
        ids.push_back(p.id);
    EXPECT_EQ(ids, (std::vector<int>{27, 29, 30, 98, 30, 98, 30, 98, 29, 30, 98, 30, 98, 12}));
    EXPECT_EQ(sent[0].data, (Bytes{12, 0}));
    // D202 headers: the number and the name; route numbers go on from 255 to 0.
    EXPECT_EQ(garmin_test::Text(sent[1].data).substr(0, 4), std::string("255A"));
    EXPECT_EQ(garmin_test::Text(sent[8].data).substr(0, 2), std::string("0B"));
    EXPECT_EQ(sent[13].data, (Bytes{4, 0}));
}

TEST_F(GarminReceiver, TrackUploadWithAndWithoutHeader) {
    for (const bool a301 : {true, false}) {
        TFakeGarmin unit;
        unit.protocols = a301
                             ? rec::EtrexProtocols()
                             : std::vector<std::pair<char, std::uint16_t>>{{'A', 10}, {'A', 300}, {'D', 300}};
        unit.Start();
        TCommPort p;
        p.SetName(unit.Path());
        TGPSGarmin g;
        g.port = &p;
        TGPSTrack track;
        track.name = "TRIP";
        for (int i = 0; i < 5; ++i)
            track.points.push_back(gps_link_test::Point(45 + i * 0.01, 5, 100.0f));
        ASSERT_TRUE(g.WriteTrack({track}).Ok());
        g.Close();
        unit.Stop();
        std::vector<TGarminPacket> sent = unit.Received();
        const std::size_t n = a301 ? 8u : 7u;
        ASSERT_GE(sent.size(), n);
        sent.erase(sent.begin(), sent.end() - static_cast<long>(n));
        EXPECT_EQ(sent[0].id, 27);
        EXPECT_EQ(sent[0].data, (Bytes{5, 0})); // the header is not counted
        EXPECT_EQ(sent[1].id, a301 ? 99 : 34);
        EXPECT_EQ(sent.back().id, 12);
        EXPECT_EQ(sent.back().data, (Bytes{6, 0}));
    }
}

TEST_F(GarminReceiver, PowerOffAwaitsNoAck) {
    fake.faults.silent = true; // a unit switched off answers nothing
    Start();
    EXPECT_TRUE(gps.PowerOff().Ok());
    testing_support::WaitUntil([&] { return !fake.Received().empty(); }, 1);
    const std::vector<TGarminPacket> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, (Bytes{8, 0}));
}

TEST_F(GarminReceiver, LivePositionsFromPvt) {
    garmin::TPvtFields f;
    f.fix = 3;
    f.latRad = 45.0 * M_PI / 180.0;
    f.lonRad = 5.0 * M_PI / 180.0;
    f.east = 3;
    f.north = 4;
    fake.pvt = {{51, garmin::WritePvt(f)}, {35, {1, 2}}};
    Start();
    TSemicircle p;
    bool valid = true, b3D = false;
    double course = 0, speed = 0;
    EXPECT_FALSE(gps.GetRTPosition(p, valid, b3D, course, speed)); // not started
    EXPECT_FALSE(valid);
    gps.StartRTPosition();
    EXPECT_FALSE(gps.IsNMEA());
    const bool got =
        testing_support::WaitUntil([&] { return gps.GetRTPosition(p, valid, b3D, course, speed); }, 1);
    ASSERT_TRUE(got);
    EXPECT_TRUE(valid);
    EXPECT_TRUE(b3D);
    EXPECT_NEAR(speed, 5.0, 1e-4);
    int code = -1;
    try {
        // Until the waypoint that follows the positions arrives and is refused.
        testing_support::WaitUntil(
            [&] {
                gps.GetRTPosition(p, valid, b3D, course, speed);
                return false;
            },
            1);
    } catch (const TGPSMessage::EGPSMessageError& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 12); // a waypoint among the positions
    EXPECT_FALSE(valid);
    gps.StopRTPosition();
    EXPECT_FALSE(gps.realTime);
    const std::vector<TGarminPacket> sent = Sent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent.back().data, (Bytes{50, 0}));
}

// The port stays open between two uses of the live position: a position the unit
// sent before this start waits there, and is neither taken for the current one
// nor mistaken for a unit in NMEA mode.
TEST_F(GarminReceiver, PositionQueuedBeforeTheStartIsNotTaken) {
    garmin::TPvtFields stale;
    stale.fix = 3;
    stale.latRad = 10.0 * M_PI / 180.0;
    garmin::TPvtFields fresh = stale;
    fresh.latRad = 45.0 * M_PI / 180.0;
    fake.pvt = {{51, garmin::WritePvt(fresh)}};
    Start();
    port.Open();
    fake.Inject(gps_link_test::GarminFrame({51, garmin::WritePvt(stale)}));
    testing_support::WaitUntil([&] { return port.InputCount() > 0; }, 1);
    ASSERT_GT(port.InputCount(), 0u);
    gps.StartRTPosition();
    EXPECT_FALSE(gps.IsNMEA());
    TSemicircle p;
    bool valid = false, b3D = false;
    double course = 0, speed = 0;
    const bool got =
        testing_support::WaitUntil([&] { return gps.GetRTPosition(p, valid, b3D, course, speed); }, 1);
    ASSERT_TRUE(got);
    double lat = 0, lon = 0;
    SemicircleToLatLon(p, lat, lon, DatumWGS84);
    EXPECT_NEAR(lat, 45.0, 1e-6);
    gps.StopRTPosition();
}

TEST_F(GarminReceiver, NmeaModeDetectedAndServedByTheDelegate) {
    // The NMEA test waits 100 ms for a byte: on the wall clock, so that a loaded
    // machine does not starve the stream.
    const TFastClock wall(1);
    fake.nmeaMode = true;
    Start();
    std::vector<TGPSWayPoint> w;
    EXPECT_FALSE(gps.ReadWaypoints(w).Ok());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Garmin GPS is in NMEA mode"), std::string::npos) << errors[0];
    EXPECT_TRUE(gps.Detect());
    EXPECT_EQ(items.back(), "Garmin NMEA mode detect.");
    gps.StartRTPosition();
    EXPECT_TRUE(gps.IsNMEA());
    gps.StartRTPosition(); // the delegate is replaced, not doubled
    EXPECT_TRUE(gps.IsNMEA());
    gps.StopRTPosition();
    EXPECT_FALSE(gps.IsNMEA());
    EXPECT_TRUE(port.IsOpen()); // the delegate left the port to its owner
}

TEST(GarminReceiverNmeaTest, NoiseIsNotNmea) {
    TFastClock clock(1); // the 100 ms wait for a byte on the wall clock
    TPtyPair pty;
    TCommPort port;
    port.SetName(pty.slavePath);
    TGPSGarmin gps;
    gps.port = &port;
    port.Open();
    // A loaded machine can hand the bytes written to the master over late: the
    // checks start once all of them wait at the port, so that only the
    // receiver's own 100 ms wait is measured.
    const auto delivered = [&](std::uint32_t count) {
        return testing_support::WaitUntil([&] { return port.InputCount() >= count; }, 1);
    };
    pty.WriteMaster(std::string(11, '\x01'));
    ASSERT_TRUE(delivered(11));
    EXPECT_FALSE(gps.IsInNMEAMode());
    EXPECT_FALSE(gps.IsInNMEAMode()); // silence
    pty.WriteMaster("\r\n$GPGGA,1");
    ASSERT_TRUE(delivered(10));
    EXPECT_TRUE(gps.IsInNMEAMode());
    EXPECT_TRUE(TGPSGarmin::IsNMEAChar('\t'));
    EXPECT_FALSE(TGPSGarmin::IsNMEAChar(0));
    gps.port = nullptr;
}

TEST(GarminReceiverUsb, ProductDataOverUsb) {
    const garmin_test::ScopedProtocols keep("");
    auto device = std::make_unique<gps_link_test::TFakeUsbDevice>();
    gps_link_test::TFakeUsbDevice& d = *device;
    TGPSGarmin gps(std::make_unique<TGRMUsb>(std::move(device)));
    gps.port = nullptr;
    std::vector<std::string> errors;
    gps.OnError = [&](const std::string& text) { errors.push_back(text); };
    Bytes product{0x30, 0x01, 0x4A, 0x01};
    product.insert(product.end(), {'e', 'T', 'r', 'e', 'x', 0});
    const Bytes array{'A', 100, 0, 'D', 109, 0};
    for (int i = 0; i < 2; ++i) {
        d.interrupt.push_back({gps_link_test::TFakeUsbDevice::Packet(20, 255, product)});
        d.interrupt.push_back({gps_link_test::TFakeUsbDevice::Packet(20, 253, array)});
    }
    int id = 0;
    std::string version, description;
    ASSERT_TRUE(gps.GetProductData(id, version, description)) << errors[0];
    EXPECT_EQ(id, 0x130);
    EXPECT_EQ(version, "3.30");
    EXPECT_EQ(description, "eTrex");
    EXPECT_TRUE(garmin::HasProtocol('D', 109));
    EXPECT_TRUE(d.interrupt.empty());
    EXPECT_TRUE(gps.Detect() == false); // nothing more to answer: no Garmin, and no NMEA test on USB
}

TEST(GarminReceiverUsb, StartErrorIsKept) {
    auto device = std::make_unique<gps_link_test::TFakeUsbDevice>();
    device->present = false;
    TGPSGarmin gps(std::make_unique<TGRMUsb>(std::move(device)));
    gps.port = nullptr;
    EXPECT_THROW(gps.StartRTPosition(), TCommPort::ECommError);
    EXPECT_FALSE(gps.realTime);
    TSemicircle p;
    bool valid = true, b3D = true;
    double course = 0, speed = 0;
    EXPECT_FALSE(gps.GetRTPosition(p, valid, b3D, course, speed)); // no wait for a unit that never started
    EXPECT_FALSE(valid);
}

} // namespace
