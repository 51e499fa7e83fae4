/*
 * Runs a packet session with a Garmin unit over the pipes of a TGarminUsbDevice. Open claims the
 * device, sends the session start and waits for the answer; then SendPacket writes to the bulk
 * pipe, while GetPacket reads the interrupt pipe and turns to the bulk pipe when the unit
 * announces data there. Packets read ahead wait in pending_ and are handed out in arrival order
 * before the device is read again. Failures generally close the device, which also empties the
 * queue, so the caller must call Open again; a bulk read time-out leaves the session open.
 */
#include "gps/garmin_usb.h"

#include "foundation/trace.h"
#include "gps/comm_port.h"
#include "gps/garmin_fields.h"
#include "gps/gps_message_error.h"
#include "gps/receiver_shared.h"

#include <utility>

namespace {

constexpr int kNotConnected = 16;

} // namespace

TGRMUsb::TGRMUsb() : TGRMUsb(MakeLibUsbGarminDevice()) {}

TGRMUsb::TGRMUsb(std::unique_ptr<TGarminUsbDevice> device) : device_(std::move(device)) {}

TGRMUsb::~TGRMUsb() {
    Close();
}

bool TGRMUsb::IsOpen() const {
    return device_ && device_->IsOpen();
}

bool TGRMUsb::Open() {
    if (IsOpen()) return true;
    // Clears packets still queued from an earlier session before a new one starts.
    Close();
    GpsTrace("Initializing USB communication\n");
    if (!device_ || !device_->Open()) {
        GpsTrace("No Garmin USB device could be opened\n");
        Close();
        return false;
    }
    GpsTrace("Packet size: %u\n", static_cast<unsigned>(device_->PacketSize()));
    Packet_t start;
    start.id = kStartSession;
    SendPacket(start);
    // Up to ten packets are read and the ones that are not the answer are discarded. A time-out or
    // failed read leaves Open as an exception, not as false.
    for (int i = 0; i < kSessionTries; ++i) {
        Packet_t answer;
        GetPacket(answer);
        // The type matters as much as the id: 6 is also the id of an application layer ACK.
        if (answer.type == 0 && answer.id == kSessionStarted) return true;
    }
    Close();
    return false;
}

void TGRMUsb::Close() {
    if (device_) device_->Close();
    DropPending();
}

std::size_t TGRMUsb::DropPending() {
    const std::size_t count = pending_.size();
    pending_.clear();
    return count;
}

// The size field comes from data.size(); packet.size is ignored. Two data bytes give 14 bytes on
// the wire with a size field of 2.
std::vector<std::uint8_t> TGRMUsb::Encode(const Packet_t& packet) {
    std::vector<std::uint8_t> bytes;
    garmin::TFieldWriter w(bytes);
    w.PutByte(packet.type);
    w.PutFill(0, 3);
    w.PutWord(packet.id);
    w.PutFill(0, 2);
    w.PutLong(static_cast<std::uint32_t>(packet.data.size()));
    bytes.insert(bytes.end(), packet.data.begin(), packet.data.end());
    return bytes;
}

bool TGRMUsb::Decode(const std::uint8_t* bytes, std::size_t length, Packet_t& out) {
    // A failed decode leaves an empty packet, not the caller's previous one.
    out = Packet_t();
    if (length < static_cast<std::size_t>(kHeaderSize)) return false;
    garmin::TFieldReader r({bytes, length});
    const std::uint8_t type = r.GetByte();
    r.Skip(3);
    const std::uint16_t id = r.GetWord();
    r.Skip(2);
    const std::uint32_t size = r.GetLong();
    // The length check above keeps this subtraction from wrapping. Of 20 bytes received, a size of
    // 8 passes and 9 fails.
    if (size > length - kHeaderSize) return false;
    out.type = type;
    out.id = id;
    out.size = size;
    out.data.assign(bytes + kHeaderSize, bytes + kHeaderSize + size);
    return true;
}

// Needs a device that has been opened, since device_ is used without a test.
void TGRMUsb::SendPacket(const Packet_t& packet) {
    if (GPSTrace) {
        GpsTrace("Sending packet : Type=%d, Id=%d, Size=%d, Data=\n", packet.type, packet.id,
                 static_cast<int>(packet.data.size()));
        qorUtil::TraceDump(packet.data.data(), static_cast<int>(packet.data.size()));
    }
    const std::vector<std::uint8_t> bytes = Encode(packet);
    const int length = static_cast<int>(bytes.size());
    const int written = device_->BulkWrite(bytes.data(), length, kTimeoutMs);
    if (written == TGarminUsbDevice::kTimedOut) {
        GpsTrace("Time-Out using DeviceIoControl for sending packet\n");
        Close();
        throw TGPSMessage::EGPSMessageError(gps_error::TimeOut);
    }
    if (written != length) {
        GpsTrace("Failed using DeviceIoControl for sending packet\n");
        Close();
        throw TCommPort::ECommError(kNotConnected);
    }
    // A transfer whose length is a whole number of USB packets ends with an empty one.
    const std::uint32_t packetSize = device_->PacketSize();
    // With 64-byte packets, 52 data bytes make exactly 64 with the header; without the empty write
    // the unit could not see where the transfer ends.
    if (packetSize != 0 && bytes.size() % packetSize == 0) device_->BulkWrite(nullptr, 0, kTimeoutMs);
}

