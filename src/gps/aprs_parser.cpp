// The APRS packet parser: headers, the standard attempts over the information
// field, the comment and its extensions. Every text read at a fixed offset is
// bounded by the length of the packet, which comes from the radio.
#include "gps/aprs_parser.h"

#include "foundation/c_format.h"
#include "foundation/distance_units.h"
#include "foundation/number_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/trace.h"
#include "foundation/util_text.h"
#include "geodesy/datums.h"
#include "gps/aprs_symbols.h"
#include "gps/aprs_text.h"
#include "gps/files/gps_data.h"
#include "gps/mgn_message.h"
#include "gps/nmea_fields.h"
#include "gps/receiver_shared.h"
#include "route/date_now.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <vector>

namespace {

// One set of counts for the process, shared by the providers and created on first use.
APRSMobileProvider::TCounters& CountersRef() {
    static APRSMobileProvider::TCounters counters;
    return counters;
}

// The AGW Packet Engine's monitor header " 1:Fm SOURCE To DEST ...": "Fm" after
// nothing but blanks, the port digits and a colon, then "To " on the same line.
// A TNC2 packet whose comment holds "Fm" and "To " is no such header.
bool FindAgwHeader(const std::string& s, std::size_t& from, std::size_t& to) {
    from = s.find("Fm");
    to = s.find("To ");
    // Requires "To " to begin after the two letters of "Fm", so that the sender's text between
    // them has a valid length.
    if (from == std::string::npos || to == std::string::npos || to < from + 2) return false;
    for (std::size_t i = 0; i < from; ++i) {
        const char c = s[i];
        if (c != ' ' && c != ':' && (c < '0' || c > '9')) return false;
    }
    const std::size_t end = s.find_first_of("\r\n");
    return end == std::string::npos || to < end;
}

// The number at the start of a text as "%lf" reads it; 0 when none or not finite.
double ReadNumber(const std::string& text) {
    const double value = qorUtil::ParseDouble(text);
    return std::isfinite(value) ? value : 0.0;
}

double FeetToMetres(double feet) {
    return UnitToMeters(feet, duFeet);
}

// Goes through unsigned char, so that radio bytes above 127 do not turn negative in the
// arithmetic.
int Byte(const std::string& s, std::size_t i) {
    return static_cast<unsigned char>(s[i]);
}

} // namespace

// Until a sender has been read, a packet without one is given this placeholder name.
APRSMobileProvider::APRSMobileProvider(bool trace)
    : TMobileProvider(trace), lastStationName(LoadStr(strid::NoName)) {}

APRSMobileProvider::TCounters APRSMobileProvider::Counters() {
    return CountersRef();
}

void APRSMobileProvider::Tr(const char* format, ...) const {
    if (!trace) return;
    va_list args;
    va_start(args, format);
    const std::string text = qorUtil::VFormatC(format, args);
    va_end(args);
    // Passed on through "%s", so that a percent sign in radio text is not taken for a format.
    qorUtil::Trace("%s", text.c_str());
}

void APRSMobileProvider::TraceCounters() {
    const TCounters& c = CountersRef();
    Tr("Total frames : %u, total APRS ok : %u (among which %u Mic-E)\n\n", c.frames, c.accepted, c.micE);
}

// Returns kAPRSUndefinedSymbol for a blank code and leaves other codes to APRSSymbolValue. Callers
// pass the code first and the table second.
std::uint16_t APRSMobileProvider::SymbolToImageIndex(char code, char table) {
    if (code == ' ') {
        Tr("Invalid symbol. Setting 'undefined'\n");
        return kAPRSUndefinedSymbol;
    }
    Tr("Symbol index = %d\n", code - 33);
    const std::uint16_t value = APRSSymbolValue(code, table);
    if (table == '/')
        Tr("Primary symbol table\n");
    else if (table == '\\')
        Tr("Secondary symbol table (no overlay)\n");
    else if (value != kAPRSUndefinedSymbol)
        Tr("Secondary symbol table (with overlay)\n");
    else
        Tr("Invalid symbol table. Setting 'undefined' symbol (\").\n");
    Tr("internal image index = %d\n", value);
    return value;
}

