// The live position's forwarder made from the settings: the channel and the
// sender's fields, an unknown channel, the report on a serial port, and the
// datum of real-time sentences left as the receiver set it.
#include "../route/route_test_support.h"
#include "foundation/options.h"
#include "geodesy/datums.h"
#include "gps/nmea_fields.h"
#include "gps/position_forwarding.h"
#include "gps/position_sender.h"
#include "gps_link_support.h"

#include <gtest/gtest.h>

namespace {

// Fills the global options with one known set of sending values before each test, which then
// changes just the fields it is about. The slave end of a pseudo-terminal stands in for the serial
// port, so a test can read at the master end what was sent.
class PositionForwarding : public RouteTest {
protected:
    void SetUp() override {
        // The base goes first, so that the values below are the ones in force when the test
        // starts.
        RouteTest::SetUp();
        TOptions& o = GetOptions();
        o.SendAPRSPosition = true;
        o.SendAPRSid = "F4XYZ-9";
        o.SendAPRSPort = pty.slavePath;
        o.SendAPRSBaud = 4800;
        o.SendAPRSDest = "APRS";
        o.SendAPRSAgwPort = 1;
        o.APRSDatum = DatumWGS84;
        o.SendAPRSDataType = 0;
    }
    TGPSWayPoint Station() {
        TGPSWayPoint w;
        // In degrees and minutes this is 4530.00 north and 00515.00 east, the digits the expected
        // reports begin with.
        w.position = gps_link_test::Point(45.5, 5.25);
        w.symbol = 0x5B;
        w.comment = "on the way";
        return w;
    }
    gps_link_test::TPtyPair pty;
};

// Checks what is built for each channel without sending anything.
TEST_F(PositionForwarding, TheOptionsChooseTheChannel) {
    struct {
        const char* name;
        bool on;
        int with;
        bool made;
        bool agw;
        const char* message;
    } const cases[] = {
        {"off", false, 0, false, false, ""},
        {"serial", true, 0, true, false, ""},
        {"AGW", true, 1, true, true, ""},
        {"unknown channel", true, 4, false, false, "Canal de sortie position inconnu !"},
    };
    for (const auto& c : cases) {
        GetOptions().SendAPRSPosition = c.on;
        GetOptions().SendAPRSWith = static_cast<std::int16_t>(c.with);
        // Differs from the value in SetUp, so finding 2 in the sender shows that it came from the
        // options.
        GetOptions().SendAPRSDataType = 2;
        GetOptions().APRSTrace = true;
        // The text starts out non-empty to show that the call clears it when there is nothing to
        // report.
        std::string message = "stale";
        const std::unique_ptr<TLiveForwarder> f = MakeLiveForwarder(GetOptions(), message);
        EXPECT_EQ(f != nullptr, c.made) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
        if (!f) continue;
        // This cast is unchecked and relies on the forwarder being a TSenderForwarder for both
        // channels made here.
        const TPositionSender& sender = static_cast<const TSenderForwarder&>(*f).Sender();
        EXPECT_EQ(sender.ownId, "F4XYZ-9") << c.name;
        EXPECT_EQ(sender.dataType, 2) << c.name;
        EXPECT_TRUE(sender.trace) << c.name;
        if (c.agw) {
            const auto* agw = dynamic_cast<const TPositionSenderAgw*>(&sender);
            ASSERT_NE(agw, nullptr) << c.name;
            EXPECT_EQ(agw->destination, "APRS");
            EXPECT_EQ(agw->radioPort, 1);
        } else {
            const auto* serial = dynamic_cast<const TPositionSenderSerial*>(&sender);
            ASSERT_NE(serial, nullptr) << c.name;
            EXPECT_EQ(serial->portName, pty.slavePath);
            EXPECT_EQ(serial->baud, 4800);
        }
    }
}

TEST_F(PositionForwarding, ReportsReachThePortAndTheReceiverKeepsItsDatum) {
    // Only the beginning is compared, because the GPGLL goes on with a time that changes from run
    // to run.
    struct {
        int dataType;
        const char* start;
    } const cases[] = {{0, "$GPGLL,4530.00000,N,00515.00000,E,"}, {1, "!4530.00N/00515.00E"}};
    for (const auto& c : cases) {
        GetOptions().SendAPRSWith = 0;
        GetOptions().SendAPRSDataType = static_cast<std::int16_t>(c.dataType);
        GetOptions().APRSDatum = DatumWGS84;
        std::string message;
        const std::unique_ptr<TLiveForwarder> f = MakeLiveForwarder(GetOptions(), message);
        ASSERT_NE(f, nullptr);
        // Any value other than the sending datum would do: equal ones could not show whether Send
        // had changed the receiver's.
        const std::uint16_t receiverDatum = static_cast<std::uint16_t>(DatumWGS84 + 1);
        SetNMEADatum(receiverDatum);
        ASSERT_TRUE(f->Send(Station()));
        EXPECT_EQ(NMEADatum(), receiverDatum) << c.dataType;
        // This datum is shared state that outlives the forwarder, so it is put back before the
        // next case.
        SetNMEADatum(static_cast<std::uint16_t>(DatumWGS84));
        const std::string bytes = pty.ReadMaster(200, 300);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(bytes.rfind(c.start, 0), 0u) << bytes;
    }
    // A port that cannot be opened: false, no message.
    GetOptions().SendAPRSPort = "/dev/tervolen-no-such-port";
    std::string message;
    // The forwarder is still made for such a port; the failure appears only when Send is called.
    EXPECT_FALSE(MakeLiveForwarder(GetOptions(), message)->Send(Station()));
}

} // namespace
