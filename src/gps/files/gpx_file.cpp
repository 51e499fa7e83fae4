/*
 * Reads GPX text into a TGPSFile and writes one out as GPX. ReadGpx pulls tags from the scan and
 * hands them to StartElement and EndElement, which share a TGpxState telling which track, route or
 * point is open; that state decides where a name, time or elevation goes. SaveGPX, SaveGPXTo and
 * GPXText meet in BuildGPX, which widens the bounds first, then writes root, metadata, waypoints,
 * routes and tracks through one writer. Attributes are given to the writer before the StartElement
 * they belong to, and a started element needs its EndElement unless CloseAll ends it.
 */
#include "gps/files/gpx_file.h"

#include "foundation/c_format.h"
#include "foundation/number_format.h"
#include "foundation/number_scan.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_paths.h"
#include "foundation/util_text.h"
#include "foundation/xml_writer.h"
#include "gps/files/gps_dates.h"
#include "gps/files/gps_text_out.h"
#include "gps/files/gps_xml.h"
#include "gps/files/gpx_bounds.h"
#include "gps/files/gpx_point_count.h"
#include "gps/files/gpx_values.h"
#include "platform/string_false_alarms.h"
#include "platform/ui_provider.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#ifndef TERVOLEN_VERSION_TEXT
#define TERVOLEN_VERSION_TEXT "0.0.0.0"
#endif

namespace {

constexpr const char* kGpxNamespace = "http://www.topografix.com/GPX/1/1";
constexpr const char* kGpxSchema = "http://www.topografix.com/GPX/1/1/gpx.xsd";

// A bad coordinate does not drop the point: a lat of 95 is stored as 0 and the lon beside it is
// kept.
void ReadLatLon(const TXmlScan& scan, TSemicircle& point) {
    LatLonToSemicircle(point, ReadGPXCoordinate(scan.Attribute("lat"), 90.0),
                       ReadGPXCoordinate(scan.Attribute("lon"), 180.0), DatumWGS84);
}

TGPSWayPoint NewWayPoint(const TXmlScan& scan) {
    TGPSWayPoint w;
    // Unknown altitude and date 0 stand for "not given"; PointStart leaves out ele and time for
    // them, so a missing value stays missing when the data are written again.
    w.position.alt = UnknownAltitude;
    w.position.date = 0.0;
    ReadLatLon(scan, w.position);
    return w;
}

// The GPX reading state: indices rather than pointers, since the lists grow.
struct TGpxState {
    explicit TGpxState(TGPSFile& d) : data(d) {}
    TGPSFile& data;
    // -1 means none is open. The point index counts within the open track, so it is set only while
    // track is set.
    long track = -1, point = -1, route = -1;
    TGPSWayPoint* waypoint = nullptr; // re-taken after every growth of its list
    // Set by a trkseg tag and used up by the next trkpt, so empty segments in a row make one
    // break, not several.
    bool pendingSegment = false;
    TZoneConverter zone;
    TGpxPointCount pointCount;

