// The column text of the PCX5 program and its GPS Utility variant: one record
// letter per line (I form, M datum, U coordinates, H header, T track point,
// W waypoint, R route). Writing gives the PCX5 2.09 form in WGS 84.
#include "foundation/c_format.h"
#include "foundation/number_format.h"
#include "foundation/util_text.h"
#include "geodesy/datums.h"
#include "gps/files/gps_dates.h"
#include "gps/files/gps_last_line.h"
#include "gps/files/gps_readers.h"
#include "gps/files/gps_text_fields.h"
#include "gps/files/gps_text_out.h"
#include "gps/files/gpx_values.h"
#include "platform/one_line_field.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

bool SameNoCase(const std::string& a, const char* b) {
    return QString::fromStdString(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Position of text in the upper-cased line, counted in characters; -1 when absent.
long UpperFind(const std::string& line, const char* text) {
    return QString::fromStdString(line).toUpper().indexOf(QLatin1String(text));
}

// Fills fixed columns, so each field keeps its width whatever the value: latitude 33.5 south gives
// "S33.5000000" and longitude 7.25 east gives "E007.2500000". With the three leading columns and
// the line end, a track line comes to the 53 bytes that Pcx5SizeEstimate counts on.
void WritePosition(std::string& out, const TSemicircle& p) {
    double lat = 0, lon = 0;
    SemicircleToLatLon(p, lat, lon, DatumWGS84);
    // "%s%010.7f %s%011.7f ", then the date as "%02d-%s-%02d %02d:%02d:%02d ".
    out += lat < 0 ? 'S' : 'N';
    // The hemisphere letter already carries the sign, so the number itself is written without one.
    qorUtil::AppendFixed(out, std::abs(lat), 7, 10, true);
    out += ' ';
    out += lon < 0 ? 'W' : 'E';
    qorUtil::AppendFixed(out, std::abs(lon), 7, 11, true);
    out += ' ';
    // A date of 0.0 stands for no date. A date takes 19 columns with its blanks, and the altitude
    // after it relies on that width.
    if (p.date != 0.0) {
        // The empty first entry lets a month number index the table directly, 1 giving JAN.
        static const char* const kMonths[13] = {"",    "JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
        const TDateParts d = DecodeDateTime(p.date);
        qorUtil::AppendInt(out, d.day, 2);
        out += '-';
        out += kMonths[d.month];
        out += '-';
        // Two digits are written, so 2007 becomes "07" and the century is not kept.
        qorUtil::AppendInt(out, d.year % 100, 2);
        out += ' ';
        AppendClockTime(out, d.hour, d.minute, d.second);
        out += ' ';
    } else {
        // No date: blank columns, which read back as no date.
        out += "                   ";
    }
    // Rounded to whole units and zero-padded to five columns: 123.4 is written as "00123". The
    // mark for an unknown altitude is five columns wide as well.
    if (IsAltitudeKnown(p.alt))
        qorUtil::AppendFixed(out, p.alt, 0, 5, true);
    else
        out += "-9999";
}

// Serves both the main list and each route. The header words stand exactly over the columns the
// records fill, because LoadPCX5 finds the fields by the place of IDNT, LATITUDE and DESCRIPTION;
// changing a width here means moving the header word too.
void WriteWaypoints(std::string& out, const std::vector<TGPSWayPoint>& list) {
    if (list.empty()) return;
    out += "H  IDNT   LATITUDE    LONGITUDE    DATE      TIME     ALT   DESCRIPTION                          "
           "    "
           "PROXIMITY     SYMBOL ;waypts\n";
    for (const TGPSWayPoint& w : list) {
        out += "W  " + FixedColumns(platform::OneLineField(w.name), 6) + " ";
        WritePosition(out, w.position);
        // The symbol goes out as a signed 16-bit number, 65535 as -1, and the reader's cast to 16
        // unsigned bits turns it back.
        out += qorUtil::FormatC(" %s 0.00000e+00 %8d\n",
                                FixedColumns(platform::OneLineField(w.comment), 40).c_str(),
                                static_cast<int>(static_cast<std::int16_t>(w.symbol)));
    }
}

} // namespace

// The length of the first header word that begins with the column's name is the column's width: a
// word "ID----" makes it 6 wide. A column the header lacks has width 0.
int HeaderColumnWidth(const std::string& header, const std::string& column) {
    for (const std::string& word : SplitWords(header))
        if (LineBegins(word, column)) return QString::fromStdString(word).size();
    return 0;
}

bool IsPCX5File(const TLines& lines) {
    for (std::size_t i = 0; i < lines.size() && i < 10; ++i) {
        if (!lines[i].starts_with('I')) continue;
        const std::string word = FieldAt(SplitWords(lines[i]), 1);
        return SameNoCase(word, "PCX5") || SameNoCase(word, "GPSU");
    }
    return false;
}

// Works as a state machine: I, M, U, F and H lines set the variant, datum, coordinate system and
// header that the T, W and R lines after them are read with. A false return means the reading was
// stopped, and whatever was added to data by then stays there.
bool LoadPCX5(TGPSFile& data, const TGpsReadContext& context) {
    std::string system = "UTM";
    short datum = DatumWGS84;
    bool gpsu = false;
    std::string header;
    long fileTracks = 0; // tracks this file started
    // -1 means no track or route record has been met yet.
    long track = -1, route = -1;
    // Once set, this stays set for the rest of the file, and later route numbers are taken as
    // plain indexes.
    bool fromZero = false;
    bool newTrack = true;
    TGPSWayPoint w;
    TWaypointIndex waypointIndex;
    while (context.NextLine()) {
        if (context.Stopped()) return false;
        const std::string& line = context.Line();
        if (line.empty()) continue;
        // This break leaves the while loop, not the switch, so the records before it are kept and
        // the load still succeeds.
        if (context.DropIfCut(Pcx5LineWhole(line))) break;
        switch (line[0]) {
        case 'I':
            gpsu = SameNoCase(FieldAt(SplitWords(line), 1), "GPSU");
            break;
        case 'M': {
            // The name fills 21 columns from column 5. A name that is not found leaves the datum
            // in force unchanged.
            const int d = GetDatumIndex(qorUtil::Trimmed(Columns(line, 5, 21)));
            if (d >= 0) datum = static_cast<short>(d);
            break;
        }
        case 'U':
            if (gpsu) {
                const std::string text = qorUtil::Trimmed(Columns(line, 1));
                if (SameNoCase(text, "LAT LON DEG"))
                    system = "DEG";
                else if (SameNoCase(text, "NETHERLANDS RD"))
                    system = "RD";
            } else {
                // "U  LAT LON DEG" splits into four words and the last, DEG, becomes the system. A
                // shorter line changes nothing.
                const std::vector<std::string> words = SplitWords(line);
                if (words.size() > 3) system = words[3];
            }
            break;
        case 'F':
        case 'H':
            // Each header ends the current track, but the next one is created at its first point,
            // so headers without points leave no empty tracks.
            header = line;
            newTrack = true;
            break;
        case 'T': {
            TSemicircle p;
            p.date = 0.0;
            ParsePcx5Position(system, line.substr(1), datum, gpsu, p);
            // The first point after a header opens a segment. In the GPSU variant the flag stays
            // as ParsePcx5Position left it.
            if (!gpsu) p.newSegment = newTrack;
            if (track < 0 || newTrack) {
                // A new track after those the data held before this file.
                ++fileTracks;
                // The first track of the file takes the default name as it is, the second gets "
                // 2" after it, and so on.
                data.tracks.emplace_back().name =
                    fileTracks == 1 ? context.defaultName
                                    : context.defaultName + " " + std::to_string(fileTracks);
                track = static_cast<long>(data.tracks.size()) - 1;
            }
            newTrack = false;
            data.tracks[static_cast<std::size_t>(track)].points.push_back(p);
            break;
        }
        case 'R': {
            const std::vector<std::string> words = SplitWords(line);
            int number = 0;
            std::string name;
            // The second word counts as a route number when it reads as one and begins with a
            // digit. Otherwise the whole rest of the line is the name and the route goes after the
            // last one.
            if (!ReadInt(FieldAt(words, 1), number) ||
                !std::isdigit(static_cast<unsigned char>(FieldAt(words, 1)[0]))) {
                name = qorUtil::Trimmed(Columns(line, 1));
                number = static_cast<int>(data.routes.size());
                fromZero = true;
            } else {
                name = qorUtil::Trimmed(Columns(line, 5));
                if (number == 0) fromZero = true;
            }
            // Numbers normally start at 1, so "R  01" is index 0. After a route 0 or an unnumbered
            // route the number is the index itself.
            const long index = fromZero ? number : number - 1;
            // Bounds the resize below. A record outside the range is skipped and route keeps its
            // former value.
            if (index < 0 || index > 100000) break;
            // Numbers may leave gaps, which become empty routes; a number seen before leads back
            // to the same route.
            if (static_cast<long>(data.routes.size()) <= index)
                data.routes.resize(static_cast<std::size_t>(index) + 1);
            data.routes[static_cast<std::size_t>(index)].name =
                name.empty() ? "ROUTE_" + std::to_string(index + 1) : name;
            route = index;
            break;
        }
        case 'W': {
            // w lives across records, so these two are reset here lest the previous waypoint's
            // values remain.
            w.symbol = NoSymbol;
            w.position.date = 0.0;
            if (!gpsu) {
                // The usual columns, used when no header says otherwise. With IDNT at column 3 and
                // LATITUDE at 10 the width is 10 - 3 - 1 = 6, and the position is read from column
                // 10.
                long start = 3, width = 6;
                if (!header.empty()) {
                    const long idnt = UpperFind(header, "IDNT");
                    const long latitude = UpperFind(header, "LATITUDE");
                    if (idnt >= 0) start = idnt;
                    if (latitude >= 0) width = latitude - start - 1;
                }
                // A header with LATITUDE at or before IDNT would give a negative width.
                if (width < 0) width = 0;
                w.name = qorUtil::Trimmed(Columns(line, static_cast<std::size_t>(start), width));
                ParsePcx5Position(system, Columns(line, static_cast<std::size_t>(start + width + 1)), datum,
                                  false, w.position);
                // Without a DESCRIPTION word in the header the column depends on the coordinate
                // system; 60 is also where WriteWaypoints puts it.
                long description = system == "UTM" ? 57 : 60;
                if (!header.empty() && UpperFind(header, "DESCRIPTION") >= 0)
                    description = UpperFind(header, "DESCRIPTION");
                w.comment = qorUtil::Trimmed(Columns(line, static_cast<std::size_t>(description), 40));
                if (SameNoCase(w.comment, "gpstrack")) w.comment.clear();
                // The description takes 40 columns and a blank, so the words after it are the
                // proximity and then the symbol.
                const std::vector<std::string> rest =
                    SplitWords(Columns(line, static_cast<std::size_t>(description + 41)));
                int symbol = 0;
                if (ReadInt(FieldAt(rest, 1), symbol)) w.symbol = static_cast<std::uint16_t>(symbol);
            } else {
                const long width = HeaderColumnWidth(header, "ID");
                w.name = qorUtil::Trimmed(Columns(line, 2, width));
                ParsePcx5Position(system, Columns(line, static_cast<std::size_t>(2 + width + 1)), datum, true,
                                  w.position);
                // Here the symbol column follows from the coordinate system, while its width comes
                // from the header.
                const long symbolAt = system == "DEG" ? 36 : system == "RD" ? 27 : 32;
                const long symbolWidth = HeaderColumnWidth(header, "Symbol");
                const int code = SymbolNameToCode(
                    qorUtil::Trimmed(Columns(line, static_cast<std::size_t>(symbolAt), symbolWidth)));
                if (code >= 0) w.symbol = static_cast<std::uint16_t>(code);
                // With DEG and a symbol column 10 wide, the altitude starts at 36 + 10 + 6 = 52,
                // takes 9 columns, and the comment runs from 61 to the end of the line.
                const std::size_t altAt = static_cast<std::size_t>(symbolAt + symbolWidth + 6);
                float alt = 0;
                if (ReadFloat(Columns(line, altAt, 9), alt)) w.position.alt = alt;
                w.comment = qorUtil::Trimmed(Columns(line, altAt + 9));
            }
            data.AddReadWaypoint(w, route, waypointIndex);
            break;
        }
        default:
            break;
        }
    }
    return true;
}

namespace {

// The text into out; flush, when given, takes each megabyte ready (and may empty out).
void BuildPCX5(std::string& out, TGPSFile& data, const std::function<void(std::string&)>& flush) {
    // Names are cut to six columns on writing, so they have to differ within six before any is
    // written. This changes the caller's data.
    data.MakeWaypointNamesUnique(6);
    // These lines must agree with what follows: the second word PCX5 is what IsPCX5File looks for,
    // and the datum and DEG system match the WGS 84 degrees of WritePosition.
    out += "\nH  SOFTWARE NAME & VERSION\nI  PCX5 2.09\n\n"
           "H  R DATUM                IDX DA             DF             DX             DY             DZ\n"
           "M  G WGS 84               121 +0.000000e+000 +0.000000e+000 +0.000000e+000 +0.000000e+000 "
           "+0.000000e+000\n\nH  COORDINATE SYSTEM\nU  LAT LON DEG\n";
    for (const TGPSTrack& track : data.tracks) {
        out += "\n";
        for (std::size_t i = 0; i < track.points.size(); ++i) {
            // A segment break is written as a new header, and LoadPCX5 starts a new track at each
            // header, so a track of two segments reads back as two tracks.
            if (i == 0 || track.points[i].newSegment)
                out += "H  LATITUDE    LONGITUDE    DATE      TIME     ALT    ;track\n";
            out += "T  ";
            WritePosition(out, track.points[i]);
            out += "\n";
            if (flush && out.size() >= TGpsFileOut::kPiece) flush(out);
        }
    }
    out += "\n";
    WriteWaypoints(out, data.waypoints);
    for (std::size_t r = 0; r < data.routes.size(); ++r) {
        // Routes are numbered from 1, which LoadPCX5 turns back into the same index.
        out += qorUtil::FormatC("\nR  %02d  %s\n\n", static_cast<int>(r + 1),
                                platform::OneLineField(data.routes[r].name).c_str());
        WriteWaypoints(out, data.routes[r].waypoints);
    }
}

// About the size of the text: a track line takes 53 bytes.
std::size_t Pcx5SizeEstimate(const TGPSFile& data) {
    std::size_t points = 0;
    for (const TGPSTrack& track : data.tracks)
        points += track.points.size();
    // The 11 bytes to spare per point help to cover track headers. Waypoints and routes are not
    // counted; the string grows for them if need be.
    return 512 + points * 64;
}

} // namespace

std::string PCX5Text(TGPSFile& data) {
    std::string out;
    out.reserve(Pcx5SizeEstimate(data));
    BuildPCX5(out, data, nullptr);
    return out;
}

// Writes in pieces so that a long track need not be held in memory as text; Finish gets what is
// left after the last flush. The reserve goes past one piece because a flush comes after the line
// that crosses the limit.
platform::TOutcome SavePCX5(TGPSFile& data, const std::string& fileName, platform::TNameOrigin origin) {
    TGpsFileOut file(fileName, TGpsFileOut::Text, origin);
    std::string out;
    out.reserve(std::min(Pcx5SizeEstimate(data), TGpsFileOut::kPiece + 4096));
    BuildPCX5(out, data, [&file](std::string& ready) { file.Flush(ready); });
    return file.Finish(out);
}