std::uint32_t TGRMUsb::AnnouncedSize(const std::vector<std::uint8_t>& received) {
    if (received.size() < static_cast<std::size_t>(kHeaderSize)) return 0;
    garmin::TFieldReader r({received.data(), received.size()});
    // Type, reserved bytes, id and reserved bytes come before the size: 1 + 3 + 2 + 2.
    r.Skip(8);
    return r.GetLong();
}

void TGRMUsb::CheckStop() {
    try {
        ::CheckCancel();
    } catch (...) {
        // What the device still sends for this exchange is dropped with the session.
        Close();
        throw;
    }
}

void TGRMUsb::FailRead(const char* what) {
    GpsTrace("Failed reading a packet: %s\n", what);
    Close();
    throw TCommPort::ECommError(kNotConnected);
}

void TGRMUsb::GetPacket(Packet_t& out) {
    GpsTrace("In GetPacket()\n");
    // A queued packet is returned without touching the device or asking for a stop.
    if (!pending_.empty()) {
        GpsTrace("%d pending packets exist, return the first one\n", static_cast<int>(pending_.size()));
        out = std::move(pending_.front());
        pending_.pop_front();
        return;
    }
    std::vector<std::uint8_t> received;
    std::uint8_t chunk[kInterruptChunk];
    for (;;) {
        CheckStop();
        const int count = device_->InterruptRead(chunk, kInterruptChunk, kTimeoutMs);
        if (count == TGarminUsbDevice::kTimedOut) {
            GpsTrace("Time-Out on the interrupt pipe\n");
            Close();
            throw TGPSMessage::EGPSMessageError(gps_error::TimeOut);
        }
        if (count < 0) FailRead("interrupt read failed");
        received.insert(received.end(), chunk, chunk + count);
        // A packet of exactly 64 bytes is ended by a further read that is short or empty; a count
        // of 0 adds nothing and leaves the loop.
        if (count < kInterruptChunk) break; // a full chunk: the packet goes on
        // The header's size field bounds the packet: a device that goes on past
        // it (or announces more than a packet holds) is not speaking the protocol.
        const std::uint32_t size = AnnouncedSize(received);
        // Must come before the next test, whose sum is 32-bit: a size of 0xFFFFFFFF plus 12 would
        // wrap to 11.
        if (size > kMaxDataSize) FailRead("packet size above the protocol's limit");
        if (received.size() > kHeaderSize + size) FailRead("more data than the packet's size");
    }
    GpsTrace("All Data got from DeviceIoControl (%d bytes)\n", static_cast<int>(received.size()));
    if (!Decode(received.data(), received.size(), out)) FailRead("no whole packet");
    if (out.type != 0 || out.id != kDataAvailable) return;
    GpsTrace("***** Need to read with ReadFile\n");
    Packet_t bulk;
    for (;;) {
        CheckStop();
        // The loop ends at an empty read. If a read times out instead, the exception passes
        // through and the packets queued so far stay in pending_.
        if (!GetPacketWithReadFile(bulk)) break;
        if (pending_.size() >= kMaxPending) FailRead("more packets than a transfer holds");
        // The moved-from packet can be reused because Decode resets it first.
        pending_.push_back(std::move(bulk));
    }
    GpsTrace("%d queued packets read with ReadFile()\n", static_cast<int>(pending_.size()));
    // "Data available" with nothing behind it delivers no packet.
    if (pending_.empty()) FailRead("data announced, none read");
    // Replaces the announcement in out, so the caller gets the first bulk packet instead.
    out = std::move(pending_.front());
    pending_.pop_front();
}

// Treats one bulk read as one packet; bytes after its announced size are dropped by Decode.
bool TGRMUsb::GetPacketWithReadFile(Packet_t& out) {
    GpsTrace("In TGRMUsb::GetPacketWithReadFile()\n");
    std::vector<std::uint8_t> buffer(kBulkBuffer);
    const int count = device_->BulkRead(buffer.data(), kBulkBuffer, kTimeoutMs);
    if (count == TGarminUsbDevice::kTimedOut) {
        // The device stays open: the read was cancelled, the session goes on.
        GpsTrace("TIME-OUT using ReadFile for receiving packet\n");
        throw TGPSMessage::EGPSMessageError(gps_error::TimeOut);
    }
    if (count < 0) FailRead("bulk read failed");
    if (count == 0) return false;
    if (!Decode(buffer.data(), static_cast<std::size_t>(count), out)) FailRead("no whole packet");
    return true;
}
