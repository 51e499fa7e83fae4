#pragma once
// Garmin packets over USB. A packet travels as a 12-byte header (type, 3 reserved,
// id u16 LE, 2 reserved, size u32 LE) and its data. Packets arrive on the interrupt
// pipe in pieces of up to 64 bytes; after a "data available" packet the rest waits
// on the bulk pipe. The device itself is behind TGarminUsbDevice (libusb-1.0 for
// real units, a fake in tests).
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

// One Garmin USB device: its pipes, each read or write bounded by a time-out.
// Reads and writes return the byte count, or kTimedOut or kFailed.
class TGarminUsbDevice {
public:
    static constexpr int kTimedOut = -1;
    static constexpr int kFailed = -2;
    virtual ~TGarminUsbDevice() = default;
    virtual bool Open() = 0; // finds and claims the unit; false when there is none
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual std::uint32_t PacketSize() const = 0; // the bulk-out pipe's packet size; 0 when closed
    virtual int InterruptRead(std::uint8_t* buffer, int capacity, int timeoutMs) = 0;
    // A bulk read that times out is cancelled: no byte of it arrives later.
    virtual int BulkRead(std::uint8_t* buffer, int capacity, int timeoutMs) = 0;
    virtual int BulkWrite(const std::uint8_t* bytes, int length, int timeoutMs) = 0;
};

// The first Garmin unit (vendor 0x091E) on the USB buses, through libusb-1.0.
std::unique_ptr<TGarminUsbDevice> MakeLibUsbGarminDevice();

class TGRMUsb {
public:
    struct Packet_t {
        std::uint8_t type = 0; // 0 USB protocol layer, 20 application layer
        std::uint16_t id = 0;
        std::uint32_t size = 0; // as received: the data bytes that follow
        std::vector<std::uint8_t> data;
    };
    static constexpr std::uint8_t kApplicationLayer = 20;
    static constexpr std::uint16_t kStartSession = 5;
    static constexpr std::uint16_t kSessionStarted = 6;
    static constexpr std::uint16_t kDataAvailable = 2;
    static constexpr int kHeaderSize = 12;
    static constexpr int kInterruptChunk = 64;
    static constexpr int kBulkBuffer = 4096;
    static constexpr int kTimeoutMs = 3000;
    static constexpr int kSessionTries = 10;
    // The most data one packet carries: a packet with its header fills at most
    // the bulk buffer.
    static constexpr std::uint32_t kMaxDataSize = kBulkBuffer - kHeaderSize;
    // The most packets read ahead from the bulk pipe at once: a transfer counts
    // its records in 16 bits, and has a few packets around them.
    static constexpr std::size_t kMaxPending = 65535 + 16;

    TGRMUsb(); // on the libusb device
    explicit TGRMUsb(std::unique_ptr<TGarminUsbDevice> device);
    ~TGRMUsb();
    TGRMUsb(const TGRMUsb&) = delete;
    TGRMUsb& operator=(const TGRMUsb&) = delete;

    // True at once when open; else opens the device and starts a session.
    bool Open();
    void Close();
    bool IsOpen() const;
    // Writes one packet: a failed write is serial error 16, a time-out receiver error 0.
    void SendPacket(const Packet_t& packet);
    // The next packet: a queued one, else one read from the device. A failed read
    // (also a read shorter than a header, a size above the data, nothing read,
    // a packet larger than its size field or than kMaxDataSize, more than
    // kMaxPending packets on the bulk pipe) closes the device and is serial
    // error 16; a time-out is receiver error 0. Stop is asked between reads.
    void GetPacket(Packet_t& out);
    // Discards the packets read ahead from the bulk pipe; returns how many there were.
    std::size_t DropPending();
    // One bulk read; false when it returned no bytes.
    bool GetPacketWithReadFile(Packet_t& out);

    // The bytes of a packet on the wire.
    static std::vector<std::uint8_t> Encode(const Packet_t& packet);
    // A received buffer as a packet; false when it is shorter than a header or
    // announces more data than it holds (data beyond the size is dropped).
    static bool Decode(const std::uint8_t* bytes, std::size_t length, Packet_t& out);

private:
    [[noreturn]] void FailRead(const char* what);
    // Stop pressed: closes the device and throws the user's cancel.
    void CheckStop();
    // The size field of a header at the start of received; 0 before a whole header.
    static std::uint32_t AnnouncedSize(const std::vector<std::uint8_t>& received);
    std::unique_ptr<TGarminUsbDevice> device_;
    std::deque<Packet_t> pending_;
};
