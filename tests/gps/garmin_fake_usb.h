#pragma once
// A fake Garmin USB device at the transport's device interface: reads answer
// scripted results (bytes, a time-out or a failure), writes are recorded, and
// opening queues the session-started packet.
#include "gps/garmin_usb.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace gps_link_test {

using Bytes = std::vector<std::uint8_t>;

struct TFakeUsbDevice : TGarminUsbDevice {
    struct TRead {
        Bytes bytes;
        int result = 0; // 0: the bytes; else kTimedOut or kFailed
    };
    std::deque<TRead> interrupt, bulk;
    std::vector<Bytes> writes;
    bool present = true;
    bool open = false;
    int opens = 0;
    std::uint32_t packetSize = 64;
    bool answerSession = true;

    bool Open() override {
        ++opens;
        open = present;
        if (open && answerSession) interrupt.push_front({Packet(0, 6, {})});
        return open;
    }
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    std::uint32_t PacketSize() const override { return open ? packetSize : 0; }
    int InterruptRead(std::uint8_t* buffer, int capacity, int) override {
        return Take(interrupt, buffer, capacity);
    }
    int BulkRead(std::uint8_t* buffer, int capacity, int) override { return Take(bulk, buffer, capacity); }
    int BulkWrite(const std::uint8_t* bytes, int length, int) override {
        writes.emplace_back(bytes, bytes + length);
        return length;
    }
    static int Take(std::deque<TRead>& reads, std::uint8_t* buffer, int capacity) {
        if (reads.empty()) return kTimedOut;
        TRead r = reads.front();
        reads.pop_front();
        if (r.result != 0) return r.result;
        const int n = std::min(capacity, static_cast<int>(r.bytes.size()));
        std::copy_n(r.bytes.begin(), n, buffer);
        return n;
    }
    static Bytes Packet(std::uint8_t type, std::uint16_t id, const Bytes& data) {
        TGRMUsb::Packet_t p;
        p.type = type;
        p.id = id;
        p.data = data;
        return TGRMUsb::Encode(p);
    }
};

} // namespace gps_link_test
