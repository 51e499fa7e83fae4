// A Garmin unit in NMEA mode whose sentences come in one burst a second (as
// receivers behind a USB modem send them) is found: the burst that spoiled the
// link's frame is what tells that the unit speaks NMEA.
#include "garmin_fake.h"
#include "garmin_test_support.h"
#include "gps/garmin_receiver.h"

#include <gtest/gtest.h>

namespace {

using gps_link_test::TFakeGarmin;
using gps_link_test::TFastClock;

TEST(GarminNmeaBursts, DetectFindsAUnitThatSendsItsSentencesOnceASecond) {
    const garmin_test::ScopedProtocols keep("");
    // On the wall clock: the unit's second and the receiver's waits on one time.
    const TFastClock wall(1);
    TFakeGarmin fake;
    fake.nmeaMode = true;
    fake.nmeaBurstMs = 1000;
    fake.Start();
    TCommPort port;
    port.SetName(fake.Path());
    TGPSGarmin gps;
    gps.port = &port;
    std::vector<std::string> items;
    gps.OnStatusItem = [&items](const std::string& text) { items.push_back(text); };

    EXPECT_TRUE(gps.Detect());
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back(), "Garmin NMEA mode detect.");
    // A transfer says why it cannot run, as with a unit that streams its sentences.
    std::vector<std::string> errors;
    gps.OnError = [&errors](const std::string& text) { errors.push_back(text); };
    std::vector<TGPSWayPoint> waypoints;
    EXPECT_FALSE(gps.ReadWaypoints(waypoints).Ok());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Garmin GPS is in NMEA mode"), std::string::npos) << errors[0];
    gps.port = nullptr;
    fake.Stop();
}

} // namespace
