/*
 * Carries packets over a serial port or, when the port is null, over USB, and can take its input
 * from a recorded trace instead of the device. Send frames and writes a packet, then reads answers
 * through ReceiveOnce; Receive loops over the same ReceiveOnce, which has ReceiveFrame fill a
 * static buffer, checks it and copies id and data into the message. Damaged frames come back as
 * false and can be retried, while time-outs and foreign bytes are thrown and end the transfer.
 * Buffer, read-out and replay file are shared by all messages, so only one receive may run at a
 * time.
 */
#include "gps/garmin_link.h"

#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/trace.h"
#include "foundation/txt_file.h"
#include "gps/comm_port.h"
#include "gps/garmin_fields.h"
#include "gps/garmin_usb.h"
#include "gps/receiver_shared.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace {

// Both headers are written to the trace and searched for at the start of replay lines, so a
// changed text here makes traces recorded earlier unreadable for the replay.
constexpr const char* kFrameHeader = "ETX/DLE detected. Buffer received :";
constexpr const char* kUsbHeader = "Packet received :";
constexpr int kBadFrameTries = 4;

std::vector<std::uint8_t>& Frame() {
    static std::vector<std::uint8_t> frame;
    return frame;
}

std::string& ReadOut() {
    static std::string bytes;
    return bytes;
}

std::unique_ptr<TtxtFile>& ReplayFile() {
    static std::unique_ptr<TtxtFile> file;
    return file;
}

// The replay file named by option GarminSimuFile, opened on first use; null when
// the option is empty or the file cannot be opened.
TtxtFile* Replay() {
    // The name is only tested for being empty: once a file is open, another name takes effect
    // after CloseReplay. A failed open is not remembered, so the next call tries again.
    const std::string& name = GetOptions().GarminSimuFile;
    if (name.empty()) return nullptr;
    std::unique_ptr<TtxtFile>& file = ReplayFile();
    if (!file) {
        auto opened = std::make_unique<TtxtFile>();
        if (!opened->OpenRead(name)) return nullptr;
        file = std::move(opened);
    }
    return file.get();
}

// The trace dump's decimal line: one number every 4 characters.
std::vector<std::uint8_t> DumpBytes(const std::string& line) {
    // %d reads decimal even with leading zeros, so "016 010 " gives 16 and 10. The first column
    // without a number, such as trailing blanks, ends the line with the bytes found so far.
    std::vector<std::uint8_t> bytes;
    for (std::size_t at = 0; at < line.size(); at += 4) {
        int value = 0;
        if (std::sscanf(line.substr(at, 4).c_str(), "%d", &value) != 1) break;
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

void TraceBytes(const std::vector<std::uint8_t>& bytes) {
    qorUtil::TraceDump(bytes.data(), static_cast<int>(bytes.size()));
}

// Stores a frame byte, doubling DLE, and takes it off the checksum.
void PutFrameByte(std::uint8_t b, std::uint8_t& checksum, std::vector<std::uint8_t>& out) {
    // Subtracting each byte leaves the checksum at the value that brings the sum back to 0 modulo
    // 256. A doubled DLE is counted once, because the receiver drops the second one before
    // summing.
    out.push_back(b);
    checksum = static_cast<std::uint8_t>(checksum - b);
    if (b == TGRMMessage::DLE) out.push_back(b);
}

// A complete unstuffed frame holds DLE id size data checksum DLE ETX with
// id + size + data + checksum = 0 modulo 256.
bool FrameSound(const std::vector<std::uint8_t>& f) {
    // An ACK for id 10 arrives as 16 6 2 10 0 238 16 3: eight bytes match size 2 plus 6, and 6 + 2
    // + 10 + 0 + 238 = 256 wraps to 0. The length test comes first because the sum relies on a
    // complete frame.
    if (f.size() < 6 || f.size() != static_cast<std::size_t>(f[2]) + 6) return false;
    std::uint8_t sum = 0;
    for (std::size_t i = 1; i + 2 < f.size(); ++i)
        sum = static_cast<std::uint8_t>(sum + f[i]);
    return sum == 0;
}

} // namespace

// Lays the value out low byte first: 300 becomes the data bytes 44 and 1.
TGRMMessage::TGRMMessage(std::uint8_t packetId, std::uint16_t value)
    : id(packetId), data{static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)} {}

std::string TGRMMessage::GetDescription() const {
    return garmin::PacketDescription(id, data);
}

