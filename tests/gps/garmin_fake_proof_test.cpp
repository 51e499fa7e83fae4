// The fake Garmin unit proven against an independent host, gpsbabel's Garmin
// serial protocol: what the fake serves (product data, protocol array, D108
// waypoints, D310/D301 tracks), gpsbabel downloads; what gpsbabel uploads, the
// fake takes with the handshake. Our own host is tested against the same fake.
#include "garmin_fake.h"
#include "garmin_fake_records.h"
#include "gps/files/gps_data.h"
#include "peers.h"

#include <gtest/gtest.h>

namespace {

using gps_link_test::TFakeGarmin;
using testing_support::RunPeer;
namespace rec = gps_link_test::garmin_records;

TEST(GarminFakeProof, GpsbabelDownloadsWaypointsAndTracks) {
    REQUIRE_PEER("gpsbabel");
    for (const bool tracks : {false, true}) {
        TFakeGarmin fake;
        fake.ackWaitMs = 1000; // a host on the wall clock
        fake.protocols = rec::EtrexProtocols();
        fake.waypoints = {{35, rec::D108("ALPHA", 48.1173, 11.516666, 100.0f, "first point")},
                          {35, rec::D108("BRAVO", -45.5, -73.25, 0.0f, "")}};
        fake.tracks = {{99, rec::D310("ACTIVE LOG")},
                       {34, rec::D301(48.1173, 11.516666, 520.0f, 1000000000u, true)},
                       {34, rec::D301(48.1183, 11.517666, 525.0f, 1000000010u, false)}};
        fake.Start();
        const std::string out = testing_support::TempFolder() + "garmin-out.gpx";
        const auto r = RunPeer(
            "gpsbabel", {tracks ? "-t" : "-w", "-i", "garmin", "-f", fake.Path(), "-o", "gpx", "-F", out}, {},
            30000);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        fake.Stop();
        TGPSFile data;
        ASSERT_TRUE(data.Load(out, true, nullptr, true).Ok());
        if (tracks) {
            ASSERT_EQ(data.tracks.size(), 1u);
            ASSERT_EQ(data.tracks[0].points.size(), 2u);
            EXPECT_NEAR(data.tracks[0].points[1].alt, 525.0, 1e-3);
        } else {
            ASSERT_EQ(data.waypoints.size(), 2u);
            EXPECT_EQ(data.waypoints[0].name, "ALPHA");
            EXPECT_EQ(data.waypoints[1].name, "BRAVO");
        }
        EXPECT_GT(fake.AcksReceived(), 0); // gpsbabel acknowledged what the fake sent
        EXPECT_EQ(fake.BadFrames(), 0);
    }
}

TEST(GarminFakeProof, GpsbabelUploadsWaypoints) {
    REQUIRE_PEER("gpsbabel");
    const std::string in = gps_link_test::WriteBeaconGpx("garmin-in.gpx");
    TFakeGarmin fake;
    fake.ackWaitMs = 1000;
    fake.protocols = rec::EtrexProtocols();
    fake.Start();
    const auto r = RunPeer("gpsbabel", {"-i", "gpx", "-f", in, "-o", "garmin", "-F", fake.Path()}, {}, 30000);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    fake.Stop();
    std::vector<std::uint8_t> record;
    bool complete = false;
    for (const auto& p : fake.Received()) {
        if (p.id == 35) record = p.data;
        if (p.id == 12) complete = true;
    }
    ASSERT_GE(record.size(), 48u);
    EXPECT_TRUE(complete);
    EXPECT_EQ(rec::D108Name(record), "BEACON");
    EXPECT_NEAR(rec::D108Latitude(record), 45.5, 1e-6);
    EXPECT_EQ(fake.BadFrames(), 0);
}

} // namespace