    TSemicircle* Point() {
        return point >= 0
                   ? &data.tracks[static_cast<std::size_t>(track)].points[static_cast<std::size_t>(point)]
                   : nullptr;
    }
};

// Elements that match no branch are ignored, as are those whose holder is not open, such as a sym
// outside a waypoint.
void StartElement(TXmlScan& scan, TGpxState& s) {
    TGPSFile& data = s.data;
    // The elements of every track point first.
    if (scan.NameIs("trkpt")) {
        // A trkpt outside a trk has no list to go into and is dropped.
        if (s.track < 0) return;
        TSemicircle p;
        p.alt = UnknownAltitude;
        p.date = 0.0;
        ReadLatLon(scan, p);
        // Only the first point after a trkseg tag gets the mark: two segments of three points each
        // mark points 0 and 3.
        p.newSegment = s.pendingSegment;
        s.pendingSegment = false;
        auto& points = data.tracks[static_cast<std::size_t>(s.track)].points;
        points.push_back(p);
        s.point = static_cast<long>(points.size()) - 1;
    } else if (scan.NameIs("time")) {
        TSemicircle* p = s.Point();
        // The time in the file's metadata comes here with neither a point nor a waypoint open and
        // is skipped.
        if (!p && !s.waypoint) return;
        const double date = ParseXmlTime(scan.ReadText(), s.zone);
        if (p) p->date = date;
        if (s.waypoint) s.waypoint->position.date = date;
    } else if (scan.NameIs("ele")) {
        TSemicircle* p = s.Point();
        if (!p && !s.waypoint) return;
        double v = 0.0;
        // An unreadable elevation leaves the altitude unknown, as the point was created.
        if (!ReadGPXElevation(scan.ReadText(), v)) return;
        // Narrowed only after the range check, since converting a double beyond the range of float
        // is undefined. In the test below -0.1144 counts as no elevation, being 0.00002 away,
        // while -0.12 is kept.
        const float alt = static_cast<float>(v);
        // -0.11438 is what some receivers store for "no elevation".
        if (std::fabs(static_cast<double>(alt) + 0.11438) < 0.0001) return;
        if (p) p->alt = alt;
        if (s.waypoint) s.waypoint->position.alt = alt;
    } else if (scan.NameIs("wpt")) {
        data.waypoints.push_back(NewWayPoint(scan));
        s.waypoint = &data.waypoints.back();
    } else if (scan.NameIs("rtept")) {
        if (s.route < 0) return;
        auto& list = data.routes[static_cast<std::size_t>(s.route)].waypoints;
        list.push_back(NewWayPoint(scan));
        s.waypoint = &list.back();
    } else if (scan.NameIs("name")) {
        // The innermost holder gets the name. Inside a trkpt the text is dropped, so a point's
        // name cannot replace that of its track; the names in metadata find nothing open and are
        // dropped too.
        const std::string text = scan.ReadText();
        if (s.waypoint)
            s.waypoint->name = text;
        else if (s.track >= 0 && s.point < 0)
            data.tracks[static_cast<std::size_t>(s.track)].name = text;
        else if (s.route >= 0 && s.point < 0)
            data.routes[static_cast<std::size_t>(s.route)].name = text;
    } else if (scan.NameIs("cmt") || scan.NameIs("desc")) {
        // The first text that is not empty wins: with cmt "A" and then desc "B" the comment is
        // "A", but an empty cmt leaves room for the desc.
        if (!s.waypoint || !s.waypoint->comment.empty()) return;
        s.waypoint->comment = scan.ReadText();
    } else if (scan.NameIs("sym")) {
        if (!s.waypoint) return;
        const int code = SymbolNameToCode(scan.ReadText());
        // An unknown name gives -1, which the cast would turn into 65535; the range test keeps the
        // symbol the waypoint already has.
        if (code >= 0 && code <= 32767) s.waypoint->symbol = static_cast<std::uint16_t>(code);
    } else if (scan.NameIs("trk")) {
        data.tracks.emplace_back();
        // Only a reservation: a count that is too low, because not all of the track is at hand
        // yet, costs regrowth but no points.
        data.tracks.back().points.reserve(s.pointCount.Next(scan.Ahead(), scan.AheadOffset()));
        s.track = static_cast<long>(data.tracks.size()) - 1;
        s.waypoint = nullptr;
        s.point = -1;
    } else if (scan.NameIs("trkseg")) {
        s.pendingSegment = true;
        s.waypoint = nullptr;
        s.point = -1;
    } else if (scan.NameIs("rte")) {
        data.routes.emplace_back();
        // Emptied at once, so that a route without a name element ends up with an empty name.
        data.routes.back().name.clear();
        s.route = static_cast<long>(data.routes.size()) - 1;
        s.waypoint = nullptr;
        s.point = -1;
    }
}

// False at the end tag of gpx.
bool EndElement(const TXmlScan& scan, TGpxState& s) {
    // Closing a holder sends later elements elsewhere: after the end of a wpt, a name can again
    // reach the open track or route.
    if (scan.NameIs("trkpt"))
        s.point = -1;
    else if (scan.NameIs("wpt") || scan.NameIs("rtept"))
        s.waypoint = nullptr;
    else if (scan.NameIs("trk"))
        s.track = -1;
    else if (scan.NameIs("rte"))
        s.route = -1;
    else if (scan.NameIs("gpx"))
        return false;
    return true;
}

// The file's routes are the only ones after the read: the caller empties those held.
void ReadGpx(TGPSFile& data, TXmlScan& scan, platform::TProgress& progress) {
    // Each pass starts with a fresh state, so a second reading inherits no open track, pending
    // segment or point count from the first.
    TGpxState s(data);
    // The loop also ends when the scan stops early; the caller has to ask the scan why.
    while (scan.Next(progress)) {
        if (scan.IsStart())
            StartElement(scan, s);
        else if (scan.IsEnd() && !EndElement(scan, s))
            break;
    }
}

void TextElement(TxmlWriter& xml, const std::string& name, const std::string& text) {
    xml.StartElement(name);
    xml.Text(text);
    xml.EndElement();
}

void WriteLink(TxmlWriter& xml, const std::string& href, const std::string& text, const std::string& type) {
    // Added before the element starts, so the href lands on link and not on the text element
    // inside it.
    xml.AddAttribute("href", href);
    xml.StartElement("link");
    TextElement(xml, "text", text);
    TextElement(xml, "type", type);
    xml.EndElement();
}

// A position that is no number (a far point of a broken calibration) is written
// as 0, as the readers take an unreadable one: no file holds "inf" or "nan".
std::string Degrees(double semicircles) {
    const double degrees = SemicirclesToDegrees(semicircles);
    std::string text;
    // Six decimals are steps of about 0.11 m along a meridian.
    qorUtil::AppendFixed(text, std::isfinite(degrees) ? degrees : 0.0, 6);
    return text;
}

} // namespace