bool TGRMMessage::NeedsAck() const {
    return garmin::PacketNeedsAck(id, data);
}

bool TGRMMessage::NeedsAckFor(std::uint8_t packetId) {
    return packetId != garmin::Pid_Ack && packetId != garmin::Pid_Nak && packetId != garmin::Pid_Product_Data;
}

const std::vector<std::uint8_t>& TGRMMessage::FrameBuffer() {
    return Frame();
}

std::string TGRMMessage::TakeReadOut() {
    return std::exchange(ReadOut(), std::string());
}

void TGRMMessage::CloseReplay() {
    ReplayFile().reset();
}

std::vector<std::uint8_t> TGRMMessage::BuildFrame(std::uint8_t packetId,
                                                  const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> out{DLE};
    std::uint8_t checksum = 0;
    PutFrameByte(packetId, checksum, out);
    // Sixteen data bytes give a size of 16, which is itself doubled. More than 255 would wrap in
    // the cast, so callers must keep to the limit that Send checks.
    PutFrameByte(static_cast<std::uint8_t>(bytes.size()), checksum, out);
    for (std::uint8_t b : bytes)
        PutFrameByte(b, checksum, out);
    // The checksum can be 16 too and then needs doubling, so it goes through the same helper with
    // a throwaway sum.
    std::uint8_t unused = 0;
    PutFrameByte(checksum, unused, out);
    out.push_back(DLE);
    out.push_back(ETX);
    return out;
}

void TGRMMessage::Write(TCommPort* port) const {
    CheckCancel();
    const std::vector<std::uint8_t> frame = BuildFrame(id, data);
    port->Open();
    port->Write(frame.data(), static_cast<std::uint32_t>(frame.size()));
    if (GPSTrace) {
        GpsTrace("Buffer sent on %s :\n", port->GetName().c_str());
        TraceBytes(frame);
    }
}

void TGRMMessage::Send(TCommPort* port, TGRMUsb* usb) {
    // The size field is one byte: a longer record would go out as a malformed frame.
    if (data.size() > garmin::TFieldWriter::kMaxPacketData)
        throw EGPSMessageError(gps_error::MessageTooLong, GetDescription());
    if (!port) {
        SendUsb(usb);
        return;
    }
    const std::string status =
        qorUtil::FormatC(LoadStr(strid::GpsSendingMessage).c_str(), GetDescription().c_str());
    if (id != garmin::Pid_Ack) GPSStatusText(status);
    GpsTrace("%s\n", status.c_str());
    port->Open();
    Write(port);
    if (NeedsAck()) {
        bool acked = false;
        // The packet is written once, and each try only reads one more frame. A time-out inside
        // ReceiveOnce is thrown and leaves the loop without using up the tries.
        for (int attempt = 1; attempt <= kAckTries && !acked; ++attempt) {
            GpsTrace("Trying to received ack; try %d / %d\n", attempt, kAckTries);
            TGRMMessageAck reply;
            // A damaged frame counts as one more answer that is not the ACK.
            if (!reply.ReceiveOnce(port, usb, reply.id)) continue;
            if (reply.id == garmin::Pid_Ack) {
                if (reply.AckedId() != id)
                    GpsTrace("Bad ack. value %d instead of %d; pb. ignored, exit the tries\n",
                             reply.AckedId(), id);
                else
                    GpsTrace("Ack received with correct value, exit the tries\n");
                acked = true;
            } else if (reply.id == garmin::Pid_Nak) {
                throw EGPSMessageError(gps_error::NotAcked, GetDescription());
            } else {
                GpsTrace("We were waiting for a ACK but another message was received. Try again.");
            }
        }
        // The unit never acknowledged: the packet may be lost, so the send failed.
        if (!acked) throw EGPSMessageError(gps_error::AckMissing, GetDescription());
    }
    GpsTrace("%s\n",
             qorUtil::FormatC(LoadStr(strid::GpsMessageSent).c_str(), GetDescription().c_str()).c_str());
}

void TGRMMessage::Receive(TCommPort* port, TGRMUsb* usb) {
    if (!port) {
        ReceiveUsb(usb);
        return;
    }
    const std::uint8_t expected = id;
    for (int bad = 1;; ++bad) {
        // A sound frame ends the loop even when its id is not the expected one, so callers must
        // look at id afterwards. Errors thrown by ReceiveFrame pass straight through and are not
        // counted as bad frames.
        if (ReceiveOnce(port, usb, expected)) return;
        // A packet sent without handshake is never sent again: waiting is pointless.
        if (bad == kBadFrameTries || !NeedsAckFor(expected))
            throw EGPSMessageError(gps_error::InvalidPacket, GetDescription());
    }
}