// Finds the sender and destination, then tries the text after each separator as an NMEA sentence
// or a position, and last of all the whole packet as Mic-E. Every call counts as a frame; only
// successful ones count as accepted.
bool APRSMobileProvider::ParsePacket(const std::string& packet, TGPSWayPoint& record) {
    ++CountersRef().frames;
    Tr("Parsing data for APRS :\n");
    Tr("%s\n", packet.c_str());
    std::string s = packet;
    std::string destination;
    std::size_t from = 0, to = 0;
    if (FindAgwHeader(s, from, to)) {
        record.name = qorUtil::Trimmed(s.substr(from + 2, to - from - 2));
        Tr("From detected : %s\n", record.name.c_str());
        destination = qorUtil::Trimmed(aprs::Mid(s, to + 3, 7));
        Tr("To detected : %s\n", destination.c_str());
        s = aprs::Mid(s, to + 3 + destination.size());
    }
    // A name from the engine's header, or one the caller had already set, is kept.
    if (record.name.empty()) {
        for (const char* separator : {">", "]"}) {
            const std::size_t p = s.find(separator);
            if (p == std::string::npos) continue;
            record.name = s.substr(0, p);
            // Mic-E carries its latitude in the first six characters of the destination, so it is
            // kept for ParseMicE.
            destination = qorUtil::Trimmed(aprs::Mid(s, p + 1, 7));
            Tr("ID detected before %s : %s\n", separator, record.name.c_str());
            Tr("Dest detected after %s : %s\n", separator, destination.c_str());
            lastStationName = record.name;
            break;
        }
    }
    if (record.name.empty()) record.name = lastStationName;

    // The attempts below eat the text from the front, while Mic-E needs to search it from the
    // start.
    const std::string packet0 = s;
    // Each pass cuts through the first separator and tries what follows. "12:30:45]!4903.50N..."
    // is tried as "30:45]...", then "45]...", and on the third pass as "!4903.50N...".
    for (int attempt = 1;; ++attempt) {
        const std::string previous = s;
        const std::size_t cut = s.find_first_of("\r\t:]\n");
        if (cut != std::string::npos) s = qorUtil::Trimmed(aprs::Mid(s, cut + 1));
        // Gives up when nothing is left to cut, the text is empty or the twelfth pass is reached.
        // The first pass may leave the text unchanged, since it can come without any header.
        if ((attempt > 1 && s == previous) || s.empty() || attempt >= 12) {
            Tr("Standard APRS not ok after %d tries : trying as Mic-E...\n", attempt);
            if (!ParseMicE(packet0, destination, record)) {
                Tr("*** Failed ***\n\n");
                return false;
            }
            ++CountersRef().micE;
            ++CountersRef().accepted;
            TraceCounters();
            return true;
        }
        Tr("Parsing source try %d : %s...\n", attempt, aprs::Mid(s, 0, 20).c_str());
        // A '$' ends the search either way: a sentence that fails is not tried as Mic-E. ParseNmea
        // counts its own success.
        if (s[0] == '$') return ParseNmea(s, record);
        if (ParsePosition(s, record)) break;
    }

    // The time of reception; the time stamp inside the packet is skipped by ParsePosition.
    record.position.date = NowDateTime();
    if (!s.empty()) ReadComment(s, record);
    Tr("Standard APRS parsing Ok.\n\n");
    ++CountersRef().accepted;
    TraceCounters();
    return true;
}