double ReadGPXCoordinate(const std::string& text, double limit) {
    double v = 0.0;
    // A NaN fails the comparison as well and gives 0. With limit 180, "180.5" gives 0 and "-180"
    // is kept.
    return ScanDouble(text, v) && std::fabs(v) <= limit ? v : 0.0;
}

bool ReadGPXElevation(const std::string& text, double& metres) {
    // metres may hold a scanned value even when the result is false, so callers must test the
    // result before using it.
    return ScanDouble(text, metres) && std::fabs(metres) <= std::numeric_limits<float>::max();
}

std::string GPXOwnDescription() {
    return platform::ApplicationTitle() + " GPX data";
}

// The first line that is not blank must begin with the XML declaration. The gpx tag may stand
// anywhere on that same line, or else must begin one of the next 20 lines; a longer comment
// between them makes the answer false.
bool IsGPXFile(const std::vector<std::string>& lines) {
    std::size_t i = 0;
    while (i < lines.size() && qorUtil::Trimmed(lines[i]).empty())
        ++i;
    if (i >= lines.size() || !qorUtil::StartsWith(qorUtil::Trimmed(lines[i]), "<?xml")) return false;
    if (lines[i].find("<gpx") != std::string::npos) return true;
    for (std::size_t k = i + 1; k < lines.size() && k <= i + 20; ++k)
        if (qorUtil::StartsWith(qorUtil::Trimmed(lines[k]), "<gpx")) return true;
    return false;
}

platform::TOutcome LoadGPX(TGPSFile& data, const TGpsReadContext& context) {
    TXmlScan scan;
    if (platform::TOutcome opened = scan.Open(context.fileName, true, *context.progress); !opened)
        return opened;
    // Waypoints and tracks are appended to those already held, so these counts mark where this
    // file's own begin.
    const std::size_t waypoints = data.waypoints.size();
    const std::size_t tracks = data.tracks.size();
    context.ReplaceRoutes(data);
    ReadGpx(data, scan, *context.progress);
    // The first pass was abandoned partway. Its waypoints, tracks and routes are removed before
    // the second pass, or they would stand in the data twice.
    if (scan.GaveUp()) {
        // Read again in full, from the data as they were before.
        data.waypoints.erase(data.waypoints.begin() + static_cast<std::ptrdiff_t>(waypoints),
                             data.waypoints.end());
        data.tracks.erase(data.tracks.begin() + static_cast<std::ptrdiff_t>(tracks), data.tracks.end());
        context.ReplaceRoutes(data);
        scan.Restart();
        ReadGpx(data, scan, *context.progress);
    }
    // Asked before Failed, so a stop by the user is not reported as damage. What was read until
    // then is not taken back here.
    if (scan.Cancelled()) return platform::TOutcome::Cancelled();
    if (scan.Failed()) {
        // The message is left in the context as well as in the outcome.
        context.damage = scan.DamageMessage(context.fileName);
        return platform::TOutcome::Failure(context.damage);
    }
    return {};
}

