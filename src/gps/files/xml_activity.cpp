// XML activity files: TrainingCenterDatabase laps read into tracks, and the
// steps of a RANDONNEE hiking route read into one route.
#include "foundation/c_format.h"
#include "foundation/date_text.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_paths.h"
#include "foundation/util_text.h"
#include "geodesy/datums.h"
#include "gps/files/gps_dates.h"
#include "gps/files/gps_readers.h"
#include "gps/files/gps_text_fields.h"
#include "gps/files/gps_xml.h"

#include <QString>

namespace {

// The size is tested first, so a text of fewer than two lines answers false without an index past
// its end. Only the second line is looked at for the root: a document whose root stands on the
// same line as the declaration, or after a comment line, is not recognised.
bool SecondLineBegins(const TLines& lines, const char* root) {
    return lines.size() >= 2 && LineBegins(lines[0], "<?xml") && LineBegins(lines[1], root);
}

// A document cut or broken part-way keeps what came before the fault, with the message.
bool Finished(const TXmlScan& scan, const TGpsReadContext& context) {
    // The message is written only for a failed scan, so a cancelled one returns false without it
    // being set here.
    if (scan.Failed()) context.damage = scan.DamageMessage(context.fileName);
    return !scan.Cancelled() && !scan.Failed();
}

} // namespace

bool IsRandonneeFile(const TLines& lines) {
    return SecondLineBegins(lines, "<RANDONNEE>");
}

// The name is matched without its closing bracket, because attributes such as xmlns may follow it
// on the line.
bool IsTCXFile(const TLines& lines) {
    return SecondLineBegins(lines, "<TrainingCenterDatabase");
}

// Works as a state machine over the start and end tags: a Lap opens a track, the elements of a
// Trackpoint fill one reused point, and the end of the Trackpoint stores it. Tracks are appended,
// so those already in data stay.
bool LoadTCX(TGPSFile& data, const TGpsReadContext& context) {
    TXmlScan scan;
    if (!scan.Open(context.fileName, false, *context.progress)) return false;
    std::string activity;
    // Index of the open lap's track, -1 outside a lap. An index stays right while data.tracks
    // grows, where a pointer might not.
    long track = -1;
    // Latitude and longitude arrive as separate elements, so their texts wait here until the
    // Trackpoint ends and both can be converted together.
    std::string latText, lonText;
    bool latSeen = false, lonSeen = false;
    TSemicircle point{0.0, 0.0, 0.0, UnknownAltitude, false};
    TZoneConverter zone;
    int coursePoints = 0; // track points of courses, which have no lap
    bool inCourse = false;
    while (scan.Next(*context.progress)) {
        if (scan.IsStart()) {
            // Kept apart from the chain below, so that a Trackpoint counted here still reaches the
            // branch that resets the point.
            if (scan.NameIs("Course")) {
                inCourse = true;
            } else if (scan.NameIs("Trackpoint") && inCourse && track < 0) {
                ++coursePoints;
            }
            if (scan.NameIs("Lap")) {
                // An Activity with Sport="Running" gives "Sport-Running", and the lap's start time
                // follows in brackets when the attribute is there.
                std::string name = activity;
                const std::string start = scan.Attribute("StartTime");
                if (!start.empty()) name += " (" + DateAndTimeText(ParseXmlTime(start, zone)) + ")";
                data.tracks.emplace_back().name = name;
                track = static_cast<long>(data.tracks.size()) - 1;
            } else if (scan.NameIs("Activity")) {
                for (const QXmlStreamAttribute& a : scan.Attributes())
                    activity +=
                        a.qualifiedName().toString().toStdString() + "-" + a.value().toString().toStdString();
            } else if (scan.NameIs("Track")) {
                // The mark is cleared only once a point is stored. If the first track point of a
                // Track has no position, the next one that has still begins the segment.
                point.newSegment = true;
                latSeen = lonSeen = false;
            } else if (scan.NameIs("Trackpoint")) {
                // Each track point says its own position and altitude, or has none.
                latSeen = lonSeen = false;
                point.alt = UnknownAltitude;
            } else if (scan.NameIs("AltitudeMeters")) {
                float alt = 0;
                // Parsed into a local first, so an unreadable number leaves the altitude unknown.
                if (ReadFloat(scan.ReadText(), alt)) point.alt = alt;
            } else if (scan.NameIs("Time") && track >= 0) {
                point.date = ParseXmlTime(scan.ReadText(), zone);
            } else if (scan.NameIs("LatitudeDegrees")) {
                // Taken wherever it stands, also outside a track point; the reset at the next
                // Trackpoint start keeps such a value from being joined to that point.
                latText = scan.ReadText();
                latSeen = true;
            } else if (scan.NameIs("LongitudeDegrees")) {
                lonText = scan.ReadText();
                lonSeen = true;
            }
        } else if (scan.IsEnd()) {
            if (scan.NameIs("Lap")) {
                track = -1;
            } else if (scan.NameIs("Course")) {
                inCourse = false;
            } else if (scan.NameIs("Activity")) {
                // The attributes are appended to this text, so without the clearing the next
                // activity's laps would carry this one's name too.
                activity.clear();
            } else if (scan.NameIs("Trackpoint") && track >= 0 && latSeen && lonSeen) {
                // Stored at the end tag because the position, altitude and time may come in any
                // order inside the element. A point with a missing or unreadable coordinate is
                // left out.
                double lat = 0, lon = 0;
                if (ReadDouble(latText, lat) && ReadDouble(lonText, lon)) {
                    LatLonToSemicircle(point, lat, lon, DatumWGS84);
                    data.tracks[static_cast<std::size_t>(track)].points.push_back(point);
                    point.newSegment = false;
                }
            }
        }
    }
    // Set before the scan's result is looked at, so the count of course points is reported even
    // when the document turns out damaged.
    if (coursePoints > 0)
        context.unread = qorUtil::FormatC(LoadStr(strid::GpsFileHoldsCourse).c_str(),
                                          context.fileName.c_str(), coursePoints);
    return Finished(scan, context);
}

