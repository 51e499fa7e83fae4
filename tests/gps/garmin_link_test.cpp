// The Garmin packet link: frames byte for byte, the ACK/NAK handshake against the
// fake unit on a pseudo-terminal, and every injected fault ending with the
// program's message (the fast clock makes the 2-second waits take 100 ms).
#include "foundation/options.h"
#include "garmin_fake.h"
#include "gps/comm_port.h"
#include "gps/garmin_link.h"
#include "peer_wait.h"
#include "peers.h"

#include <gtest/gtest.h>

namespace {

using gps_link_test::GarminFrame;
using gps_link_test::TFakeGarmin;
using gps_link_test::TFastClock;
using gps_link_test::TPtyPair;
using Bytes = std::vector<std::uint8_t>;

struct FrameCase {
    const char* name;
    std::uint8_t id;
    Bytes data;
    Bytes frame;
};

TEST(GarminLink, FramesHoldByteForByte) {
    const FrameCase cases[] = {
        {"power off command", 10, {8, 0}, {0x10, 0x0A, 0x02, 0x08, 0x00, 0xEC, 0x10, 0x03}},
        {"product request", 254, {}, {0x10, 0xFE, 0x00, 0x02, 0x10, 0x03}},
        {"ACK of 254", 6, {254, 0}, {0x10, 0x06, 0x02, 0xFE, 0x00, 0xFA, 0x10, 0x03}},
        {"records count 16, stuffed", 27, {16, 0}, {0x10, 0x1B, 0x02, 0x10, 0x10, 0x00, 0xD3, 0x10, 0x03}},
        {"PVT start", 10, {49, 0}, {0x10, 0x0A, 0x02, 0x31, 0x00, 0xC3, 0x10, 0x03}},
        {"checksum 0x10, stuffed", 0xEE, {0, 0}, {0x10, 0xEE, 0x02, 0x00, 0x00, 0x10, 0x10, 0x10, 0x03}},
    };
    for (const FrameCase& c : cases)
        EXPECT_EQ(TGRMMessage::BuildFrame(c.id, c.data), c.frame) << c.name;
    // A size of 16 is doubled too.
    const Bytes sixteen = TGRMMessage::BuildFrame(35, Bytes(16, 1));
    EXPECT_EQ(Bytes(sixteen.begin(), sixteen.begin() + 4), (Bytes{0x10, 35, 0x10, 0x10}));
    EXPECT_EQ(TGRMMessage(10, std::uint16_t{0x1234}).data, (Bytes{0x34, 0x12}));
}

TEST(GarminLink, DescriptionsAndHandshakeRules) {
    EXPECT_EQ(TGRMMessage(6).GetDescription(), "Acknowledegment (6)");
    EXPECT_EQ(TGRMMessage(255).GetDescription(), "Product Data (255)");
    EXPECT_EQ(TGRMMessage(0).GetDescription(), " (0)");
    for (int id = 0; id < 256; ++id)
        EXPECT_EQ(TGRMMessage(static_cast<std::uint8_t>(id)).NeedsAck(), id != 6 && id != 21 && id != 255)
            << id;
    EXPECT_EQ(TGRMMessageAck().AckedId(), 0);
    EXPECT_EQ(TGRMMessageAck(35).AckedId(), 35);
}

// A record longer than the one-byte size field is refused with the program's
// message, on the serial link and on USB, before any byte goes out.
TEST(GarminLink, ARecordLongerThanAPacketIsRefusedUnsent) {
    TPtyPair pty;
    TCommPort port;
    port.SetName(pty.slavePath);
    for (TCommPort* link : {&port, static_cast<TCommPort*>(nullptr)}) {
        try {
            TGRMMessage(35, Bytes(256, 'x')).Send(link, nullptr);
            ADD_FAILURE() << "sent";
        } catch (const TGPSMessage::EGPSMessageError& e) {
            EXPECT_EQ(e.GetMessage(), "GPS-Message Error : Message too long, message: WayPoint Data (35)");
        }
    }
    EXPECT_EQ(pty.ReadMaster(4096, 20), "");
    EXPECT_EQ(TGRMMessage::BuildFrame(35, Bytes(255, 1)).at(2), 255); // the largest record still goes
}

// Our host on the slave side of a pseudo-terminal, the test writing the unit's bytes.
class GarminLinkRaw : public testing::Test {
protected:
    void SetUp() override { port.SetName(pty.slavePath); }
    std::string Written() { return pty.ReadMaster(4096, 20); }
    TFastClock clock;
    TPtyPair pty;
    TCommPort port;
};

TEST_F(GarminLinkRaw, StuffedPairBeforeEtxIsData) {
    // Data {0x10, 0x03}: the stuffed DLE followed by 03 does not end the frame.
    pty.WriteMaster(GarminFrame({35, {0x10, 0x03}}));
    TGRMMessage m(35);
    m.Receive(&port, nullptr);
    EXPECT_EQ(m.id, 35);
    EXPECT_EQ(m.data, (Bytes{0x10, 0x03}));
    EXPECT_EQ(Written(), GarminFrame({6, {35, 0}})); // acknowledged
}

TEST_F(GarminLinkRaw, NothingIsAcknowledgedWhileAwaitingAckOrProductData) {
    pty.WriteMaster(GarminFrame({35, {1}}));
    TGRMMessage product(255);
    product.Receive(&port, nullptr);
    EXPECT_EQ(product.id, 35);
    TGRMMessageAck ack;
    pty.WriteMaster(GarminFrame({6, {35, 0}}));
    ack.Receive(&port, nullptr);
    EXPECT_EQ(ack.AckedId(), 35);
    EXPECT_EQ(Written(), "");
}

TEST_F(GarminLinkRaw, BadFramesAreRefusedAndAwaitedAgain) {
    // A wrong checksum, then a size that disagrees with the frame, then the good frame.
    std::string sizeWrong = GarminFrame({35, {1, 2}});
    sizeWrong[2] = 3;
    pty.WriteMaster(GarminFrame({35, {1, 2}}, true));
    TGRMMessage m(35);
    std::thread unit([&] {
        pty.ReadMaster(8, testing_support::kPeerWaitMs); // our NAK
        pty.WriteMaster(sizeWrong);
        pty.ReadMaster(8, testing_support::kPeerWaitMs);
        pty.WriteMaster(GarminFrame({35, {1, 2}}));
    });
    m.Receive(&port, nullptr);
    unit.join();
    EXPECT_EQ(m.data, (Bytes{1, 2}));
    EXPECT_EQ(Written(), GarminFrame({6, {35, 0}}));
}

struct FaultCase {
    const char* name;
    std::string unitBytes;
    std::uint8_t expected;
    int code;
};

TEST_F(GarminLinkRaw, BrokenInputEndsWithTheProgramsMessage) {
    std::string bad4;
    for (int i = 0; i < 4; ++i)
        bad4 += GarminFrame({35, {1}}, true);
    const FaultCase cases[] = {
        {"silence", "", 35, 0},
        {"first byte not DLE", "\x01\x02\x03", 35, 2},
        {"frame over 260 bytes", "\x10" + std::string(270, 'x'), 35, 1},
        {"frame that never ends", "\x10\x23\x02\x01", 35, 0},
        {"four bad checksums", bad4, 35, 2},
        {"bad product data", GarminFrame({255, {1}}, true), 255, 2},
    };
    for (const FaultCase& c : cases) {
        pty.WriteMaster(c.unitBytes);
        TGRMMessage m(c.expected);
        try {
            m.Receive(&port, nullptr);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const TGPSMessage::EGPSMessageError& e) {
            EXPECT_EQ(e.code, c.code) << c.name;
            EXPECT_NE(e.GetMessage().find(TGRMMessage(c.expected).GetDescription()), std::string::npos);
        }
        // The rest of the broken input is read out: the next frame is received whole.
        Written();
        pty.WriteMaster(GarminFrame({35, {7}}));
        TGRMMessage next(35);
        next.Receive(&port, nullptr);
        EXPECT_EQ(next.data, Bytes{7}) << c.name;
        Written();
    }
}

struct SendCase {
    const char* name;
    TFakeGarmin::TFaults faults;
    int code; // -1: sent
};

TEST(GarminLinkHandshake, SendEndsWithAckOrTheProgramsMessage) {
    TFastClock clock;
    const SendCase cases[] = {
        {"acknowledged", {}, -1},
        {"three foreign packets, then the ACK", {.foreignBeforeAck = 3}, -1},
        {"four foreign packets, no ACK", {.foreignBeforeAck = 4}, 5},
        {"refused", {.nak = 1}, 4},
        {"silent unit", {.silent = true}, 0},
    };
    for (const SendCase& c : cases) {
        TFakeGarmin fake;
        fake.faults = c.faults;
        fake.Start();
        TCommPort port;
        port.SetName(fake.Path());
        int code = -1;
        try {
            TGRMMessage(10, std::uint16_t{50}).Send(&port, nullptr);
        } catch (const TGPSMessage::EGPSMessageError& e) {
            code = e.code;
            // A wait that timed out names the awaited ACK, a refusal the packet sent.
            const char* named = e.code == 0 ? "Acknowledegment (6)" : "Command (10)";
            EXPECT_NE(e.GetMessage().find(named), std::string::npos) << e.GetMessage();
        }
        EXPECT_EQ(code, c.code) << c.name;
        port.Close();
        fake.Stop();
        ASSERT_EQ(fake.Received().size(), 1u) << c.name;
        EXPECT_EQ(fake.Received()[0].data, (Bytes{50, 0}));
    }
}

TEST(GarminLinkHandshake, ProductDataAndARecordSentAgainAfterNak) {
    TFastClock clock;
    TFakeGarmin fake;
    fake.faults.badChecksum = 1; // the product data: never sent again, so refused at once
    fake.Start();
    TCommPort port;
    port.SetName(fake.Path());
    TGRMMessage(254).Send(&port, nullptr);
    TGRMMessage product(255);
    EXPECT_THROW(product.Receive(&port, nullptr), TGPSMessage::EGPSMessageError);
    TGRMMessage(254).Send(&port, nullptr);
    product = TGRMMessage(255);
    product.Receive(&port, nullptr);
    EXPECT_EQ(product.id, 255);
    EXPECT_EQ(std::string(product.data.begin() + 4, product.data.end() - 1), fake.description);
    fake.Stop();
    EXPECT_EQ(fake.NaksReceived(), 0);
    EXPECT_EQ(fake.AcksReceived(), 0); // product data is not acknowledged

    // A waypoint record damaged once: refused with a NAK, taken when sent again.
    TFakeGarmin unit;
    unit.waypoints = {{35, {1, 2, 3}}};
    unit.faults.badChecksum = 2; // the records count, and again when sent again
    unit.Start();
    port.Close();
    port.SetName(unit.Path());
    TGRMMessage(10, std::uint16_t{7}).Send(&port, nullptr);
    TGRMMessage count(27);
    count.Receive(&port, nullptr);
    EXPECT_EQ(count.data, (Bytes{1, 0}));
    TGRMMessage record(35);
    record.Receive(&port, nullptr);
    EXPECT_EQ(record.data, (Bytes{1, 2, 3}));
    TGRMMessage end(12);
    end.Receive(&port, nullptr);
    EXPECT_EQ(end.id, 12);
    unit.Stop();
    EXPECT_EQ(unit.NaksReceived(), 2);
    EXPECT_EQ(unit.AcksReceived(), 3);
}

TEST(GarminLinkReplay, FramesOfATraceThenTimeOut) {
    const std::string trace = testing_support::TempFolder() + "garmin-trace.txt";
    testing_support::WriteBytes(trace, "Receiving message ' (0)'...\r\n"
                                       "ETX/DLE detected. Buffer received :\r\n"
                                       "016 035 002 001 002 216 016 003 \r\n"
                                       " .  #  .  .  .  .  .  . \r\n"
                                       "Packet received : Type=20, Id=51, Size=2, Data=\r\n"
                                       "009 008 \r\n");
    GetOptions().GarminSimuFile = trace;
    TGRMMessage::CloseReplay();
    TGRMMessage serial(35);
    TPtyPair pty;
    TCommPort port;
    port.SetName(pty.slavePath);
    serial.Receive(&port, nullptr);
    TGRMMessage usb(51);
    usb.ReceiveUsb(nullptr);
    TGRMMessage exhausted(35);
    int code = -1;
    try {
        exhausted.Receive(&port, nullptr);
    } catch (const TGPSMessage::EGPSMessageError& e) {
        code = e.code;
    }
    TGRMMessage(35).SendUsb(nullptr); // nothing is sent in replay
    GetOptions().GarminSimuFile.clear();
    TGRMMessage::CloseReplay();
    EXPECT_EQ(serial.id, 35);
    EXPECT_EQ(serial.data, (Bytes{1, 2}));
    EXPECT_EQ(usb.id, 51);
    EXPECT_EQ(usb.data, (Bytes{9, 8}));
    EXPECT_EQ(code, 0);
}

} // namespace
