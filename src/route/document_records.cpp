// The point records of a document: their fields, and the picture and note lines after them.
#include "route/document_records.h"
#include "foundation/number_scan.h"
#include "foundation/txt_file.h"
#include "foundation/util_text.h"
#include "route/document_format.h"
#include "route/route.h"

#include <cstdio>
#include <cstring>

using namespace document_format;
using document_read::TScan;

namespace {

// The field after marker in t, then t cut after the marker's first blank; false when absent.
// A marker starts with a blank, frequent in a record: what follows it is looked for.
bool TakeField(std::string_view& t, const char* marker, std::string_view& field) {
    const std::string_view m(marker);
    std::size_t at = 1;
    for (;; ++at) {
        at = t.find(m.substr(1), at);
        if (at == std::string_view::npos) return false;
        if (t[at - 1] == m.front()) break;
    }
    field = t.substr(at - 1 + m.size());
    t = t.substr(0, at);
    return true;
}

std::string CrLf(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

// The note between ";¤note" and ";¤end"; false when the file ends first.
bool ReadPointNote(TtxtFile& file, TCompactText& note) {
    std::string text;
    for (;;) {
        if (!file.ReadLine()) return false;
        if (SameText(qorUtil::Trimmed(file.Line), kNoteClose)) break;
        text += UnescapeLine(file.Line);
        text += '\n';
    }
    note = CrLf(qorUtil::Trimmed(text));
    if (SameText(note, "gpstrack")) note.clear();
    return true;
}

// Whether a point record reads whole by the format's rules: its position and
// altitude (the numbers after them may be missing, and count 0: a record cut
// inside its position would give a point far away), and no number cut inside the
// field that ends the line. Only that field can be cut: the fields are split
// off from the end as ParseRecord does, and a marker followed by text was
// written whole up to the marker after it. A name is free text.
bool RecordReadsWhole(std::string_view line, int version) {
    std::string_view record = line;
    if (version >= 41 && record.starts_with('!')) record.remove_prefix(1);
    document_read::TScan scan(record);
    double x = 0.0, y = 0.0, altitude = 0.0;
    if (!scan.Double(x) || !scan.Double(y) || !scan.Double(altitude)) return false;
    std::string_view t = line;
    std::string_view field;
    int number = 0;
    if (TakeField(t, kLabelMarker, field))
        return document_read::TScan(field).Int(number) && !EndsInsideNumber(field);
    if (TakeField(t, kColorMarker, field)) {
        std::uint32_t colour = 0;
        return ScanHex32(field, colour);
    }
    if (TakeField(t, kSymbolMarker, field))
        return document_read::TScan(field).Int(number) && !EndsInsideNumber(field);
    if (TakeField(t, kDateMarker, field)) {
        // The date's three numbers; its time may be missing (it counts 0).
        document_read::TScan date(field);
        int y = 0, m = 0, d = 0;
        return date.Int(y) && date.Int(m) && date.Int(d) && !EndsInsideNumber(field);
    }
    if (t.find(kNameField) != std::string_view::npos) return true;
    return !EndsInsideNumber(line);
}

enum class TFollowing { Taken, NotFollowing, OpenNote };

// Whether the data line in file.Line is a picture or note line of the point
// (taken into it), or a note that the file ends inside.
TFollowing TakeFollowingLine(TWayPoint& point, TtxtFile& file) {
    const std::string_view trimmed = qorUtil::TrimmedView(file.Line);
    if (trimmed.starts_with(kBitmapLine)) {
        const std::string path = qorUtil::Trimmed(trimmed.substr(std::strlen(kBitmapLine)));
        point.Picture = path.empty() ? std::string() : file.AbsolutePath(path);
        return TFollowing::Taken;
    }
    if (SameText(trimmed, kNoteOpen))
        return ReadPointNote(file, point.Notes) ? TFollowing::Taken : TFollowing::OpenNote;
    return TFollowing::NotFollowing;
}

} // namespace

namespace document_read {

int IntAfter(std::string_view text, int fallback) {
    int value = fallback;
    TScan(text).Int(value);
    return value;
}

long long DeclaredCount(std::string_view line, std::string_view word) {
    TScan scan(line);
    int count = -1;
    if (!scan.Int(count)) return -1;
    scan.SkipBlanks();
    const std::string_view rest = qorUtil::TrimmedView(scan.Rest());
    return SameText(rest.substr(0, word.size()), word) ? count : -1;
}

void ParseRecord(TWayPoint& point, std::string_view line, int version, bool feet, const TScaler& scaler) {
    std::string_view record = line;
    const bool geographic = version >= 41 && record.starts_with('!');
    if (geographic) record.remove_prefix(1);

    double x = 0.0, y = 0.0, altitude = 0.0;
    int interp = 0, sectionStart = 0;
    TScan scan(record);
    if (scan.Double(x) && scan.Double(y) && scan.Double(altitude) && scan.Int(interp)) scan.Int(sectionStart);

    std::string_view t = line;
    std::string_view field;
    point.LabelDx = 0;
    point.LabelDy = 0;
    if (TakeField(t, kLabelMarker, field)) {
        int dx = 0, dy = 0;
        TScan offsets(field);
        if (offsets.Int(dx)) {
            point.LabelDx = static_cast<std::int16_t>(dx);
            if (offsets.Int(dy)) point.LabelDy = static_cast<std::int16_t>(dy);
        }
    }
    point.Color = clDefaultColor;
    if (TakeField(t, kColorMarker, field)) {
        std::uint32_t colour = 0;
        if (ScanHex32(field, colour)) point.Color = colour;
    }
    point.Symbol = kNoSymbol;
    if (TakeField(t, kSymbolMarker, field)) point.Symbol = IntAfter(field, kNoSymbol);
    point.Date = TakeField(t, kDateMarker, field) ? TtxtFile::ParseDateTime(field) : kNoDate;
    const std::size_t name = t.find(kNameField);
    if (name == std::string_view::npos)
        point.Name.clear();
    else if (const std::string_view text = qorUtil::TrimmedView(t.substr(name + std::strlen(kNameField)));
             text.starts_with(";\u00A4"))
        point.Name = UnescapeName(text);
    else
        point.Name = text;

    point.Pos = TPos();
    if (geographic) {
        const TSemicircle gps{y, x, 0.0, 0.0f, false};
        point.Pos.SetSemicircle(gps, scaler);
    } else {
        point.Pos.x = x;
        point.Pos.y = y;
    }
    point.Altitude.Set(static_cast<float>(altitude), feet);
    point.Interp = interp == 1;
    point.SectionStart = sectionStart == 1;
    point.Notes.clear();
    point.Picture.clear();
}

bool RecordIsWhole(TtxtFile& file, int version) {
    if (!file.LastLineUnended() || RecordReadsWhole(file.Line, version)) return true;
    file.DropCutLastLine();
    return false;
}

TAfterRecord ReadFollowingLines(TWayPoint& point, TtxtFile& file, int version) {
    for (;;) {
        if (!file.ReadDataLine()) return TAfterRecord::End;
        if (version < 40) return TAfterRecord::NextLine;
        switch (TakeFollowingLine(point, file)) {
        case TFollowing::Taken:
            continue;
        case TFollowing::OpenNote:
            return TAfterRecord::OpenNote;
        case TFollowing::NotFollowing:
            return TAfterRecord::NextLine;
        }
    }
}

} // namespace document_read

using namespace document_read;

bool ReadPointLine(TWayPoint& point, TtxtFile& file, int version, bool feet, bool readFirst,
                   const TScaler& scaler) {
    if (readFirst && !file.ReadDataLine()) return false;
    ParseRecord(point, file.Line, version, feet, scaler);
    if (version < 40) return true;
    for (;;) {
        file.SavePos();
        if (!file.ReadDataLine()) {
            file.RestorePos();
            return true;
        }
        switch (TakeFollowingLine(point, file)) {
        case TFollowing::Taken:
            continue;
        case TFollowing::OpenNote:
            return false;
        case TFollowing::NotFollowing:
            file.RestorePos();
            return true;
        }
    }
}
