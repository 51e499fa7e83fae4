#pragma once
// The records of the Garmin packets other than waypoints: packet and command
// numbers and names, the acknowledgement rule, product data, records count,
// protocol array, route header and link, track header and track point (data
// protocols D200-D202, D210, D300-D304, D310-D312). Which layout a record uses
// is asked of the receiver's capability list (garmin_protocols.h) at each call.
// Pure byte codecs: decoders take the received packet id and data and return
// the value or the receiver error; nothing is read beyond the data.
#include "gps/garmin_fields.h"
#include "gps/garmin_protocols.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace garmin {

// Packet ids.
inline constexpr std::uint8_t Pid_Ack = 6;
inline constexpr std::uint8_t Pid_Command = 10;
inline constexpr std::uint8_t Pid_Xfer_Cmplt = 12;
inline constexpr std::uint8_t Pid_Nak = 21;
inline constexpr std::uint8_t Pid_Records = 27;
inline constexpr std::uint8_t Pid_Rte_Hdr = 29;
inline constexpr std::uint8_t Pid_Rte_Wpt_Data = 30;
inline constexpr std::uint8_t Pid_Trk_Data = 34;
inline constexpr std::uint8_t Pid_Wpt_Data = 35;
inline constexpr std::uint8_t Pid_Pvt_Data = 51;
inline constexpr std::uint8_t Pid_Rte_Link_Data = 98;
inline constexpr std::uint8_t Pid_Trk_Hdr = 99;
inline constexpr std::uint8_t Pid_Protocol_Array = 253;
inline constexpr std::uint8_t Pid_Product_Rqst = 254;
inline constexpr std::uint8_t Pid_Product_Data = 255;

// Command numbers (the word of a command packet, and of the transfer-complete
// packet that ends the transfer they started).
inline constexpr std::uint16_t Cmnd_Abort_Transfer = 0;
inline constexpr std::uint16_t Cmnd_Transfer_Rte = 4;
inline constexpr std::uint16_t Cmnd_Transfer_Trk = 6;
inline constexpr std::uint16_t Cmnd_Transfer_Wpt = 7;
inline constexpr std::uint16_t Cmnd_Turn_Off_Pwr = 8;
inline constexpr std::uint16_t Cmnd_Start_Pvt_Data = 49;
inline constexpr std::uint16_t Cmnd_Stop_Pvt_Data = 50;

// "%s (%d)" of the packet's name (string 50000 + id; empty for an unknown id) and the id.
std::string PacketName(std::uint8_t id);
// The text naming a packet in status and trace lines: its name; a command
// packet adds its command name and number: "Command (10) Transfert Track (6)".
std::string PacketDescription(std::uint8_t id, TByteSpan data);
// False for ACK, NAK, product data and the power-off command; true otherwise.
bool PacketNeedsAck(std::uint8_t id, TByteSpan data);
// The id acknowledged by an ACK or NAK: its first data byte, 0 without data.
std::uint8_t AckedId(TByteSpan data);
// A 16-bit word as the data of a packet (command, records count, ACK, transfer complete).
TBytes WordData(std::uint16_t value);

struct TProductData {
    std::int16_t productId = 0;
    std::int16_t version = 0; // software version in hundredths
    std::string description;
    double SoftwareVersion() const { return version * 0.01; }
};
// Product data (255) of at least 5 bytes; otherwise error 6 "Invalid Product Data".
TGarminResult<TProductData> ReadProductData(std::uint8_t id, TByteSpan data);
// The product data record of a unit (what a fake receiver sends).
TBytes WriteProductData(const TProductData& product);

// The count of a records packet (27) of at least 2 bytes, unsigned; otherwise
// error 7 "Invalid Records Count".
TGarminResult<std::uint16_t> ReadRecordsCount(std::uint8_t id, TByteSpan data);

// The 3-byte entries of a protocol array, in data order; an incomplete last entry is not read.
std::vector<Protocol_Data_Type> ReadProtocolArray(TByteSpan data);
TBytes WriteProtocolArray(const std::vector<Protocol_Data_Type>& list);

// Route header 29 for D201, else D200, else D202 ("%d%s" of number and name);
// none of them: error 10 "Unsupported protocol".
TGarminResult<TBytes> WriteRouteHeader(std::uint8_t number, std::string_view name);
// Route link 98: class 0 and an 18-byte subclass of zeros.
TBytes WriteRouteLink();

// Track header 99: with D311 the index word, else display 1, colour 0 and the name.
TBytes WriteTrackHeader(std::string_view name, std::uint16_t index);
// Its name: "Track %d" of the index with D311, else the text after two bytes.
std::string ReadTrackName(TByteSpan data);

// Track point 34 in the first of D300..D304 present (with none: position and time only).
TBytes WriteTrackPoint(const TSemicircle& point);
// Error 8 "Invalid Track Data" for another packet id or a record shorter than its layout.
TGarminResult<TSemicircle> ReadTrackPoint(std::uint8_t id, TByteSpan data);

} // namespace garmin
