/*
 * Converts between the data bytes of Garmin packets and plain values, and words the packet names
 * used in traces and errors. Decoders that return a TGarminResult check packet id and minimum
 * length first, then read the fields in order; on failure the result holds a receiver error naming
 * the packet. Encoders append to a fresh TBytes through a TFieldWriter. No state is kept here:
 * route headers, track headers and track points ask HasProtocol on each call, so a record is read
 * back correctly only under the capabilities it was written with.
 */
#include "gps/garmin_records.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/garmin_time.h"
#include "platform/text_codec.h"

namespace garmin {
namespace {

// Packet names are strings 50000 + id, command names 51000 + command.
constexpr int kPacketNames = strid::GarminPacketAck - Pid_Ack;
// Abort is command 0, so its string is already the base and nothing is subtracted.
constexpr int kCommandNames = strid::GarminCommandAbort;
constexpr int kInvalidRecordsCount = 7; // "Invalid Records Count"

TGPSMessage::EGPSMessageError Failure(int code, std::uint8_t id) {
    return TGPSMessage::EGPSMessageError(code, PacketName(id));
}

// The first track point protocol present, 0 for none.
int TrackPointLayout() {
    // The lowest number wins: a receiver listing both 300 and 301 gets 300.
    for (std::uint16_t d : {300, 301, 302, 303, 304})
        if (HasProtocol('D', d)) return d;
    return 0;
}

// Bytes of the fields ReadTrackPoint expects: position and time take 12, a float 4, the segment
// flag 1. So 301 is 12 + 4 + 4 + 1 = 21. Keep these in step with the writes in WriteTrackPoint.
std::size_t TrackPointSize(int layout) {
    switch (layout) {
    case 300:
        return 13;
    case 301:
        return 21;
    case 302:
        return 25;
    case 303:
        return 20;
    case 304:
        return 21;
    default:
        return 12;
    }
}

} // namespace

std::string PacketName(std::uint8_t id) {
    return qorUtil::FormatC("%s (%d)", LoadStr(kPacketNames + id).c_str(), id);
}

std::string PacketDescription(std::uint8_t id, TByteSpan data) {
    if (id != Pid_Command) return PacketName(id);
    const std::uint16_t command = TFieldReader(data).GetWord();
    return qorUtil::FormatC("%s %s (%d)", PacketName(id).c_str(), LoadStr(kCommandNames + command).c_str(),
                            command);
}

bool PacketNeedsAck(std::uint8_t id, TByteSpan data) {
    // Acknowledging an acknowledgement would start an endless exchange.
    if (id == Pid_Ack || id == Pid_Nak || id == Pid_Product_Data) return false;
    if (id == Pid_Command && TFieldReader(data).GetWord() == Cmnd_Turn_Off_Pwr) return false;
    return true;
}

// Words go low byte first, so WordData(10) gives 10, 0 and this returns 10. A result of 0 does not
// tell empty data from a first byte of 0.
std::uint8_t AckedId(TByteSpan data) {
    return data.empty() ? 0 : data[0];
}

TBytes WordData(std::uint16_t value) {
    TBytes data;
    TFieldWriter(data).PutWord(value);
    return data;
}

TGarminResult<TProductData> ReadProductData(std::uint8_t id, TByteSpan data) {
    // Five bytes are the two words and at least the closing zero of an empty description.
    if (id != Pid_Product_Data || data.size() < 5) return Failure(gps_error::InvalidProductData, id);
    TFieldReader r(data);
    TProductData product;
    product.productId = static_cast<std::int16_t>(r.GetWord());
    product.version = static_cast<std::int16_t>(r.GetWord());
    product.description = r.GetString();
    return product;
}

TBytes WriteProductData(const TProductData& product) {
    TBytes data;
    TFieldWriter w(data);
    w.PutWord(static_cast<std::uint16_t>(product.productId));
    w.PutWord(static_cast<std::uint16_t>(product.version));
    // The description as the unit gives it: no transliteration.
    const std::string text = platform::Utf8ToCp1252(product.description);
    for (char c : text)
        w.PutByte(static_cast<std::uint8_t>(c));
    // The closing zero also brings a record with an empty description to the 5 bytes
    // ReadProductData demands.
    w.PutByte(0);
    return data;
}

TGarminResult<std::uint16_t> ReadRecordsCount(std::uint8_t id, TByteSpan data) {
    if (id != Pid_Records || data.size() < 2) return Failure(kInvalidRecordsCount, id);
    return TFieldReader(data).GetWord();
}

std::vector<Protocol_Data_Type> ReadProtocolArray(TByteSpan data) {
    std::vector<Protocol_Data_Type> list;
    // Each pass consumes exactly 3 bytes and runs only while 3 remain, so the unsigned subtraction
    // cannot wrap. Seven bytes give two entries.
    for (TFieldReader r(data); data.size() - r.Position() >= 3;) {
        const char tag = static_cast<char>(r.GetByte());
        list.push_back({tag, r.GetWord()});
    }
    return list;
}

TBytes WriteProtocolArray(const std::vector<Protocol_Data_Type>& list) {
    TBytes data;
    TFieldWriter w(data);
    for (const Protocol_Data_Type& p : list) {
        w.PutByte(static_cast<std::uint8_t>(p.tag));
        w.PutWord(p.number);
    }
    return data;
}

TGarminResult<TBytes> WriteRouteHeader(std::uint8_t number, std::string_view name) {
    const std::string text = qorUtil::FormatC("%d", number) + std::string(name);
    TBytes data;
    TFieldWriter w(data);
    // The test order decides the layout, and 201 comes first because it carries text. Number 3 and
    // name HOME become 3HOME there and in 202; 200 sends the number alone.
    if (HasProtocol('D', 201)) {
        w.PutByte(number);
        w.PutFixedString(text, 20, false);
    } else if (HasProtocol('D', 200)) {
        w.PutByte(number);
    } else if (HasProtocol('D', 202)) {
        // One byte is kept back for the closing zero.
        w.PutString(text, false, TFieldWriter::kMaxPacketData - 1);
    } else {
        return Failure(gps_error::UnsupportedProtocol, Pid_Rte_Hdr);
    }
    return data;
}

TBytes WriteRouteLink() {
    return TBytes(20, 0);
}

TBytes WriteTrackHeader(std::string_view name, std::uint16_t index) {
    TBytes data;
    TFieldWriter w(data);
    if (HasProtocol('D', 311)) {
        w.PutWord(index);
    } else {
        w.PutByte(1);
        w.PutByte(0);
        // Leaves room for the two bytes above and the closing zero.
        w.PutString(name, false, TFieldWriter::kMaxPacketData - 2 - 1);
    }
    return data;
}

std::string ReadTrackName(TByteSpan data) {
    TFieldReader r(data);
    if (HasProtocol('D', 311)) return qorUtil::FormatC("Track %d", r.WordAt(0));
    r.Skip(2);
    return r.GetString();
}

TBytes WriteTrackPoint(const TSemicircle& point) {
    TBytes data;
    TFieldWriter w(data);
    w.PutPosition(point);
    w.PutLong(DateTimeToGarminTime(point.date));
    const std::uint8_t segment = point.newSegment ? 1 : 0;
    switch (TrackPointLayout()) {
    case 300:
        w.PutByte(segment);
        break;
    case 301:
        w.PutFloat(point.alt);
        // Fills the second float of the layout, which the reader skips.
        w.PutFloat(UnknownAltitude);
        w.PutByte(segment);
        break;
    case 302:
        w.PutFloat(point.alt);
        w.PutFloat(UnknownAltitude);
        w.PutFloat(UnknownAltitude);
        w.PutByte(segment);
        break;
    case 303:
        w.PutFloat(point.alt);
        // Layouts 303 and 304 get zeros after the altitude and no segment flag, so newSegment
        // reads back false.
        w.PutFill(0, 4);
        break;
    case 304:
        w.PutFloat(point.alt);
        w.PutFill(0, 5);
        break;
    default:
        break;
    }
    return data;
}

TGarminResult<TSemicircle> ReadTrackPoint(std::uint8_t id, TByteSpan data) {
    // Asked once, so the length check and the switch below use the same layout.
    const int layout = TrackPointLayout();
    if (id != Pid_Trk_Data || data.size() < TrackPointSize(layout))
        return Failure(gps_error::InvalidTrackData, id);
    TFieldReader r(data);
    TSemicircle point;
    r.GetPosition(point);
    point.date = GarminTimeToDateTime(r.GetLong());
    // Stays in force for layout 300 and for no layout, which carry no altitude.
    point.alt = UnknownAltitude;
    std::uint8_t segment = 0;
    switch (layout) {
    case 300:
        segment = r.GetByte();
        break;
    case 301:
        point.alt = r.GetFloat();
        r.Skip(4);
        segment = r.GetByte();
        break;
    case 302:
        point.alt = r.GetFloat();
        r.Skip(8);
        segment = r.GetByte();
        break;
    case 303:
    case 304:
        point.alt = r.GetFloat();
        break;
    default:
        break;
    }
    point.newSegment = segment != 0;
    return point;
}

} // namespace garmin
