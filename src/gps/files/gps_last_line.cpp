#include "gps/files/gps_last_line.h"

#include "foundation/util_text.h"
#include "gps/files/gps_text_fields.h"

#include <cctype>
#include <cstdio>
#include <string_view>

namespace {

// The last line before the last one that starts with the same character, or null.
const std::string* SameKindBefore(const TLines& lines) {
    const char kind = lines.back().empty() ? '\0' : lines.back()[0];
    for (std::size_t i = lines.size() - 1; i-- > 0;)
        if (!lines[i].empty() && lines[i][0] == kind) return &lines[i];
    return nullptr;
}

// The last non-empty line before the last one, or null.
const std::string* LineBefore(const TLines& lines) {
    for (std::size_t i = lines.size() - 1; i-- > 0;)
        if (!qorUtil::Trimmed(lines[i]).empty()) return &lines[i];
    return nullptr;
}

std::size_t Characters(const std::string& line) {
    std::size_t count = 0;
    for (const char c : line)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// The fields each sentence read has when written whole.
std::size_t SentenceFields(std::string_view name) {
    if (name == "GPGGA") return 14;
    if (name == "GPRMC") return 11;
    if (name == "GPGLL") return 5;
    if (name == "GPGSA") return 17;
    if (name == "PMGNWPL" || name == "PMGNTRK") return 8;
    return 0;
}

} // namespace

bool FileEndsWithLineEnd(const std::string& fileName) {
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) return true;
    unsigned char tail[2] = {0, 0};
    std::size_t got = 0;
    if (std::fseek(file, -2, SEEK_END) == 0) {
        got = std::fread(tail, 1, 2, file);
    } else if (std::fseek(file, 0, SEEK_SET) == 0) {
        got = std::fread(tail + 1, 1, 1, file); // a file of one byte
        if (got == 1) got = 2;
    }
    std::fclose(file);
    if (got < 2) return true;
    const auto isEnd = [](unsigned char c) { return c == '\n' || c == '\r'; };
    // UTF-16: the line end and its zero byte in either order.
    return isEnd(tail[1]) || (tail[1] == 0 && isEnd(tail[0]));
}

bool NmeaLastLineWhole(const TLines& lines) {
    const std::string line = qorUtil::Trimmed(lines.back());
    if (line.empty() || line[0] != '$') return true; // no sentence: the reader passes over it
    const std::size_t star = line.rfind('*');
    if (star != std::string::npos)
        return star + 3 <= line.size() && IsHex(line[star + 1]) && IsHex(line[star + 2]);
    // Without checksum: whole only where the log writes none, and with every field.
    const std::size_t from = lines.size() > 64 ? lines.size() - 64 : 0;
    for (std::size_t i = from; i + 1 < lines.size(); ++i)
        if (lines[i].find('*') != std::string::npos) return false;
    const std::vector<std::string> f = SplitFields(std::string_view(line).substr(1), ',');
    return f.size() >= SentenceFields(f.front()) + 1;
}

bool CetusLastLineWhole(const TLines& lines) {
    // The header ends at the record line: no data line before it.
    bool data = false;
    for (std::size_t i = 0; i + 1 < lines.size() && !data; ++i)
        data = LineBegins(lines[i], "record");
    if (!data) return true;
    const std::string* before = LineBefore(lines);
    const std::size_t words = SplitWords(lines.back()).size();
    return before && !LineBegins(*before, "record") ? words >= SplitWords(*before).size() : words >= 8;
}

bool TabLastLineWhole(const TLines& lines) {
    const std::string* before = LineBefore(lines);
    const std::size_t words = SplitWords(lines.back()).size();
    return words >= (before ? SplitWords(*before).size() : 2);
}

bool OziLastLineWhole(const TLines& lines) {
    // Four header lines for waypoints, six for a track; each point line has at
    // least latitude, longitude and date.
    const std::size_t header = lines.size() > 0 && LineBegins(lines[0], "OziExplorer Waypoint") ? 4 : 6;
    if (lines.size() <= header) return true;
    const std::size_t fields = SplitFields(lines.back(), ',').size();
    if (lines.size() == header + 1) return fields >= 5;
    return fields >= SplitFields(lines[lines.size() - 2], ',').size();
}

bool GridDatumLastLineWhole(const TLines& lines) {
    // The kind is the first field ("Trackpoint", "Waypoint"), perhaps cut itself.
    const std::vector<std::string> last = SplitFields(lines.back(), '\t');
    const std::string& kind = FieldAt(last, 0);
    for (std::size_t i = lines.size() - 1; i-- > 0;) {
        const std::vector<std::string> f = SplitFields(lines[i], '\t');
        if (!kind.empty() && FieldAt(f, 0).compare(0, kind.size(), kind) == 0) return last.size() >= f.size();
    }
    return true;
}

bool SemicolonLastLineWhole(const TLines& lines) {
    const std::size_t fields = SplitFields(lines.back(), ';').size();
    if (const std::string* before = SameKindBefore(lines)) return fields >= SplitFields(*before, ';').size();
    // The fields the reader takes: P;lat;lon;alt, W;name;;lat;lon;alt, T;name, R;name.
    const char kind = lines.back().empty() ? '\0' : lines.back()[0];
    return kind == 'P' ? fields >= 4 : kind == 'W' ? fields >= 6 : true;
}

bool ColumnsLastLineWhole(const TLines& lines) {
    const char kind = lines.back().empty() ? '\0' : lines.back()[0];
    if (kind != 'T' && kind != 'W') return true;
    const std::string* before = SameKindBefore(lines);
    return !before || Characters(qorUtil::Trimmed(lines.back())) >= Characters(qorUtil::Trimmed(*before));
}
