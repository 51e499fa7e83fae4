#include "gps/files/gps_last_line.h"

#include "foundation/number_scan.h"
#include "foundation/util_text.h"
#include "gps/files/gps_text_fields.h"

#include <cctype>

namespace {

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// The fields each sentence read has after its name when written whole.
std::size_t SentenceFields(std::string_view name) {
    if (name == "GPGGA") return 14;
    if (name == "GPRMC") return 11;
    if (name == "GPGLL") return 5;
    if (name == "GPGSA") return 17;
    if (name == "PMGNWPL" || name == "PMGNTRK") return 8;
    return 0;
}

// The field holds a whole number.
bool WholeNumber(const std::string& field) {
    double value = 0;
    return ReadDouble(field, value) && !CutNumber(field);
}

// Of a line whose fields from first on are numbers where present: the last one
// present is not cut.
bool LastNumberWhole(const std::vector<std::string>& fields, std::size_t first, std::size_t last) {
    if (fields.empty()) return true;
    const std::size_t at = fields.size() - 1;
    return at < first || at > last || !CutNumber(fields[at]);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A UTM zone word: its number and band letter ("32T").
bool IsZone(const std::string& word) {
    return word.size() >= 2 && IsDigit(word[0]) && std::isalpha(static_cast<unsigned char>(word.back()));
}

// A latitude with its hemisphere letter ("N45.5", "S4512.345").
bool IsLatitude(const std::string& word) {
    return word.size() >= 2 && (word[0] == 'N' || word[0] == 'S' || word[0] == 'n' || word[0] == 's') &&
           IsDigit(word[1]);
}

// A longitude with its hemisphere letter ("E006.5", "W005").
bool IsLongitude(const std::string& word) {
    return word.size() >= 2 && (word[0] == 'E' || word[0] == 'W' || word[0] == 'e' || word[0] == 'w') &&
           IsDigit(word[1]);
}

// The position that starts at words[at]: a UTM zone, easting and northing; a
// latitude and then a longitude (each perhaps with minutes after it); or the two
// numbers of a grid. Its last number needed is not cut inside.
bool PositionFrom(const std::vector<std::string>& words, std::size_t at) {
    if (at < words.size() && IsZone(words[at])) return words.size() >= at + 3 && !CutNumber(words[at + 2]);
    if (at < words.size() && IsLatitude(words[at])) {
        for (std::size_t i = at + 1; i < words.size(); ++i)
            if (IsLongitude(words[i])) return !CutNumber(words[i]);
        return false;
    }
    return words.size() >= at + 2 && !CutNumber(words[at + 1]);
}

// The position in the words of text: from its first latitude or zone word,
// else (a grid of numbers) after skip words.
bool PositionWords(std::string_view text, std::size_t skip = 0) {
    const std::vector<std::string> words = qorUtil::SplitWords(text);
    for (std::size_t i = 0; i < words.size(); ++i)
        if (IsZone(words[i]) || IsLatitude(words[i])) return PositionFrom(words, i);
    return PositionFrom(words, skip);
}

} // namespace

bool CutNumber(std::string_view field) {
    return EndsInsideNumber(field);
}

bool NmeaSentenceWhole(std::string_view line) {
    const std::string_view s = qorUtil::TrimmedView(line);
    if (s.empty() || s[0] != '$') return true; // no sentence: the reader passes over it
    const std::size_t star = s.rfind('*');
    if (star != std::string_view::npos)
        return star + 3 <= s.size() && IsHex(s[star + 1]) && IsHex(s[star + 2]);
    const std::vector<std::string> f = SplitFields(s.substr(1), ',');
    return f.size() >= SentenceFields(f.front()) + 1;
}

bool CetusDataLineWhole(const std::vector<std::string>& words, bool millis) {
    // A line without fix gives no point, whatever follows its fix quality.
    int quality = 0;
    if (words.size() >= 2 && ReadInt(words[1], quality) && quality <= 1) return true;
    const std::size_t lon = millis ? 7 : 6;
    return words.size() > lon && !CutNumber(words.back());
}

bool TabLineWhole(const std::vector<std::string>& words) {
    double first = 0;
    if (words.empty() || !ReadDouble(words[0], first)) return true; // no coordinate line
    return words.size() >= 2 && LastNumberWhole(words, 0, 2);
}

bool OziWaypointLineWhole(const std::vector<std::string>& fields) {
    // 0 number, 1 name, 2 latitude, 3 longitude, 4 date, 14 altitude: numbers.
    if (fields.size() < 4 || !WholeNumber(fields[2])) return false;
    const std::size_t at = fields.size() - 1;
    return !((at <= 4 || at == 14) && CutNumber(fields[at]));
}

bool OziTrackLineWhole(const std::vector<std::string>& fields) {
    // Latitude, longitude, break flag, altitude and date are numbers.
    return fields.size() >= 2 && WholeNumber(fields[0]) && LastNumberWhole(fields, 0, 4);
}

bool GridDatumLineWhole(const std::vector<std::string>& fields) {
    const std::string kind = qorUtil::Trimmed(FieldAt(fields, 0));
    if (fields.size() == 1) {
        for (const std::string_view whole : {"Trackpoint", "Waypoint"})
            if (!kind.empty() && kind.size() < whole.size() && qorUtil::StartsWith(whole, kind) > 0)
                return false;
        return true;
    }
    const auto is = [&kind](std::string_view name) {
        return kind.size() == name.size() && qorUtil::StartsWith(kind, name) > 0;
    };
    // The position is a field of its own: its last word ends it.
    if (is("Trackpoint")) return PositionWords(FieldAt(fields, 1)) && !CutNumber(FieldAt(fields, 1));
    if (is("Waypoint")) return PositionWords(FieldAt(fields, 4)) && !CutNumber(FieldAt(fields, 4));
    return true;
}

bool SemicolonLineWhole(const std::vector<std::string>& fields) {
    const std::string& kind = FieldAt(fields, 0);
    if (kind == "P") return fields.size() >= 3 && LastNumberWhole(fields, 1, 3);
    if (kind == "W") return fields.size() >= 2 && LastNumberWhole(fields, 3, 5);
    return true;
}

bool GtrLineWhole(const std::vector<std::string>& fields) {
    const std::string& kind = FieldAt(fields, 0);
    if (kind == "T") return fields.size() >= 3 && WholeNumber(fields[1]) && LastNumberWhole(fields, 1, 4);
    if (kind == "W") return fields.size() >= 4 && WholeNumber(fields[2]) && LastNumberWhole(fields, 2, 3);
    return true;
}

bool Pcx5LineWhole(std::string_view line) {
    if (line.starts_with('T')) return PositionWords(line.substr(1));
    if (line.starts_with('W')) return PositionWords(line.substr(1), 1); // after the name
    return true;
}

bool GpsTrackTextLineWhole(std::string_view line) {
    if (line.starts_with('T')) return PositionWords(line.substr(1));
    if (line.starts_with('W')) return PositionWords(Columns(line, 19));
    return true;
}
