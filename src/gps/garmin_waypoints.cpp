#include "gps/garmin_waypoints.h"

#include "gps/garmin_protocols.h"
#include "gps/garmin_records.h"
#include "gps/gps_receiver.h"

#include <algorithm>
#include <cmath>

namespace garmin {
namespace {

constexpr std::uint16_t kNoAltitude16 = 32767;
// The variable texts of D106 and D108 to D110 hold at most 51 bytes with their
// zero; the name of D105, what its packet leaves after 10 fixed bytes.
constexpr std::size_t kLongText = 50;
constexpr std::size_t kD105Name = TFieldWriter::kMaxPacketData - 10 - 1;

// Reads or writes the fields of one record in order from position 0, so that
// each layout is written once for both directions. Constants are written, and
// skipped when read; the "Into" forms carry a field of the waypoint.
class TWayPointTransfer {
public:
    explicit TWayPointTransfer(TBytes& out) : writer_(out), reader_(TByteSpan()), write_(true) {}
    explicit TWayPointTransfer(TByteSpan in) : writer_(scratch_), reader_(in), write_(false) {}

    bool Writing() const { return write_; }
    bool Overrun() const { return reader_.Overrun(); }

    void Byte(std::uint8_t value) {
        if (write_)
            writer_.PutByte(value);
        else
            reader_.Skip(1);
    }
    void Word(std::uint16_t value) {
        if (write_)
            writer_.PutWord(value);
        else
            reader_.Skip(2);
    }
    void Long(std::uint32_t value) {
        if (write_)
            writer_.PutLong(value);
        else
            reader_.Skip(4);
    }
    void Float(float value) {
        if (write_)
            writer_.PutFloat(value);
        else
            reader_.Skip(4);
    }
    void Fill(std::uint8_t value, std::size_t count) {
        if (write_)
            writer_.PutFill(value, count);
        else
            reader_.Skip(count);
    }
    // A fixed text written as blanks.
    void Blanks(std::size_t width) { Fill(' ', width); }
    // An empty text written; read and ignored (a record may end before it).
    void EmptyText() {
        if (write_)
            writer_.PutString({}, false);
        else if (reader_.Position() < reader_.Size())
            reader_.GetString();
    }
    void WordInto(std::uint16_t& value) {
        if (write_)
            writer_.PutWord(value);
        else
            value = reader_.GetWord();
    }
    // The low byte of the symbol; read back as the whole symbol.
    void SymbolByte(std::uint16_t& symbol) {
        if (write_)
            writer_.PutByte(static_cast<std::uint8_t>(symbol));
        else
            symbol = reader_.GetByte();
    }
    void FloatInto(float& value) {
        if (write_)
            writer_.PutFloat(value);
        else
            value = reader_.GetFloat();
    }
    void Position(TSemicircle& point) {
        if (write_)
            writer_.PutPosition(point);
        else
            reader_.GetPosition(point);
    }
    void FixedText(std::string& text, std::size_t width, bool dropSpaces) {
        if (write_)
            writer_.PutFixedString(text, width, dropSpaces);
        else
            text = reader_.GetFixedString(width);
    }
    // A zero-terminated text, written cut to maxLength bytes.
    void Text(std::string& text, bool dropSpaces, std::size_t maxLength) {
        if (write_)
            writer_.PutString(text, dropSpaces, maxLength);
        else
            text = reader_.GetString();
    }
    // A signed 16-bit altitude in metres, 32767 when missing.
    void Altitude16(float& altitude) {
        if (write_) {
            std::int16_t value = static_cast<std::int16_t>(kNoAltitude16);
            if (IsAltitudeKnown(altitude))
                value =
                    static_cast<std::int16_t>(std::clamp(std::trunc(double(altitude)), -32768.0, 32766.0));
            writer_.PutWord(static_cast<std::uint16_t>(value));
        } else {
            const std::uint16_t value = reader_.GetWord();
            if (value != kNoAltitude16) altitude = static_cast<std::int16_t>(value);
        }
    }
    // Six bytes 0x00 and twelve 0xFF when written; skipped when read.
    void Subclass18() {
        Fill(0x00, 6);
        Fill(0xFF, 12);
    }

private:
    TBytes scratch_;
    TFieldWriter writer_;
    TFieldReader reader_;
    bool write_;
};

// D100, D101, D102, D103, D104, D107: the fixed 6-character identifier group.
void TransferShortNameGroup(TWayPointTransfer& t, std::uint16_t layout, TGPSWayPoint& w, bool generated) {
    t.FixedText(w.name, 6, true);
    t.Position(w.position);
    t.Long(0);
    t.FixedText(w.comment, 40, false);
    switch (layout) {
    case 101:
        t.Float(0);
        t.SymbolByte(w.symbol);
        break;
    case 102:
        t.Float(0);
        t.WordInto(w.symbol);
        break;
    case 103:
        t.SymbolByte(w.symbol);
        t.Byte(generated ? 1 : 0); // symbol only, else symbol and name
        break;
    case 104:
        t.Float(0);
        t.WordInto(w.symbol);
        t.Byte(generated ? 1 : 3);
        break;
    case 107: {
        const std::uint8_t display = generated ? 1 : 0;
        t.SymbolByte(w.symbol);
        t.Byte(display);
        t.Float(0);
        t.Byte(display); // colour
        break;
    }
    default:
        break;
    }
}

// D108, D109, D110: fixed fields, then the variable texts.
void TransferLongNameGroup(TWayPointTransfer& t, std::uint16_t layout, TGPSWayPoint& w, bool generated) {
    const bool d108 = layout == 108;
    t.Byte(d108 ? 0 : 1);    // D108 class; D109 and D110 data type
    t.Byte(d108 ? 0xFF : 0); // D108 colour; class
    t.Byte(d108 ? (generated ? 1 : 0) : (generated ? 0x3F : 0x1F));
    t.Byte(layout == 108 ? 0x60 : layout == 109 ? 0x70 : 0x80); // attributes
    t.WordInto(w.symbol);
    t.Subclass18();
    t.Position(w.position);
    t.FloatInto(w.position.alt);
    t.Float(UnknownAltitude);       // depth
    t.Float(0);                     // proximity distance
    t.Blanks(2);                    // state
    t.Blanks(2);                    // country code
    if (!d108) t.Long(0xFFFFFFFFu); // estimated time
    if (layout == 110) {
        t.Float(UnknownAltitude); // temperature
        t.Long(0xFFFFFFFFu);      // time
        t.Word(0);                // category
    }
    t.Text(w.name, true, kLongText);
    t.Text(w.comment, false, kLongText);
    for (int i = 0; i < 4; ++i)
        t.EmptyText(); // facility, city, address, cross road
}

// D150, D151, D152, D154, D155.
void TransferAviationGroup(TWayPointTransfer& t, std::uint16_t layout, TGPSWayPoint& w, bool generated) {
    t.FixedText(w.name, 6, true);
    if (layout == 150) {
        t.Blanks(2); // country code
        t.Byte(4);   // user waypoint
        t.Position(w.position);
        t.Altitude16(w.position.alt);
        t.Blanks(24); // city
        t.Blanks(2);  // state
        t.Blanks(30); // facility
        t.FixedText(w.comment, 40, false);
        return;
    }
    t.Position(w.position);
    t.Long(0);
    t.FixedText(w.comment, 40, false);
    t.Float(0);   // proximity distance
    t.Blanks(30); // facility
    t.Blanks(24); // city
    t.Blanks(2);  // state
    t.Altitude16(w.position.alt);
    t.Blanks(2); // country code
    t.Byte(0);
    t.Byte(layout == 151 ? 2 : 4); // user waypoint
    if (layout == 154 || layout == 155) t.WordInto(w.symbol);
    if (layout == 155) t.Byte(generated ? 1 : 3);
}

void TransferWayPoint(TWayPointTransfer& t, std::uint16_t layout, TGPSWayPoint& w) {
    if (!t.Writing()) w.position.alt = UnknownAltitude;
    const bool generated = t.Writing() && TGPS::HasGeneratedName(w.name);
    switch (layout) {
    case 105:
        t.Position(w.position);
        t.WordInto(w.symbol);
        t.Text(w.name, true, kD105Name);
        break;
    case 106:
        t.Byte(0); // user waypoint
        t.Fill(0, 13);
        t.Position(w.position);
        t.WordInto(w.symbol);
        t.Text(w.name, true, kLongText);
        t.Text(w.comment, false, kLongText); // link identifier
        break;
    case 108:
    case 109:
    case 110:
        TransferLongNameGroup(t, layout, w, generated);
        break;
    case 150:
    case 151:
    case 152:
    case 154:
    case 155:
        TransferAviationGroup(t, layout, w, generated);
        break;
    default:
        TransferShortNameGroup(t, layout, w, generated);
        break;
    }
}

bool HasAny(std::initializer_list<std::uint16_t> layouts) {
    return std::any_of(layouts.begin(), layouts.end(), [](std::uint16_t d) { return HasProtocol('D', d); });
}

} // namespace

std::uint16_t WaypointLayout() {
    for (std::uint16_t d : kWaypointLayouts)
        if (HasProtocol('D', d)) return d;
    return 0;
}

TBytes WriteWayPointAs(std::uint16_t layout, const TGPSWayPoint& w) {
    TBytes data;
    TWayPointTransfer t(data);
    TGPSWayPoint copy = w;
    TransferWayPoint(t, layout, copy);
    return data;
}

TGarminResult<TGPSWayPoint> ReadWayPointAs(std::uint16_t layout, std::uint8_t id, TByteSpan data) {
    TWayPointTransfer t(data);
    TGPSWayPoint w;
    if (id == Pid_Wpt_Data || id == Pid_Rte_Wpt_Data) TransferWayPoint(t, layout, w);
    if ((id != Pid_Wpt_Data && id != Pid_Rte_Wpt_Data) || t.Overrun())
        return TGPSMessage::EGPSMessageError(gps_error::InvalidWaypointData, PacketName(id));
    return w;
}

TGarminResult<TBytes> WriteWayPoint(const TGPSWayPoint& w, std::uint8_t id) {
    const std::uint16_t layout = WaypointLayout();
    if (layout == 0) return TGPSMessage::EGPSMessageError(gps_error::UnsupportedProtocol, PacketName(id));
    return WriteWayPointAs(layout, w);
}

TGarminResult<TGPSWayPoint> ReadWayPoint(std::uint8_t id, TByteSpan data) {
    const std::uint16_t layout = WaypointLayout();
    if (layout == 0) return TGPSMessage::EGPSMessageError(gps_error::UnsupportedProtocol, PacketName(id));
    return ReadWayPointAs(layout, id, data);
}

int GetWaypointNameLength() {
    if (HasAny({100, 101, 102, 103, 104})) return 6;
    if (HasAny({105, 106})) return 0;
    if (HasAny({107})) return 6;
    if (HasAny({108, 109, 110})) return 0;
    if (HasAny({150, 151, 152, 154, 155})) return 6;
    return 0;
}

int GetWaypointSymbolSet() {
    if (HasAny({103, 107})) return 2;
    if (HasAny({150, 151, 152})) return 0;
    return 1;
}

} // namespace garmin
