// The layouts of the Magellan and NMEA sentences: building and reading tracks,
// waypoints, route legs and real-time positions.
#include "foundation/c_format.h"
#include "foundation/distance_units.h"
#include "foundation/gps_name.h"
#include "foundation/number_scan.h"
#include "foundation/util_text.h"
#include "geodesy/datums.h"
#include "gps/files/gps_data.h"
#include "gps/mgn_message.h"
#include "gps/nmea_fields.h"
#include "gps/receiver_shared.h"
#include "route/date_now.h"

#include <QString>

#include <cmath>

namespace {

// Characters that would end a field or the sentence are taken out of texts.
std::string FieldText(const std::string& text) {
    // Nothing is put in place of a removed character, so "A,B*1" becomes "AB1". A comma left in
    // would shift the fields after it.
    std::string out;
    for (char c : text)
        if (c != ',' && c != '*' && c != '$' && c != '\r' && c != '\n') out += c;
    return out;
}

// Counts the UTF-16 units of QString, not bytes, so an accented letter that takes two bytes in
// UTF-8 counts once and is not split.
std::string CutCharacters(const std::string& text, int count) {
    return QString::fromStdString(text).left(count).toStdString();
}

// Without the signed cast, 0xFFFF would arrive as 65535 and be written "zz"; as -1 it is written
// "a".
std::string Icon(std::uint16_t symbol) {
    return IconToLetters(static_cast<std::int16_t>(symbol)); // 0xFFFF (none) is -1
}

} // namespace

// Fields 0 to 5 hold position and altitude, 6 the time, 7 "A", 8 nothing and 9 the date, both in
// UTC. GetTrackPoint relies on these indices.
void TMGNMessage::SetTrackPoint(const TSemicircle& point) {
    fields.clear();
    AppendNMEAPosition(static_cast<std::uint16_t>(DatumWGS84), point, 5, fields, false);
    fields.push_back(FormatNMEATime(point));
    fields.push_back("A");
    // This empty field keeps the date at index 9, where ReadNMEAPosition looks for it.
    fields.push_back("");
    fields.push_back(FormatNMEADate(point));
}

bool TMGNMessage::GetTrackPoint(TSemicircle& point) const {
    return ReadNMEAPosition(static_cast<std::uint16_t>(DatumWGS84), point, fields, 0, false, false);
}

// Uses the real-time datum, not fixed WGS 84 as tracks and waypoints do. Leaving the altitude out
// puts the time at index 4 and the status at 5, where GetRTPosition reads them for GPGLL.
void TMGNMessage::SetRTPosition(const TSemicircle& point) {
    name = "GPGLL";
    fields.clear();
    AppendNMEAPosition(NMEADatum(), point, 5, fields, true);
    fields.push_back(FormatNMEATime(point));
    fields.push_back("A");
}

// Asks for no time because field 6 is the name here: a name such as "123456" would otherwise be
// read as a time of day. Name, comment and symbol may be missing; an unreadable position makes the
// call fail before they are touched.
bool TMGNMessage::GetWayPoint(TGPSWayPoint& w) const {
    if (!ReadNMEAPosition(static_cast<std::uint16_t>(DatumWGS84), w.position, fields, 0, false, true))
        return false;
    w.name = fields.size() > 6 ? fields[6] : std::string();
    w.comment = fields.size() > 7 ? fields[7] : std::string();
    w.symbol = fields.size() > 8 ? static_cast<std::uint16_t>(LettersToIcon(fields[8])) : NoSymbol;
    return true;
}

void TMGNMessageWayPointData::SetWayPoint(const TGPSWayPoint& w) {
    fields.clear();
    std::string wpName, comment;
    if (longTexts) {
        // The unit's files are Windows-1252: a character it lacks as its nearest there.
        wpName = qorUtil::NearestCp1252(qorUtil::Trimmed(w.name));
        // The cut comes before FieldText, so a comma among the first 44 characters still uses up a
        // place and the comment sent has 43.
        comment = CutCharacters(qorUtil::NearestCp1252(qorUtil::Trimmed(w.comment)), 44);
    } else {
        wpName = qorUtil::MakeGpsName(w.name, false);
        comment = CutCharacters(qorUtil::MakeGpsName(w.comment, false), 20);
    }
    wpName = FieldText(wpName);
    comment = FieldText(comment);
    AppendNMEAPosition(static_cast<std::uint16_t>(DatumWGS84), w.position, 5, fields, false);
    fields.push_back(wpName);
    // Compared in their final form, after cutting and removal. A comment equal to the name is sent
    // as an empty field, and GetWayPoint reads it back as empty.
    fields.push_back(comment == wpName ? std::string() : comment);
    fields.push_back(Icon(w.symbol));
}

