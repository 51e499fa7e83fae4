#pragma once
// Garmin packets and their link: a packet is an id and up to 255 data bytes.
// On a serial line a packet travels as a frame DLE id size data checksum DLE ETX
// with every 0x10 among id, size, data and checksum doubled; a packet that needs
// it is acknowledged by an ACK (6) carrying its id, refused by a NAK (21). On USB
// the packets go through TGRMUsb without handshake. Option GarminSimuFile replays
// the frames of a trace file in place of the device.
#include "gps/garmin_records.h"
#include "gps/gps_message_error.h"

#include <cstdint>
#include <string>
#include <vector>

class TCommPort;
class TGRMUsb;

class TGRMMessage : public TGPSMessage {
public:
    std::uint8_t id = 0;
    std::vector<std::uint8_t> data; // at most 255 bytes

    TGRMMessage() = default;
    explicit TGRMMessage(std::uint8_t packetId) : id(packetId) {}
    TGRMMessage(std::uint8_t packetId, std::vector<std::uint8_t> bytes)
        : id(packetId), data(std::move(bytes)) {}
    TGRMMessage(std::uint8_t packetId, std::uint16_t value);

    // "%s (%d)" of the packet's name and id; a command adds its own.
    std::string GetDescription() const override;
    // Every packet but ACK, NAK, product data and the power-off command awaits an ACK.
    virtual bool NeedsAck() const;
    // Whether a received packet of this id is acknowledged: all but ACK, NAK and product data.
    static bool NeedsAckFor(std::uint8_t packetId);

    // Sends and, when the packet needs it, waits for its ACK: a NAK is error 4,
    // four other answers without an ACK error 5. A null port sends through USB.
    void Send(TCommPort* port, TGRMUsb* usb);
    // Receives one packet into this object (the id becomes the received one) and
    // acknowledges it when both the expected and the received id need it. A frame
    // with a wrong checksum or size is refused with a NAK and awaited again (the
    // unit sends it again); the fourth bad frame in a row is error 2.
    void Receive(TCommPort* port, TGRMUsb* usb);
    // Frames and writes the packet, without handshake.
    void Write(TCommPort* port) const;
    // The frame of a packet as it travels on the line.
    static std::vector<std::uint8_t> BuildFrame(std::uint8_t packetId,
                                                const std::vector<std::uint8_t>& bytes);
    // Reads one frame (unstuffed) into the frame buffer; returns the number of bytes stored.
    int ReceiveFrame(TCommPort* port);
    void SendUsb(TGRMUsb* usb) const;
    void ReceiveUsb(TGRMUsb* usb);

    // Reads and throws away what the unit sends until the line has been quiet for
    // quietMs (or limitMs have passed), acknowledging each sound frame that wants
    // it so that the unit does not send it again. Returns the frames acknowledged.
    static int Drain(TCommPort* port, int quietMs, int limitMs);

    // The last frame received, unstuffed.
    static const std::vector<std::uint8_t>& FrameBuffer();
    // What the last receive read out of the line after a frame that went wrong (from
    // a first byte that was no DLE on), taken: a unit that speaks NMEA sends its
    // sentences in one burst a second, which that read-out may hold whole.
    static std::string TakeReadOut();
    // Closes the replay file (a later replay starts again at its first line).
    static void CloseReplay();

    static constexpr int kAckTries = 4;
    static constexpr int kFrameTimeoutMs = 2000;
    static constexpr std::size_t kFrameBufferSize = 261; // a frame with 255 data bytes
    static constexpr std::size_t kTooLong = 260;
    static constexpr std::uint8_t DLE = 0x10;
    static constexpr std::uint8_t ETX = 0x03;

private:
    // Receives one packet; false when the frame's checksum or size is wrong.
    bool ReceiveOnce(TCommPort* port, TGRMUsb* usb, std::uint8_t expected);
    [[noreturn]] void ThrowReceiveError(int code, TCommPort* port, int count) const;
    bool ReplayFrame(int& count);
};

// The acknowledgement: id 6, the acknowledged id in its first data byte.
class TGRMMessageAck : public TGRMMessage {
public:
    TGRMMessageAck() : TGRMMessage(garmin::Pid_Ack) {}
    explicit TGRMMessageAck(std::uint8_t ackedId) : TGRMMessage(garmin::Pid_Ack, std::uint16_t{ackedId}) {}
    std::uint8_t AckedId() const { return garmin::AckedId(data); }
};