// Hands the sentence to TMGNMessage, after setting the datum and trace flag it works with. Returns
// true only when the sentence is a position and is marked valid.
bool APRSMobileProvider::ParseNmea(const std::string& sentence, TGPSWayPoint& record) {
    Tr("Parsing as NMEA sentence\n");
    SetNMEADatum(datum);
    GPSTrace = trace;
    TMGNMessage m;
    // The field reader keeps only fields closed by "*": a sentence sent without
    // its checksum keeps its last field (the status of GPGLL) too.
    m.SetSentence(sentence.find('*') == std::string::npos ? sentence + "*" : sentence);
    if (!m.IsRTPosition()) {
        Tr("Not a position sentence.\n");
        return false;
    }
    bool valid = false, b3D = false;
    double course = 0.0, speed = 0.0;
    m.GetRTPosition(record.position, valid, b3D, course, speed);
    status.clear();
    Tr(valid ? "Position OK.\n" : "Position NOT extracted.\n");
    record.comment = "NMEA position";
    if (valid) {
        ++CountersRef().accepted;
        TraceCounters();
    }
    return valid;
}

// What follows the position: course and speed, data extensions, altitude, the comment.
void APRSMobileProvider::ReadComment(std::string s, TGPSWayPoint& record) const {
    // For a weather station only the first seven characters stay, enough for the "ccc/sss" test
    // below; the rest is replaced by a fixed text.
    if (record.symbol == APRSSymbolValue('_', '/'))
        s = aprs::Mid(s, 0, 7) + LoadStr(strid::AprsWeatherReport);
    // A compressed position carries its course and speed in its own bytes; the
    // "ccc/sss" extension belongs to uncompressed positions only.
    if (!compressed_) {
        record.course = 0.0;
        record.speed = 0.0;
        // "088/036" gives a course of 88 degrees and 36 knots, about 18.5 m/s. Area symbols are
        // left out, so their text is not read as a course.
        if (!IsAPRSAreaSymbol(record.symbol) && s.size() >= 4 && s[3] == '/') {
            record.course = ReadNumber(aprs::Mid(s, 0, 3));
            record.speed = KnotsToMetersPerSecond(ReadNumber(aprs::Mid(s, 4, 3)));
            s = aprs::Mid(s, 7);
        }
    }
    std::string comment;
    // These extensions take seven characters, and the comment starts after them. When nothing
    // follows, the next step falls back to the whole text, so the extension itself is shown.
    if ((s.size() >= 3 && s[0] == 'P' && s[1] == 'H' && s[2] == 'G') || s.rfind("RNG", 0) == 0 ||
        s.rfind("DFS", 0) == 0)
        comment = aprs::Mid(s, 7);
    if (comment.empty()) comment = s;
    comment = qorUtil::Trimmed(comment);
    // The altitude may stand anywhere in the comment: "/A=001234" is 1234 feet, stored as about
    // 376 m. Its nine characters are then removed.
    const std::size_t p = comment.find("/A=");
    if (p != std::string::npos) {
        record.position.alt = static_cast<float>(FeetToMetres(ReadNumber(aprs::Mid(comment, p + 3, 6))));
        comment.erase(p, 9);
    }
    if (comment.empty()) return;
    if (comment[0] == '/') comment[0] = ' ';
    if (comment[0] == '-') comment[0] = ' ';
    comment = aprs::Blanked(aprs::LeftCharacters(comment, 43));
    // The text goes in front of what ParsePosition may have left there, the object or item note
    // and the sender.
    record.comment = qorUtil::Trimmed(comment) + record.comment;
}

