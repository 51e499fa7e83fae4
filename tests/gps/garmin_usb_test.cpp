// The Garmin USB transport against a fake device at its device interface: the
// session start, interrupt reads in 64-byte pieces, the bulk pipe after "data
// available", zero-length writes, and broken or missing input as failed reads.
#include "garmin_fake_usb.h"
#include "gps/comm_port.h"
#include "gps/garmin_link.h"
#include "gps/garmin_usb.h"
#include "gps/gps_message_error.h"
#include "gps/receiver_shared.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using gps_link_test::TFakeUsbDevice;

struct Usb {
    Usb() {
        auto d = std::make_unique<TFakeUsbDevice>();
        device = d.get();
        usb = std::make_unique<TGRMUsb>(std::move(d));
    }
    TFakeUsbDevice* device;
    std::unique_ptr<TGRMUsb> usb;
};

TEST(GarminUsb, HeaderLayoutAndSessionStart) {
    TGRMUsb::Packet_t p;
    p.type = 20;
    p.id = 0x1234;
    p.data = {9, 8, 7};
    EXPECT_EQ(TGRMUsb::Encode(p), (Bytes{20, 0, 0, 0, 0x34, 0x12, 0, 0, 3, 0, 0, 0, 9, 8, 7}));
    Usb u;
    ASSERT_TRUE(u.usb->Open());
    ASSERT_EQ(u.device->writes.size(), 1u);
    EXPECT_EQ(u.device->writes[0], (Bytes{0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0})); // start session
    EXPECT_TRUE(u.usb->Open());                                                  // open: nothing sent
    EXPECT_EQ(u.device->writes.size(), 1u);
    u.usb->Close();
    u.usb->Close();
    EXPECT_FALSE(u.usb->IsOpen());

    Usb absent;
    absent.device->present = false;
    EXPECT_FALSE(absent.usb->Open());
    Usb mute;
    mute.device->answerSession = false;
    for (int i = 0; i < 10; ++i)
        mute.device->interrupt.push_back({TFakeUsbDevice::Packet(20, 35, {})});
    EXPECT_FALSE(mute.usb->Open()); // ten packets, none the session start
    EXPECT_FALSE(mute.usb->IsOpen());
}

TEST(GarminUsb, ZeroLengthWriteAfterWholeUsbPackets) {
    for (const int dataSize : {52, 51, 116}) {
        Usb u;
        ASSERT_TRUE(u.usb->Open());
        TGRMUsb::Packet_t p;
        p.type = 20;
        p.data.assign(static_cast<std::size_t>(dataSize), 1);
        u.usb->SendPacket(p);
        const bool whole = (dataSize + 12) % 64 == 0;
        ASSERT_EQ(u.device->writes.size(), whole ? 3u : 2u) << dataSize;
        if (whole) {
            EXPECT_TRUE(u.device->writes[2].empty());
        }
    }
}

TEST(GarminUsb, InterruptPiecesAndBulkQueue) {
    Usb u;
    ASSERT_TRUE(u.usb->Open());
    // A packet of exactly 64 bytes continues with the next read (here empty).
    const Bytes big = TFakeUsbDevice::Packet(20, 51, Bytes(52, 5));
    u.device->interrupt.push_back({big});
    u.device->interrupt.push_back({Bytes{}});
    TGRMUsb::Packet_t out;
    u.usb->GetPacket(out);
    EXPECT_EQ(out.id, 51);
    EXPECT_EQ(out.data.size(), 52u);
    // One packet in two pieces.
    const Bytes two = TFakeUsbDevice::Packet(20, 35, Bytes(70, 6));
    u.device->interrupt.push_back({Bytes(two.begin(), two.begin() + 64)});
    u.device->interrupt.push_back({Bytes(two.begin() + 64, two.end())});
    u.usb->GetPacket(out);
    EXPECT_EQ(out.data, Bytes(70, 6));
    // "Data available": the bulk pipe is drained before the first packet is handed out.
    u.device->interrupt.push_back({TFakeUsbDevice::Packet(0, 2, {})});
    for (std::uint16_t id : {27, 35, 12})
        u.device->bulk.push_back({TFakeUsbDevice::Packet(20, id, {1})});
    u.device->bulk.push_back({Bytes{}});
    for (std::uint16_t id : {27, 35, 12}) {
        u.usb->GetPacket(out);
        EXPECT_EQ(out.id, id);
        EXPECT_TRUE(u.device->bulk.empty());
    }
    // What a negotiation finds queued from an earlier conversation is dropped.
    u.device->interrupt.push_back({TFakeUsbDevice::Packet(0, 2, {})});
    u.device->bulk = {{TFakeUsbDevice::Packet(20, 35, {})}, {TFakeUsbDevice::Packet(20, 12, {})}, {Bytes{}}};
    u.usb->GetPacket(out);
    EXPECT_EQ(u.usb->DropPending(), 1u);
    EXPECT_EQ(u.usb->DropPending(), 0u);
}