bool TGRMMessage::ReceiveOnce(TCommPort* port, TGRMUsb* usb, std::uint8_t expected) {
    GpsTrace("%s\n",
             qorUtil::FormatC(LoadStr(strid::GpsReceivingMessage).c_str(), GetDescription().c_str()).c_str());
    port->Open();
    ReceiveFrame(port);
    const std::vector<std::uint8_t>& f = Frame();
    if (!FrameSound(f)) {
        GpsTrace("Bad checksum or size in the frame received\n");
        // Refused so that the unit sends it again; an awaited ACK is never refused.
        if (NeedsAckFor(expected))
            TGRMMessage(garmin::Pid_Nak, std::uint16_t{f.size() > 1 ? f[1] : std::uint8_t{0}})
                .Send(port, usb);
        return false;
    }
    id = f[1];
    if (id != expected) GpsTrace("Received message id = %d instead of expected %d\n", id, expected);
    // Copies the f[2] bytes behind id and size; FrameSound has already tied f[2] to the frame
    // length, so the range stays inside the buffer.
    data.assign(f.begin() + 3, f.begin() + 3 + f[2]);
    // While an ACK is awaited, expected is 6 and a data packet arriving in its place goes
    // unacknowledged; Send discards it and tries again.
    if (NeedsAckFor(id) && NeedsAckFor(expected)) TGRMMessageAck(id).Send(port, usb);
    const std::string status = qorUtil::FormatC(LoadStr(strid::GpsMessageReceived).c_str(),
                                                GetDescription().c_str(), port->GetName().c_str());
    if (id != garmin::Pid_Ack) GPSStatusText(status);
    GpsTrace("%s\n", status.c_str());
    return true;
}

int TGRMMessage::ReceiveFrame(TCommPort* port) {
    std::vector<std::uint8_t>& f = Frame();
    f.clear();
    ReadOut().clear();
    int count = 0;
    if (ReplayFrame(count)) return count;
    TGpsClock& clock = GpsClock();
    // The deadline counts from here and is not moved by arriving bytes: once 2000 ms have passed,
    // the first moment with nothing waiting ends an unfinished frame.
    const std::int64_t t0 = clock.NowMs();
    std::uint8_t last = 0;
    bool pair = false;
    for (;;) {
        CheckCancel();
        if (f.size() >= kTooLong) ThrowReceiveError(gps_error::MessageTooLong, port, count);
        // What came is read before the deadline is judged: bytes that arrived in time
        // but were not looked at while the machine was busy are no time-out.
        if (port->BytesWaiting() == 0) {
            if (clock.NowMs() > t0 + kFrameTimeoutMs) ThrowReceiveError(gps_error::TimeOut, port, count);
            clock.SleepMs(10);
            continue;
        }
        while (port->BytesWaiting() > 0) {
            const std::uint8_t b = port->ReadByte();
            // A frame can only start with DLE. The odd byte is saved first and ThrowReceiveError
            // appends the rest behind it, so TakeReadOut returns the text from its first
            // character.
            if (f.empty() && !pair && b != DLE) {
                GpsTrace("*** First byte is %d instead of %d !\n", b, DLE);
                ReadOut().assign(1, static_cast<char>(b));
                ThrowReceiveError(gps_error::InvalidPacket, port, count);
            }
            // The first DLE of a pair is already stored, so the second is dropped. Clearing last
            // keeps a third DLE from pairing with it: 16 16 16 3 stores 16, skips one, stores 16
            // again and ends at 3.
            if (b == DLE && last == DLE) {
                GpsTrace("Two DLE is not a DLE\n");
                last = 0;
                pair = true;
                continue;
            }
            if (f.size() >= kFrameBufferSize) ThrowReceiveError(gps_error::MessageTooLong, port, count);
            f.push_back(b);
            last = b;
            count = static_cast<int>(f.size());
            // Data sent as 16 16 3 is stored as 16 3 and looks like a frame end; pair is still set
            // then and tells the two apart. A byte other than ETX clears it, so it speaks for the
            // bytes just before.
            if (b != ETX) pair = false;
            if (f.size() >= 2 && f[f.size() - 2] == DLE && b == ETX) {
                if (!pair) {
                    if (GPSTrace) {
                        GpsTrace("%s\n", kFrameHeader);
                        TraceBytes(f);
                    }
                    return count;
                }
                GpsTrace("We had 016 016 003 ! don't fall in the pit... and continue\n");
                pair = false;
            }
        }
    }
}