// Reads one position report. On success info is left holding just the text after the position,
// which ParsePacket gives to ReadComment; false sends ParsePacket on to its next cut.
bool APRSMobileProvider::ParsePosition(std::string& info, TGPSWayPoint& record) {
    const std::string sender = record.name;
    compressed_ = false;
    if (info.empty()) return false;
    std::size_t start = 0; // counted from 0
    switch (info[0]) {
    case '!':
    case '=':
        start = 1;
        break;
    case '/':
    case '@':
        // One type character and seven of time stamp.
        start = 8;
        break;
    case ';': {
        // An object has its type, nine characters of name, the live or killed mark at index 10 and
        // seven of time stamp, so the position starts at 1 + 9 + 1 + 7 = 18.
        if (info.size() < 11 || (info[10] != '*' && info[10] != '_')) return false;
        record.name = qorUtil::Trimmed(info.substr(1, 9));
        record.comment =
            LoadStr(strid::AprsObject) + LoadStr(info[10] == '*' ? strid::AprsLive : strid::AprsKilled) + ")";
        start = 18;
        break;
    }
    case ')': {
        bool live = true;
        // An item's name has at most nine characters, so its closing mark lies at index 10 or
        // before; a '!' further on belongs to other text. In ")AID #2!4903.50N..." the mark is at
        // 7, the name is "AID #2" and the position starts at 8.
        std::size_t p = info.find('!');
        if (p == std::string::npos || p > 10) {
            p = info.find('_');
            live = false;
        }
        if (p == std::string::npos || p > 10) return false;
        record.name = qorUtil::Trimmed(info.substr(1, p - 1));
        record.comment = LoadStr(strid::AprsItem) + LoadStr(live ? strid::AprsLive : strid::AprsKilled) + ")";
        start = p + 1;
        break;
    }
    default:
        return false;
    }
    if (info.size() <= start) return false;
    const std::string data = info.substr(start);
    Tr("Real source of position : %s%s\n", aprs::Mid(data, 0, 15).c_str(), "...");
    // Objects and items replaced the name above, so the station that sent them is kept in the
    // comment.
    if (record.name != sender) record.comment += LoadStr(strid::AprsSentBy) + sender;
    // An uncompressed latitude starts with a digit, a compressed position with its symbol table
    // character. Digits used as overlays arrive there as letters a to j, so the two forms cannot
    // be confused.
    if (data[0] < '0' || data[0] > '9') {
        compressed_ = true;
        info = data;
        return ParseCompressed(info, record);
    }
    // Latitude ddmm.mmH, table, longitude dddmm.mmH: 18 characters are read.
    if (data.size() < 18) return false;
    // In "4903.50N/07201.75W-" the table is the '/' at index 8, between the coordinates, and the
    // symbol code is the '-' at index 18.
    const char table = data[8];
    std::vector<std::string> fields = {data.substr(0, 7), data.substr(7, 1), data.substr(9, 8),
                                       data.substr(17, 1)};
    // Position ambiguity: blanks in place of minute digits read as zeros, as
    // other stations read them; blank degrees stay no position.
    std::replace(fields[0].begin() + 2, fields[0].end(), ' ', '0');
    std::replace(fields[2].begin() + 3, fields[2].end(), ' ', '0');
    Tr("In APRS format : lat = %s%s, lon = %s%s\n", fields[0].c_str(), fields[1].c_str(), fields[2].c_str(),
       fields[3].c_str());
    if (!ReadNMEAPosition(datum, record.position, fields, 0, true)) {
        Tr("Bad lat/lon format, unable to get position\n");
        return false;
    }
    record.position.alt = UnknownAltitude;
    Tr("In DDD %s : lat = %s, lon = %s\n", GetDatumName(static_cast<int16_t>(datum), false).c_str(),
       fields[0].c_str(), fields[2].c_str());
    // A packet that ends after the longitude is still a position; its blank code gives the
    // undefined symbol.
    char code = data.size() > 18 ? data[18] : ' ';
    if (code == 127) code = ' ';
    record.symbol = SymbolToImageIndex(code, table);
    info = aprs::Mid(data, 19);
    return true;
}