// With 3 messages, route 2 and a route name, the first leg starts 3,1,c,2,ROUTE2 and goes on with
// name and icon of both points. Without the route name, the later fields move down by one.
void TMGNMessageRouteData::SetLeg(int messageNumber, const TGPSWayPoint& first, const TGPSWayPoint& second) {
    fields.clear();
    fields.push_back(std::to_string(messageCount));
    fields.push_back(std::to_string(messageNumber));
    fields.push_back("c");
    fields.push_back(std::to_string(routeNumber));
    if (withRouteName) fields.push_back(qorUtil::FormatC("ROUTE%d", routeNumber));
    // The names as the waypoint sentences of the drive wrote them.
    fields.push_back(FieldText(qorUtil::NearestCp1252(first.name)));
    fields.push_back(Icon(first.symbol));
    fields.push_back(second.name.empty() ? std::string("<<>>")
                                         : FieldText(qorUtil::NearestCp1252(second.name)));
    fields.push_back(Icon(second.symbol));
}

// Starts from the clock's time and no validity, then overwrites what the sentence supplies. A
// sentence of another name therefore leaves an invalid position dated now.
void TMGNMessage::GetRTPosition(TSemicircle& pos, bool& valid, bool& b3D, double& course,
                                double& speed) const {
    valid = false;
    b3D = false;
    pos.date = NowDateTime();
    course = 0.0;
    speed = 0.0;
    bool timeRead = false;
    double time = 0.0;
    double day = 0.0; // the sentence's UTC date; 0 when it has none
    const std::uint16_t datum = NMEADatum();
    const std::size_t n = fields.size();
    if (name == "GPGLL") {
        valid = ReadNMEAPosition(datum, pos, fields, 0, true);
        if (n > 4) {
            time = ParseNMEATime(fields[4]);
            timeRead = true;
        }
        valid = valid && n > 5 && fields[5] == "A";
        GpsTrace("Position got from ID_RT_POSITION. Status is %s. ", n > 5 ? fields[5].c_str() : "");
    } else if (name == "GPGGA") {
        if (n >= 1) {
            time = ParseNMEATime(fields[0]);
            timeRead = true;
        }
        if (n > 1) valid = ReadNMEAPosition(datum, pos, fields, 1, true);
        if (n > 5 && fields[5] == "0") valid = false;
        if (n > 8) {
            // Must follow ReadNMEAPosition, which sets the altitude to unknown. An empty altitude
            // field still sets b3D, so callers have to check the altitude itself too.
            pos.alt = ParseNMEAAltitude(fields, 8);
            b3D = true;
        }
        GpsTrace("Position got from ID_RT_GGA_POSITION. ");
    } else if (name == "GPRMC") {
        if (n >= 1) {
            time = ParseNMEATime(fields[0]);
            timeRead = true;
        }
        if (n > 1 && fields[1] == "A") valid = true;
        // The read stands first in the condition so that the position is stored even when the
        // status is not "A"; swapped, the short circuit would skip it.
        if (n > 2) valid = ReadNMEAPosition(datum, pos, fields, 2, true) && valid;
        double value = 0.0;
        if (n > 6 && ScanDouble(fields[6], value)) speed = KnotsToMetersPerSecond(value);
        value = 0.0;
        if (n > 7 && ScanDouble(fields[7], value)) course = value;
        if (n > 8) day = ParseNMEADate(fields[8]);
        GpsTrace("Position got from ID_RT_RMC_POSITION. Status is %s", n > 1 ? fields[1].c_str() : "");
    }
    // A fix sent just before midnight and read just after it keeps its own day.
    if (timeRead) pos.date = NMEAUtcToLocal(NMEAFixUtc(time, day, NowUtcDateTime()));
    GpsTrace("bValid=%d, b3D=%d\n", valid, b3D);
}