// A frame of the replay file; false when no replay is set (the line is used).
// An exhausted replay is a time-out: its frame buffer holds nothing to decode.
bool TGRMMessage::ReplayFrame(int& count) {
    TtxtFile* file = Replay();
    if (!file) return false;
    std::vector<std::uint8_t>& f = Frame();
    // The file stays open between calls, so each call goes on behind the frame last delivered. The
    // dumped frames are already unstuffed, and sent frames are passed over because they carry
    // another header.
    for (;;) {
        CheckCancel();
        if (!file->ReadDataLine()) break;
        if (file->Line.rfind(kFrameHeader, 0) != 0) continue;
        if (!file->ReadDataLine()) break;
        f = DumpBytes(file->Line);
        if (f.size() > kFrameBufferSize) f.resize(kFrameBufferSize);
        count = static_cast<int>(f.size());
        if (GPSTrace) {
            GpsTrace("%s\n", kFrameHeader);
            TraceBytes(f);
        }
        return true;
    }
    f.clear();
    throw EGPSMessageError(gps_error::TimeOut, GetDescription());
}

void TGRMMessage::ThrowReceiveError(int code, TCommPort* port, int count) const {
    GpsTrace("*** ThrowReceiveError() ***\n");
    if (GPSTrace && count > 0) {
        GpsTrace("*** Current buffer:\n");
        TraceBytes(Frame());
    }
    // The rest of a broken frame is read out always, so the next frame starts clean;
    // it is kept, with a first byte that started no frame, for the NMEA test.
    std::vector<std::uint8_t> rest;
    while (port->BytesWaiting() > 0)
        rest.push_back(port->ReadByte());
    ReadOut().append(rest.begin(), rest.end());
    if (!rest.empty()) {
        GpsTrace("*** Next bytes from COM port:\n");
        if (GPSTrace) TraceBytes(rest);
    } else {
        GpsTrace("*** No more byte on COM port.\n");
    }
    throw EGPSMessageError(code, GetDescription());
}

void TGRMMessage::SendUsb(TGRMUsb* usb) const {
    if (!GetOptions().GarminSimuFile.empty()) return;
    if (!usb || !usb->Open()) throw TCommPort::ECommError(16);
    TGRMUsb::Packet_t packet;
    packet.type = TGRMUsb::kApplicationLayer;
    packet.id = id;
    packet.size = static_cast<std::uint32_t>(data.size());
    packet.data = data;
    usb->SendPacket(packet);
}

void TGRMMessage::ReceiveUsb(TGRMUsb* usb) {
    if (TtxtFile* file = Replay()) {
        id = 0;
        data.clear();
        while (file->ReadDataLine()) {
            const std::string& line = file->Line;
            if (line.rfind(kUsbHeader, 0) != 0) continue;
            // A recorded line such as "Packet received : Type=0, Id=51, Size=2, Data=" yields 51;
            // without "Id=" the id stays 0. The bytes stand on the following line, and if there is
            // none the packet has no data.
            const std::size_t at = line.find("Id=");
            int value = 0;
            if (at != std::string::npos) std::sscanf(line.c_str() + at + 3, "%d", &value);
            GpsTrace("ID found from '%s' = %d\n", line.c_str(), value);
            id = static_cast<std::uint8_t>(value);
            if (file->ReadDataLine()) data = DumpBytes(file->Line);
            if (data.size() > 255) data.resize(255);
            return;
        }
        // As on the line, an exhausted replay ends the wait.
        throw EGPSMessageError(gps_error::TimeOut, GetDescription());
    }
    if (!usb || !usb->Open()) throw TCommPort::ECommError(16);
    TGRMUsb::Packet_t packet;
    usb->GetPacket(packet);
    if (GPSTrace) {
        GpsTrace("%s Type=%d, Id=%d, Size=%d, Data=\n", kUsbHeader, packet.type, packet.id,
                 static_cast<int>(packet.data.size()));
        TraceBytes(packet.data);
    }
    // Only the low byte of the USB id is kept, so 258 would become 2. Comparing it with the
    // awaited id is left to the caller.
    id = static_cast<std::uint8_t>(packet.id & 0xFF);
    data = std::move(packet.data);
}