void LoadGPXText(TGPSFile& data, const std::string& utf8) {
    TXmlScan scan;
    scan.OpenText(utf8);
    // There is no read context here, so the routes are emptied directly; waypoints and tracks are
    // still appended.
    data.routes.clear();
    ReadGpx(data, scan, platform::NoProgress());
}

STRING_FALSE_ALARMS_OFF
void WriteGPXRoot(TxmlWriter& xml) {
    xml.AddAttribute("creator", platform::ApplicationTitle() + " " + TERVOLEN_VERSION_TEXT);
    xml.AddAttribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    xml.AddAttribute("xmlns", kGpxNamespace);
    xml.AddAttribute("version", "1.1");
    // The value is a pair, the namespace and then the place of its schema, separated by a space.
    xml.AddAttribute("xsi:schemaLocation", std::string(kGpxNamespace) + " " + kGpxSchema);
    // Binds the vmr prefix; without it the calibration's vmr elements would have an undeclared
    // prefix.
    xml.AddAttribute("xmlns:vmr", LoadStr(strid::ProductAddress));
    // Left open, since metadata and points go inside it; BuildGPX ends it with CloseAll.
    xml.StartElement("gpx");
}
STRING_FALSE_ALARMS_ON

void WriteGPXMetadata(TxmlWriter& xml, const std::string& writtenFile, const TGpxMetadata& m) {
    // The children keep the order the GPX 1.1 schema demands: name, desc, author, link, time,
    // bounds, extensions. A new one must go in at its place in that sequence.
    xml.StartElement("metadata");
    // "trips/ride.gpx" gives "ride"; without a document file the element is written empty.
    TextElement(xml, "name",
                m.documentFile.empty()
                    ? std::string()
                    : qorUtil::WithoutFileExtension(qorUtil::FileNamePart(m.documentFile)));
    if (m.full) TextElement(xml, "desc", GPXOwnDescription());
    xml.StartElement("author");
    TextElement(xml, "name", "");
    xml.EndElement();
    xml.Comment("LINK TO SOFTWARE INTERNET SITE");
    WriteLink(xml, LoadStr(strid::ProductAddress) + LoadStr(strid::ProductPage), platform::ApplicationTitle(),
              "text/html");
    if (m.full) {
        for (std::size_t i = 0; i < m.baliseSets.size(); ++i) {
            if (i == 0) xml.Comment("EXTERNAL BALISE SET");
            WriteLink(xml, MakeLinkHref(writtenFile, m.baliseSets[i].path), m.baliseSets[i].text,
                      GetMimeType(m.baliseSets[i].path));
        }
    }
    for (std::size_t i = 0; i < m.trips.size(); ++i) {
        if (i == 0) xml.Comment("OTHER ROUTES OVERLAY");
        WriteLink(xml, MakeLinkHref(writtenFile, m.trips[i].path), m.trips[i].text,
                  GetMimeType(m.trips[i].path));
    }
    if (!m.mapPicture.empty()) {
        xml.Comment("MAP FILE");
        WriteLink(xml, MakeLinkHref(writtenFile, m.mapPicture), "map", GetMimeType(m.mapPicture));
    }
    xml.Comment("File creation date/time");
    {
        // The clock is read once, so date and time belong to the same instant even around
        // midnight; it is UTC because the text ends in Z.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        TextElement(xml, "time",
                    qorUtil::FormatC("%04d-%02d-%02dT%02d:%02d:%02dZ", now.date().year(), now.date().month(),
                                     now.date().day(), now.time().hour(), now.time().minute(),
                                     now.time().second()));
    }
    // Without known bounds the element is left out, as the zeros in the fields would claim an
    // extent at 0, 0.
    if (m.haveBounds) {
        xml.AddAttribute("minlat", qorUtil::FormatC("%.6f", m.minLat));
        xml.AddAttribute("minlon", qorUtil::FormatC("%.6f", m.minLon));
        xml.AddAttribute("maxlat", qorUtil::FormatC("%.6f", m.maxLat));
        xml.AddAttribute("maxlon", qorUtil::FormatC("%.6f", m.maxLon));
        xml.StartElement("bounds");
        xml.EndElement();
    }
    // The function is tested too, since calling an empty std::function throws.
    if (m.full && m.extensions) {
        xml.StartElement("extensions");
        m.extensions(xml);
        xml.EndElement();
    }
    xml.EndElement();
}

