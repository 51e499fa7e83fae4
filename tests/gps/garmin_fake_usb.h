#pragma once
// A fake Garmin USB device at the transport's device interface: reads answer
// scripted results (bytes, a time-out or a failure), writes are recorded, and
// opening queues the session-started packet.
#include "gps/garmin_usb.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

namespace gps_link_test {

using Bytes = std::vector<std::uint8_t>;

struct TFakeUsbDevice : TGarminUsbDevice {
    struct TRead {
        Bytes bytes;
        int result = 0; // 0: the bytes; else kTimedOut or kFailed
    };
    std::deque<TRead> interrupt, bulk;
    // When set, what each read of that pipe gives once its queue is empty: a
    // device that never stops sending.
    std::optional<TRead> interruptForever, bulkForever;
    int reads = 0;           // reads of either pipe
    int readLimit = 1 << 20; // past it every read fails, so that a host that never stops still ends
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
        if (++reads > readLimit) return kFailed;
        if (interrupt.empty() && interruptForever) interrupt.push_back(*interruptForever);
        return Take(interrupt, buffer, capacity);
    }
    int BulkRead(std::uint8_t* buffer, int capacity, int) override {
        if (++reads > readLimit) return kFailed;
        if (bulk.empty() && bulkForever) bulk.push_back(*bulkForever);
        return Take(bulk, buffer, capacity);
    }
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