bool LoadRandonnee(TGPSFile& data, const TGpsReadContext& context) {
    TXmlScan scan;
    // Opened before the routes are replaced: a file that fails here returns with data untouched.
    if (!scan.Open(context.fileName, false, *context.progress)) return false;
    // The file's route is the only one after the read.
    context.ReplaceRoutes(data);
    long route = -1;
    bool informations = false;
    // Points into the route's waypoint list, which may move when it grows. It is therefore taken
    // anew after each step is added and dropped when the step ends.
    TGPSWayPoint* step = nullptr;
    while (scan.Next(*context.progress)) {
        if (scan.IsStart()) {
            if (scan.NameIs("RANDONNEE")) {
                // The file's name serves as the route's name from the start; a TYPE element may
                // replace it below.
                data.routes.emplace_back().name =
                    qorUtil::WithoutFileExtension(qorUtil::FileNamePart(context.fileName));
                route = static_cast<long>(data.routes.size()) - 1;
                step = nullptr;
            } else if (scan.NameIs("INFORMATIONS")) {
                informations = true;
            } else if (scan.NameIs("ETAPE") && route >= 0) {
                auto& list = data.routes[static_cast<std::size_t>(route)].waypoints;
                // A step without POSITION or ALTITUDE keeps these zeros; the altitude starts at 0
                // here, not at UnknownAltitude as in the TCX reader.
                list.emplace_back().position = TSemicircle{0.0, 0.0, 0.0, 0.0f, false};
                step = &list.back();
            } else if (informations && route >= 0 && scan.NameIs("DESCRIPTION")) {
                // Taken as the route's comment only inside INFORMATIONS; the steps have their own
                // element for descriptions.
                data.routes[static_cast<std::size_t>(route)].comment = scan.ReadText();
            } else if (informations && route >= 0 && scan.NameIs("TYPE")) {
                const std::string text = scan.ReadText();
                // When this is the only route in data, the name taken from the file stays and the
                // TYPE text is dropped.
                if (data.routes.size() > 1) data.routes[static_cast<std::size_t>(route)].name = text;
            } else if (step && scan.NameIs("POSITION")) {
                // The text "45.5,6.25" splits into latitude 45.5 and longitude 6.25. Fields after
                // the second are ignored, and with fewer than two the position is left as it was.
                const std::vector<std::string> parts = SplitFields(scan.ReadText(), ',');
                if (parts.size() >= 2) {
                    double lat = 0, lon = 0;
                    ReadDouble(parts[0], lat);
                    ReadDouble(parts[1], lon);
                    LatLonToSemicircle(step->position, lat, lon, DatumWGS84);
                }
            } else if (step && scan.NameIs("ALTITUDE")) {
                float alt = 0;
                if (ReadFloat(scan.ReadText(), alt)) step->position.alt = alt;
            } else if (step && scan.NameIs("DESCRIPTION_ETAPE")) {
                step->comment = scan.ReadText();
            } else if (step && scan.NameIs("ETAPE_REMARQUABLE")) {
                step->name = scan.ReadText();
            }
        } else if (scan.IsEnd()) {
            // End tags undo what the start tags set, so texts after a closed block are not
            // credited to it.
            if (scan.NameIs("INFORMATIONS"))
                informations = false;
            else if (scan.NameIs("ETAPE"))
                step = nullptr;
            else if (scan.NameIs("RANDONNEE"))
                route = -1, step = nullptr;
        }
    }
    return Finished(scan, context);
}