namespace {

// Leaves the element open so that the caller can add name, cmt and sym, which follow ele and time
// in the schema's order; the caller must end it.
void PointStart(TxmlWriter& xml, const TSemicircle& point, const std::string& element, TZoneConverter& zone) {
    xml.AddAttribute("lat", Degrees(point.lat));
    xml.AddAttribute("lon", Degrees(point.lon));
    xml.StartElement(element);
    if (IsAltitudeKnown(point.alt)) {
        std::string ele;
        qorUtil::AppendFixed(ele, point.alt, 1);
        TextElement(xml, "ele", ele);
    }
    // Date 0 means no time; a date out of range is left out rather than written as a false one.
    if (point.date != 0.0 && IsDateInRange(point.date))
        TextElement(xml, "time", FormatXmlTime(point.date, zone));
}

void WayPoint(TxmlWriter& xml, const TGPSWayPoint& w, const std::string& element, TZoneConverter& zone) {
    PointStart(xml, w.position, element, zone);
    // A name beginning with "99Z" is left out just like an empty one.
    if (!w.name.empty() && !w.name.starts_with("99Z")) TextElement(xml, "name", w.name);
    if (!w.comment.empty()) TextElement(xml, "cmt", w.comment);
    if (w.symbol != NoSymbol) {
        // A code without a row in the symbol table has no name to write, so no sym element
        // appears.
        const std::string name = SymbolCodeToName(w.symbol);
        if (!name.empty()) TextElement(xml, "sym", name);
    }
    xml.EndElement();
}

} // namespace

void WriteGPXPointStart(TxmlWriter& xml, const TSemicircle& point, const std::string& element) {
    TZoneConverter zone;
    PointStart(xml, point, element, zone);
}

void WriteGPXWayPoint(TxmlWriter& xml, const TGPSWayPoint& waypoint, const std::string& element) {
    TZoneConverter zone;
    WayPoint(xml, waypoint, element, zone);
}