TEST(GarminUsb, BrokenInputIsAFailedRead) {
    struct Case {
        const char* name;
        std::deque<TFakeUsbDevice::TRead> interrupt, bulk;
        bool timeOut; // receiver error 0, else serial error 16
        bool staysOpen;
    };
    Bytes oversize = TFakeUsbDevice::Packet(20, 35, {1, 2});
    oversize[8] = 9;
    const Case cases[] = {
        {"5 bytes", {{Bytes{20, 0, 0, 0, 35}}}, {}, false, false},
        {"11 bytes", {{Bytes(11, 0)}}, {}, false, false},
        {"size above the data", {{oversize}}, {}, false, false},
        {"nothing read", {{Bytes{}}}, {}, false, false},
        {"read failed", {{{}, TGarminUsbDevice::kFailed}}, {}, false, false},
        {"interrupt time-out", {}, {}, true, false},
        {"data available, nothing behind", {{TFakeUsbDevice::Packet(0, 2, {})}}, {{Bytes{}}}, false, false},
        {"bulk time-out", {{TFakeUsbDevice::Packet(0, 2, {})}}, {}, true, true},
    };
    for (const Case& c : cases) {
        Usb u;
        ASSERT_TRUE(u.usb->Open());
        u.device->interrupt = c.interrupt;
        u.device->bulk = c.bulk;
        TGRMMessage m(35);
        bool timeOut = false, notConnected = false;
        try {
            m.Receive(nullptr, u.usb.get());
        } catch (const TGPSMessage::EGPSMessageError& e) {
            timeOut = e.code == 0;
        } catch (const TCommPort::ECommError& e) {
            notConnected = e.code == 16;
        }
        EXPECT_EQ(timeOut, c.timeOut) << c.name;
        EXPECT_EQ(notConnected, !c.timeOut) << c.name;
        EXPECT_EQ(u.usb->IsOpen(), c.staysOpen) << c.name;
    }
}

// Devices that never stop sending: each read is bounded by the packet's size
// field or the records a transfer can hold, and Stop is heard between reads.
TEST(GarminUsb, EndlessInputEndsWithTheLinksErrorOrStop) {
    Bytes fullChunk = TFakeUsbDevice::Packet(20, 35, Bytes(52, 7)); // 64 bytes: "the packet goes on"
    Bytes hugeSize = fullChunk;
    hugeSize[8] = hugeSize[9] = hugeSize[10] = hugeSize[11] = 0xFF; // announces 4 GB
    Bytes largest = fullChunk; // announces the most a packet holds: 4084 bytes
    largest[8] = 0xF4;
    largest[9] = 0x0F;
    struct Case {
        const char* name;
        Bytes interruptFirst;
        std::optional<Bytes> interruptForever, bulkForever;
        int cancelAtRead; // 0: never
        int maxReads;
        bool cancelled; // user cancel, else serial error 16
    };
    const Case cases[] = {
        {"full interrupt chunks past the size", fullChunk, fullChunk, {}, 0, 4, false},
        {"a size above any packet", hugeSize, fullChunk, {}, 0, 2, false},
        {"endless bulk packets",
         TFakeUsbDevice::Packet(0, 2, {}),
         {},
         TFakeUsbDevice::Packet(20, 34, {1}),
         0,
         static_cast<int>(TGRMUsb::kMaxPending) + 4,
         false},
        {"Stop during the bulk packets",
         TFakeUsbDevice::Packet(0, 2, {}),
         {},
         TFakeUsbDevice::Packet(20, 34, {1}),
         100,
         102,
         true},
        {"Stop during the interrupt chunks", largest, Bytes(64, 0), {}, 3, 4, true},
    };
    for (const Case& c : cases) {
        Usb u;
        ASSERT_TRUE(u.usb->Open());
        u.device->reads = 0;
        u.device->interrupt.push_back({c.interruptFirst});
        if (c.interruptForever) u.device->interruptForever = TFakeUsbDevice::TRead{*c.interruptForever};
        if (c.bulkForever) u.device->bulkForever = TFakeUsbDevice::TRead{*c.bulkForever};
        SetGpsEventPump([&u, &c] {
            if (c.cancelAtRead > 0 && u.device->reads == c.cancelAtRead) GPSCancel = true;
        });
        bool cancelled = false, notConnected = false;
        try {
            TGRMMessage m(35);
            m.Receive(nullptr, u.usb.get());
        } catch (const TGPSMessage::EGPSMessageError& e) {
            cancelled = e.code == gps_error::UserCancel;
        } catch (const TCommPort::ECommError& e) {
            notConnected = e.code == 16;
        }
        SetGpsEventPump({});
        GPSCancel = false;
        EXPECT_EQ(cancelled, c.cancelled) << c.name;
        EXPECT_EQ(notConnected, !c.cancelled) << c.name;
        EXPECT_LE(u.device->reads, c.maxReads) << c.name;
        EXPECT_FALSE(u.usb->IsOpen()) << c.name;
        EXPECT_EQ(u.usb->DropPending(), 0u) << c.name; // nothing read ahead is kept
    }
}

TEST(GarminUsb, MessagesThroughUsb) {
    Usb u;
    TGRMMessage(10, std::uint16_t{49}).Send(nullptr, u.usb.get());
    ASSERT_EQ(u.device->writes.size(), 2u); // session start, then the packet; no ACK awaited
    EXPECT_EQ(u.device->writes[1], (Bytes{20, 0, 0, 0, 10, 0, 0, 0, 2, 0, 0, 0, 49, 0}));
    u.device->interrupt.push_back({TFakeUsbDevice::Packet(20, 0x133, {4, 5})});
    TGRMMessage m(51);
    m.Receive(nullptr, u.usb.get());
    EXPECT_EQ(m.id, 0x33); // the low byte of the packet id
    EXPECT_EQ(m.data, (Bytes{4, 5}));

    Usb absent;
    absent.device->present = false;
    try {
        TGRMMessage(254).Send(nullptr, absent.usb.get());
        ADD_FAILURE() << "sent without a device";
    } catch (const TCommPort::ECommError& e) {
        EXPECT_EQ(e.code, 16);
        EXPECT_EQ(e.GetMessage(), "Device is not connected");
    }
}

} // namespace