// Decodes the 13-byte form: table, four bytes of latitude, four of longitude, symbol code, two
// bytes of course and speed or altitude, and a type byte that tells which. On success info keeps
// what follows them.
bool APRSMobileProvider::ParseCompressed(std::string& info, TGPSWayPoint& record) {
    if (info.empty()) return false;
    Tr("Uncompressing lat lon data\n");
    if (info.size() < 13) {
        Tr("Not enough bytes in compressed position data (%d)\n", static_cast<int>(info.size()));
        return false;
    }
    char table = info[0];
    if (table >= 'a' && table <= 'j') {
        // Turns a..j back into the overlay digits 0..9, the form the symbol functions are given.
        table = static_cast<char>(table - 'a' + '0');
    } else if (table != '/' && table != '\\' && (table < 'A' || table > 'Z')) {
        Tr("Bad symbol table in compressed data : '%c'\n", table);
        return false;
    }
    // Four base-91 digits, each sent as its value plus 33; the factors are 91 cubed, 91 squared
    // and 91. "A!!!" is 32 * 753571 = 24114272, which as a latitude gives 90 - 63.30 = 26.70
    // degrees.
    const auto base91 = [&info](std::size_t i) {
        return ((Byte(info, i) - 33) * 753571.0) + (Byte(info, i + 1) - 33) * 8281.0 +
               (Byte(info, i + 2) - 33) * 91.0 + (Byte(info, i + 3) - 33);
    };
    const double lat = 90.0 - base91(1) / 380926.0;
    const double lon = -180.0 + base91(5) / 190463.0;
    if (!(lat >= -90.0 && lat <= 90.0 && lon >= -180.0 && lon <= 180.0)) {
        Tr("Bad lat (%lf) lon (%lf) in compressed data\n", lat, lon);
        return false;
    }
    LatLonToSemicircle(record.position, lat, lon, static_cast<int16_t>(datum));
    const char code = info[9];
    // Any text not starting with a digit can get this far, so an impossible symbol is a sign that
    // it was no compressed position.
    if (!IsValidAPRSSymbol(table, code)) {
        Tr("Bad symbol value in compressed data : '%c'\n", code);
        return false;
    }
    record.symbol = SymbolToImageIndex(code, table);
    const int c = Byte(info, 10);
    const int s = Byte(info, 11);
    const int type = Byte(info, 12) - 33;
    if (type > 63) {
        Tr("Bad compression type byte : %d\n", type);
        return false;
    }
    record.position.alt = UnknownAltitude;
    // Two bits of the type select the meaning of the pair c and s, and a blank c means that there
    // is none. As altitude, "A!" is 32 * 91 = 2912, and 1.002 to that power is about 336 feet, or
    // 102.5 m.
    if (c != ' ' && (type & 0x18) == 0x10)
        record.position.alt = static_cast<float>(FeetToMetres(std::pow(1.002, (c - 33) * 91 + (s - 33))));
    record.course = 0.0;
    record.speed = 0.0;
    // As course and speed, c = 'A' gives 32 * 4 = 128 degrees and s = 'A' gives 1.08 to the power
    // 32, less 1, about 10.7 knots. The largest c allowed, 'z', stands for 356 degrees.
    if (c >= '!' && c <= 'z' && (type & 0x18) == 0x18) {
        record.course = (c - 33) * 4.0;
        record.speed = KnotsToMetersPerSecond(std::pow(1.08, s - 33) - 1.0);
    }
    info = info.substr(13);
    Tr("Data successfully uncompressed; in DDD %s : lat = %s, lon = %s\n",
       GetDatumName(static_cast<int16_t>(datum), false).c_str(), qorUtil::FormatDouble(lat).c_str(),
       qorUtil::FormatDouble(lon).c_str());
    return true;
}

// The digit character hidden in one destination character: '4' and 'T' both give '4'. K, L and Z
// stand for a blank and count as zero, as blank minutes do in ParsePosition. The result 0,
// distinct from '0', marks a character outside the code.
char MicEDigit(char c) {
    if (c >= '0' && c <= '9') return c;
    if (c >= 'A' && c <= 'J') return static_cast<char>(c - 'A' + '0');
    if (c >= 'P' && c <= 'Y') return static_cast<char>(c - 'P' + '0');
    if (c == 'K' || c == 'L' || c == 'Z') return '0';
    return 0;
}