namespace {

// The bounds hold every point the file holds, whatever the extent they came with.
TGpxMetadata WithBoundsOf(const TGPSFile& data, TGpxMetadata m, bool tracks, bool routes) {
    // Waypoints count whatever the flags say, because BuildGPX writes them in any case; routes and
    // tracks count only when they are written. m is a copy, so the caller's metadata stay as they
    // were.
    for (const TGPSWayPoint& w : data.waypoints)
        WidenGPXBounds(m, w.position);
    if (routes)
        for (const TGpsRoute& route : data.routes)
            for (const TGPSWayPoint& w : route.waypoints)
                WidenGPXBounds(m, w.position);
    if (tracks)
        for (const TGPSTrack& track : data.tracks)
            for (const TSemicircle& p : track.points)
                WidenGPXBounds(m, p);
    return m;
}

// The GPX text into text; flush, when given, takes each megabyte ready (and may empty text).
void BuildGPX(std::string& text, const TGPSFile& data, const std::string& writtenFile,
              const TGpxMetadata& extent, bool tracks, bool routes,
              const std::function<void(std::string&)>& flush) {
    // Needs its own pass over the points, since the bounds stand in the metadata, ahead of the
    // first point.
    const TGpxMetadata metadata = WithBoundsOf(data, extent, tracks, routes);
    // Called after a whole point element. flush may empty text, and the writer goes on appending
    // to the same string; without flush the text simply grows.
    const auto ready = [&] {
        if (flush && text.size() >= TGpsFileOut::kPiece) flush(text);
    };
    TxmlWriter xml;
    xml.OpenString(text, false);
    TZoneConverter zone;
    WriteGPXRoot(xml);
    WriteGPXMetadata(xml, writtenFile, metadata);
    for (const TGPSWayPoint& w : data.waypoints) {
        WayPoint(xml, w, "wpt", zone);
        ready();
    }
    if (routes)
        for (const TGpsRoute& route : data.routes) {
            xml.StartElement("rte");
            if (!route.name.empty()) TextElement(xml, "name", route.name);
            if (!route.comment.empty()) TextElement(xml, "cmt", route.comment);
            for (const TGPSWayPoint& w : route.waypoints) {
                WayPoint(xml, w, "rtept", zone);
                ready();
            }
            xml.EndElement();
        }
    if (tracks)
        for (const TGPSTrack& track : data.tracks) {
            xml.StartElement("trk");
            if (!track.name.empty()) TextElement(xml, "name", track.name);
            for (std::size_t i = 0; i < track.points.size(); ++i) {
                const TSemicircle& p = track.points[i];
                // The first point opens a segment even without its mark. Five points with marks on
                // 0 and 3 give one trkseg of three points and one of two.
                if (i == 0 || p.newSegment) {
                    if (i != 0) xml.EndElement();
                    xml.StartElement("trkseg");
                }
                PointStart(xml, p, "trkpt", zone);
                xml.EndElement();
                ready();
            }
            // Ends the last trkseg. A track without points opened none, and an extra end here
            // would close trk and the next one gpx.
            if (!track.points.empty()) xml.EndElement();
            xml.EndElement();
        }
    xml.CloseAll();
    xml.Close();
    text += "\n";
}

// About the size of the text: a track point takes about 130 bytes.
std::size_t GpxSizeEstimate(const TGPSFile& data) {
    // Routes and tracks are counted even if they will not be written. The result only sizes a
    // reservation: 1000 points give 162048 bytes.
    std::size_t points = data.waypoints.size();
    for (const TGPSTrack& t : data.tracks)
        points += t.points.size();
    for (const TGpsRoute& r : data.routes)
        points += r.waypoints.size();
    return 2048 + points * 160;
}

} // namespace

std::string GPXText(const TGPSFile& data, const std::string& writtenFile, const TGpxMetadata& metadata,
                    bool tracks, bool routes) {
    std::string text;
    text.reserve(GpxSizeEstimate(data));
    // No flush, so the whole text stays in memory.
    BuildGPX(text, data, writtenFile, metadata, tracks, routes, nullptr);
    return text;
}

platform::TOutcome SaveGPX(const TGPSFile& data, const std::string& fileName, const TGpxMetadata& metadata,
                           platform::TNameOrigin origin, bool tracks, bool routes) {
    return SaveGPXTo(data, fileName, fileName, metadata, origin, tracks, routes);
}

platform::TOutcome SaveGPXTo(const TGPSFile& data, const std::string& fileName, const std::string& writtenTo,
                             const TGpxMetadata& metadata, platform::TNameOrigin origin, bool tracks,
                             bool routes) {
    TGpsFileOut out(writtenTo, TGpsFileOut::Xml, origin);
    std::string text;
    // Flushing keeps the text near one piece, so a large file needs no more than that; the 4096
    // bytes leave room for the element that passes the limit.
    text.reserve(std::min(GpxSizeEstimate(data), TGpsFileOut::kPiece + 4096));
    BuildGPX(text, data, fileName, metadata, tracks, routes,
             [&out](std::string& ready) { out.Flush(ready); });
    // Finish gets what remained after the last flush, and its outcome is that of the save.
    return out.Finish(text);
}
