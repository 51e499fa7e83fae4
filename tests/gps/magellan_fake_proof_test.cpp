// The fake Magellan unit proven against an independent host, gpsbabel's Magellan
// serial protocol: what the fake serves, gpsbabel downloads; what gpsbabel
// uploads, the fake takes. Our own host is tested against the same fake.
#include "geodesy/datums.h"
#include "gps/files/gps_data.h"
#include "gps_link_support.h"
#include "peers.h"

#include <gtest/gtest.h>

namespace {

using gps_link_test::TFakeMagellan;
using testing_support::RunPeer;

// Compares in WGS84 degrees; 1e-6 degree is about 0.1 m of latitude.
void ExpectAt(const TSemicircle& p, double lat, double lon) {
    double la = 0, lo = 0;
    SemicircleToLatLon(p, la, lo, DatumWGS84);
    EXPECT_NEAR(la, lat, 1e-6);
    EXPECT_NEAR(lo, lon, 1e-6);
}

TEST(MagellanFakeProof, GpsbabelDownloadsWaypointsAndTracks) {
    REQUIRE_PEER("gpsbabel");
    // Both rounds give a new fake the same waypoints and tracks, so what arrives depends on the
    // kind of data gpsbabel asks for with -w or -t.
    for (const bool tracks : {false, true}) {
        TFakeMagellan fake;
        fake.ackWaitMs = 1000; // a host on the wall clock
        // Degrees and minutes are run together: 4807.038 is 48 + 7.038/60 = 48.1173 degrees. The
        // second waypoint lies south and west, 07315.5 W being -(73 + 15.5/60) = -73.258333, so
        // both signs are checked.
        fake.waypointBodies = {"PMGNWPL,4807.03800,N,01131.00000,E,100,M,ALPHA,first point,b",
                               "PMGNWPL,4530.00000,S,07315.50000,W,0,M,BRAVO,,a"};
        fake.trackBodies = {"PMGNTRK,4807.03800,N,01131.00000,E,520,M,123519.00,A,,230394",
                            "PMGNTRK,4807.13800,N,01131.10000,E,525,M,123529.00,A,,230394"};
        fake.Start();
        const std::string out = testing_support::TempFolder() + "out.gpx";
        const auto r = RunPeer(
            "gpsbabel", {tracks ? "-t" : "-w", "-i", "magellan", "-f", fake.Path(), "-o", "gpx", "-F", out},
            {}, 30000);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        fake.Stop();
        TGPSFile data;
        ASSERT_TRUE(data.Load(out, true, nullptr, true).Ok());
        if (tracks) {
            ASSERT_EQ(data.tracks.size(), 1u);
            ASSERT_EQ(data.tracks[0].points.size(), 2u);
            ExpectAt(data.tracks[0].points[0], 48.1173, 11.516666667);
            EXPECT_NEAR(data.tracks[0].points[1].alt, 525.0, 1e-3);
        } else {
            ASSERT_EQ(data.waypoints.size(), 2u);
            EXPECT_EQ(data.waypoints[0].name, "ALPHA");
            ExpectAt(data.waypoints[0].position, 48.1173, 11.516666667);
            EXPECT_EQ(data.waypoints[1].name, "BRAVO");
            ExpectAt(data.waypoints[1].position, -45.5, -73.258333333);
        }
        // gpsbabel acknowledged what the fake sent.
        EXPECT_FALSE(fake.Acks().empty());
        EXPECT_EQ(fake.BadSentences(), 0);
    }
}

TEST(MagellanFakeProof, GpsbabelUploadsWaypoints) {
    REQUIRE_PEER("gpsbabel");
    const std::string in = gps_link_test::WriteBeaconGpx("in.gpx");
    TFakeMagellan fake;
    fake.ackWaitMs = 1000;
    fake.Start();
    const auto r =
        RunPeer("gpsbabel", {"-i", "gpx", "-f", in, "-o", "magellan", "-F", fake.Path()}, {}, 30000);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    fake.Stop();
    // Stays empty if no waypoint arrives, so the comparison below then fails.
    std::string wpl;
    for (const std::string& body : fake.Received())
        if (body.rfind("PMGNWPL", 0) == 0) wpl = body;
    // The beacon at 45.5, -3.25 and 12 m, in gpsbabel's own format of three decimals and a
    // seven-digit altitude. The comparison stops after the name, leaving the comment and symbol
    // open.
    EXPECT_EQ(wpl.rfind("PMGNWPL,4530.000,N,00315.000,W,0000012,M,BEACON,", 0), 0u) << wpl;
    EXPECT_EQ(fake.BadSentences(), 0);
}

} // namespace