// Joins two halves: the destination holds the latitude and three flags, the information field
// holds longitude, speed, course, symbol and comment. Both must be present and long enough, or the
// packet is refused.
bool APRSMobileProvider::ParseMicE(const std::string& packet, const std::string& destination,
                                   TGPSWayPoint& record) {
    // One of these four bytes opens the information field; the first one found in the packet is
    // taken.
    const std::size_t begin = packet.find_first_of("`'\x1c\x1d");
    if (begin == std::string::npos) {
        Tr("No Mic-E information data found...\n");
        return false;
    }
    const std::string info = packet.substr(begin);
    Tr("Information data is : %s\n", info.c_str());
    if (info.size() < 4) {
        Tr("Not enought data in Mic-E information field (<4)\n");
        return false;
    }
    Tr("Trying to decode destination as Mic-E : %s\n", destination.c_str());
    if (destination.size() < 6) {
        Tr("Not enought chars in Mic-E destination (<6)\n");
        return false;
    }
    int digits[6] = {};
    for (int i = 0; i < 6; ++i) {
        const char d = MicEDigit(destination[static_cast<std::size_t>(i)]);
        if (d == 0) {
            Tr("Bad digit '%c' at position %d\n", destination[static_cast<std::size_t>(i)], i + 1);
            return false;
        }
        digits[i] = d - '0';
    }
    // The last three latitude characters each carry a flag besides their digit: 0..9 and L set it,
    // P..Z do not. Letters A..K pass as digits but are refused here.
    bool flags[3] = {};
    for (int i = 0; i < 3; ++i) {
        const char c = destination[static_cast<std::size_t>(i + 3)];
        if ((c >= '0' && c <= '9') || c == 'L')
            flags[i] = true;
        else if (!(c >= 'P' && c <= 'Z')) {
            Tr("Bad digit '%c' at position %d\n", c, i + 4);
            return false;
        }
    }
    const bool south = flags[0];
    const bool offset100 = !flags[1];
    const bool east = flags[2];
    Tr("South : %d, East : %d, long. offset 100° : %d\n", south, east, offset100);
    // "T8UQ2R" has the digits 4 8 5 1 2 2, so 48 degrees 51.22 minutes, about 48.854. Its flags,
    // from Q, 2 and R, say north, no longitude offset and west.
    double lat = digits[0] * 10 + digits[1] +
                 (digits[2] * 10 + digits[3] + (digits[4] * 10 + digits[5]) / 100.0) / 60.0;
    if (south) lat = -lat;
    Tr("Latitude is : %s\n", qorUtil::FormatDouble(lat).c_str());

    record.course = 0.0;
    record.speed = 0.0;
    record.position.alt = UnknownAltitude;
    std::size_t commentStart = 10; // counted from 1, as the characters below
    bool altitudeFound = false;
    int degrees = 0, minutes = 0, hundredths = 0;
    char code = ' ';
    // Going byte by byte lets a short field give what it has: four bytes are enough for the
    // longitude, while speed needs seven and the symbol nine. The defaults set above stand for
    // whatever is absent.
    for (std::size_t k = 0; k < info.size(); ++k) {
        const std::size_t i = k + 1;
        const int v = Byte(info, k);
        switch (i) {
        case 2:
            // With the offset, byte 108 gives 80 + 100 = 180, which folds to 100 degrees, and byte
            // 120 gives 192, which folds to 2.
            degrees = v - 28 + (offset100 ? 100 : 0);
            if (degrees >= 180 && degrees <= 189)
                degrees -= 80;
            else if (degrees >= 190 && degrees <= 199)
                degrees -= 190;
            break;
        case 3:
            minutes = v - 28;
            // Minutes below 10 are sent with 60 added: byte 88 gives 60, so 0.
            if (minutes >= 60) minutes -= 60;
            break;
        case 4:
            hundredths = v - 28;
            Tr("Longitude is : %s%d°%02d.%02d\n", east ? "" : "-", degrees, minutes, hundredths);
            break;
        case 7: {
            // Three bytes share speed and course, so the work waits for the last of them. Values
            // 82, 55 and 20 give 820 + 5 = 825, so 25 knots, and 5 * 100 + 20 = 520, so 120
            // degrees. North is stored as 0, not 360.
            const int sp = Byte(info, 4) - 28, dc = Byte(info, 5) - 28, se = v - 28;
            int knots = sp * 10 + dc / 10;
            if (knots >= 800) knots -= 800;
            int course = (dc % 10) * 100 + se;
            if (course >= 400) course -= 400;
            if (course == 360) course = 0;
            record.speed = KnotsToMetersPerSecond(knots);
            record.course = course;
            Tr("Course and speed : %.1lf, %.1lf\n", record.course, static_cast<double>(knots));
            break;
        }
        case 8:
            code = static_cast<char>(v);
            break;
        case 9: {
            // Here the code comes before the table, the reverse of the compressed form.
            const char table = static_cast<char>(v);
            Tr("Symbole code = '%c', table = '%c'\n", code, table);
            record.symbol = SymbolToImageIndex(code, table);
            if (record.symbol == kAPRSUndefinedSymbol) {
                Tr("Invalid symbol code/table, trying to invert\n");
                // Some text has the two the other way round; the swapped pair is kept only if it
                // names a symbol, otherwise the result stays undefined.
                record.symbol = SymbolToImageIndex(table, code);
                if (record.symbol == kAPRSUndefinedSymbol) Tr("Invalid symbol code/table.\n");
            }
            break;
        }
        case 10:
            if (v == '`')
                commentStart += 4;
            else if (v == '\'' || v == 29)
                commentStart += 10;
            break;
        default:
            break;
        }
        // The three bytes before '}' are a base-91 altitude in metres, raised by 10000 so that
        // depths can be sent. Digits 1, 19 and 90 make 10100, hence 100 m. Starting at 13 keeps
        // these bytes clear of the symbol, and only the first '}' is looked at.
        if (!altitudeFound && i >= 13 && i < 50 && v == '}') {
            altitudeFound = true;
            const int metres = ((Byte(info, k - 3) - 33) * 91 + (Byte(info, k - 2) - 33)) * 91 +
                               (Byte(info, k - 1) - 33) - 10000;
            if (metres >= 0 && metres <= 10000) {
                record.position.alt = static_cast<float>(metres);
                Tr("Altitude = %.1lf\n", static_cast<double>(metres));
                commentStart = i + 1;
            }
        }
    }
    // The sign goes on last, so that degrees, minutes and hundredths add up in the same direction.
    double lon = degrees + (minutes + hundredths / 100.0) / 60.0;
    if (!east) lon = -lon;
    // Bytes outside the Mic-E ranges make numbers no place has.
    if (!(std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0)) {
        Tr("Bad lat (%lf) lon (%lf) in Mic-E data\n", lat, lon);
        return false;
    }
    LatLonToSemicircle(record.position, lat, lon, static_cast<int16_t>(datum));
    const std::string comment = qorUtil::Trimmed(aprs::Mid(info, commentStart - 1)) + " (Mic-E)";
    // Replaces any earlier comment, where ReadComment would put its text in front.
    record.comment = qorUtil::Trimmed(aprs::Blanked(comment));
    Tr("Comment = %s\n", record.comment.c_str());
    // Set here because ParsePacket returns straight after a Mic-E success, past its own date step.
    record.position.date = NowDateTime();
    Tr("MIC-E parsing Ok.\n\n");
    return true;
}
