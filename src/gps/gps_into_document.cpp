// GPS data into the document: a track (or all of them) or a GPS route as the
// route, waypoints merged into it or kept as balises, GPS routes as releves,
// and the data placed on an uncalibrated map.
#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/geometry.h"
#include "foundation/number_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_text.h"
#include "geodesy/utm.h"
#include "gps/document_bridge.h"
#include "platform/progress.h"
#include "route/point_merge.h"
#include "route/route.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

namespace {

// How close (metres) a waypoint must come to a route point or segment to be merged into the route.
constexpr double kEmbedMetres = 15.0;

// Puts the origin on a whole kilometre north-west of the corner, with 500 to 1500 m to spare on
// each side. An easting of 452300 gives 451300 and then 451000; a northing of 5411700 gives
// 5412700 and then 5413000.
void SetOriginFromCorner(TScaler& scaler, const TSemicircle& corner) {
    double easting = 0.0;
    double northing = 0.0;
    std::int16_t zone = 0;
    bool southern = false;
    SemicircleToUTM(corner, easting, northing, zone, southern, scaler.datum);
    scaler.origin.x = qorUtil::RoundToNearestStep(easting - 1000.0, 1000.0);
    scaler.origin.y = qorUtil::RoundToNearestStep(northing + 1000.0, 1000.0);
    scaler.zone = zone;
    scaler.southern = southern;
}

// The north-west corner of the points and of the data's waypoints, on an
// uncalibrated map only.
void SetOriginFromPoints(const TGPSFile& gps, TScaler& scaler, const std::vector<TSemicircle>& points) {
    if (scaler.IsCalibrated()) return;
    TSemicircle corner;
    // Starts far in the south-east, so that the first real point moves both the latitude up and
    // the longitude down.
    LatLonToSemicircle(corner, -89.0, 179.0, DatumWGS84);
    auto widen = [&corner](const TSemicircle& p) {
        corner.lat = std::max(corner.lat, p.lat);
        corner.lon = std::min(corner.lon, p.lon);
    };
    for (const TSemicircle& p : points)
        widen(p);
    // The waypoints count too, even when only a track is being placed, so that those brought in
    // afterwards also lie south-east of the origin.
    for (const TGPSWayPoint& w : gps.waypoints)
        widen(w.position);
    SetOriginFromCorner(scaler, corner);
}

std::vector<TSemicircle> PositionsOf(const std::vector<TGPSWayPoint>& waypoints) {
    std::vector<TSemicircle> points;
    points.reserve(waypoints.size());
    for (const TGPSWayPoint& w : waypoints)
        points.push_back(w.position);
    return points;
}

// What a conversion put into the document: the route points of the tracks, the
// waypoints merged into the route, and those kept as balises; and the track points
// its filters held back.
struct TImported {
    long points = 0;
    long embedded = 0;
    long balises = 0;
    // Counts only points that passed the date filter, so no point is in both this and beforeDay.
    long offMap = 0;
    // Also counts points without a date, as nothing shows that they belong to the day.
    long beforeDay = 0;
};

// Appends the track to the route; false only when Stop was pressed, and the points added until
// then stay. A null from switches the date filter off.
bool TrackIntoDocument(const TGPSFile& gps, const TGPSTrack& track, TRoute& doc, bool dropOutsideMap,
                       double minDistance, const double* from, platform::TProgressSteps& steps,
                       TImported& imported) {
    if (track.points.empty()) return true;
    // Must come before the first conversion, because map positions are worked out from the
    // scaler's origin.
    SetOriginFromPoints(gps, doc.Scaler, track.points);
    TPos previous;
    bool kept = false; // the first point kept has no previous one, wherever it lies
    for (std::size_t i = 0; i < track.points.size(); ++i) {
        if (!steps.Step()) return false;
        try {
            TWayPoint point;
            SemicircleToWayPoint(track.points[i], point, doc.Scaler);
            if (i == 0) point.SectionStart = true;
            // Measured from the last point kept, not the last one read, so slow movement still
            // adds up. With a minimum of 5, points at 0, 3, 6 and 9 keep 0 and 6. A minimum of 0
            // still drops a point on the very same place.
            if (kept && !(point.Pos.Distance(previous) > minDistance)) {
                // Logs write one fix as several sentences (GPRMC without altitude, GPGGA with
                // it): the point kept for the place takes what only the dropped one knew.
                TakeWhatIsMissing(doc.Points.back(), point);
                continue;
            }
            // A date of 0.0 means none, and such a point is refused whenever a start is given.
            const bool inDay = !from || (point.Date >= *from && point.Date != 0.0);
            if (!inDay) ++imported.beforeDay;
            if (dropOutsideMap && !doc.Scaler.IsMapAvailable(point.Pos)) {
                if (inDay) ++imported.offMap;
                continue;
            }
            if (!inDay) continue;
            point.RecalcScreen(doc.Scaler);
            doc.Points.push_back(point);
            ++imported.points;
            // Only a point that entered the route becomes the reference; one held back by date or
            // map does not hide its neighbours.
            previous = point.Pos;
            kept = true;
        } catch (const std::exception&) {
        }
    }
    if (!doc.Points.empty()) doc.SetCurrent(doc.Points.begin());
    return true;
}

// Map x and y in metres around a position: degrees of a geographic calibration are spread out.
struct TMetricFrame {
    // One degree of latitude is about 111319 m here. A degree of longitude shrinks with the cosine
    // of the latitude: at 60 degrees it is half, about 55660 m. The scale is taken at the given
    // position, so it suits short distances around it and not a whole map.
    explicit TMetricFrame(const TPos& around)
        : geographic(around.IsGeographic()), metresPerDegree(6378137.0 * std::numbers::pi / 180.0),
          lonScale(metresPerDegree * std::cos(around.y * std::numbers::pi / 180.0)) {}
    double X(const TPos& p) const { return geographic ? p.x * lonScale : p.x; }
    double Y(const TPos& p) const { return geographic ? p.y * metresPerDegree : p.y; }
    // Members are initialised in the order of declaration: lonScale is computed from
    // metresPerDegree and has to stay below it.
    bool geographic;
    double metresPerDegree;
    double lonScale;
};

// Each waypoint looks through the whole route: the waypoints hear Stop one by one.
bool EmbedWaypointsInRoute(TRoute& doc, std::vector<TGPSWayPoint>& waypoints, int symbolSet,
                           platform::TProgressSteps& steps, TImported& imported) {
    for (TGPSWayPoint& w : waypoints) {
        if (!steps.Step()) return false;
        try {
            TPos pos;
            pos.SetSemicircle(w.position, doc.Scaler);
            if (TWayPoint* near = doc.NearestPoint(pos, false, false, kEmbedMetres)) {
                // The conversion below overwrites the route point with the waypoint's position.
                // The copy gives back the section start and whatever the waypoint does not know.
                const TWayPoint before = *near;
                SemicircleToWayPoint(w.position, *near, doc.Scaler);
                near->SectionStart = before.SectionStart;
                GPSWayPointToWayPoint(w, *near, symbolSet);
                TakeWhatIsMissing(*near, before);
                near->RecalcScreen(doc.Scaler);
                w.name = AddedWaypointMarker;
                continue;
            }
            // A route of fewer than two points has no segment to lie on; the waypoint stays in the
            // list.
            if (doc.Points.size() < 2) continue;
            // The exact segment start and a tolerance in metres, also on a geographic calibration.
            const TMetricFrame frame(pos);
            // Takes the first segment in route order that is near enough, not the nearest of all.
            for (auto it = std::next(doc.Points.begin()); it != doc.Points.end(); ++it) {
                const TPos& a = std::prev(it)->Pos;
                const TPos& b = it->Pos;
                if (!qorUtil::IsNearSegment(frame.X(a), frame.Y(a), frame.X(b), frame.Y(b), frame.X(pos),
                                            frame.Y(pos), kEmbedMetres))
                    continue;
                // InsertPoint works at the current point, so the end of the segment is made
                // current first. Afterwards Current is the new point, which receives the rest of
                // the waypoint's data.
                doc.SetCurrent(it);
                TWayPoint fresh;
                SemicircleToWayPoint(w.position, fresh, doc.Scaler);
                doc.InsertPoint(fresh.Pos, fresh.Altitude, fresh.Interp, false, w.name);
                GPSWayPointToWayPoint(w, *doc.Current, symbolSet);
                w.name = AddedWaypointMarker;
                // One insertion is enough: going on could put the same waypoint into a second
                // segment, with iterators from before the insertion.
                break;
            }
        } catch (const std::exception&) {
        }
    }
    imported.embedded += static_cast<long>(
        std::erase_if(waypoints, [](const TGPSWayPoint& w) { return w.name == AddedWaypointMarker; }));
    return true;
}

// The number of waypoints the set took.
long AddWaypointsToBaliseSet(TBaliseSet& set, const std::vector<TGPSWayPoint>& waypoints,
                             const TScaler& scaler, int symbolSet) {
    long added = 0;
    for (const TGPSWayPoint& w : waypoints) {
        try {
            TWayPoint point;
            SemicircleToWayPoint(w.position, point, scaler);
            GPSWayPointToWayPoint(w, point, symbolSet);
            point.RecalcScreen(scaler);
            // A waypoint the set refuses is not counted, and neither is one whose conversion
            // throws.
            if (set.AddPoint(point, scaler)) ++added;
        } catch (const std::exception&) {
        }
    }
    return added;
}

long WaypointsIntoDocument(const TGPSFile& gps, TRoute& doc, const std::vector<TGPSWayPoint>& waypoints) {
    // Without a set there is nowhere to put them, and the origin is left alone. Otherwise the
    // first set takes them all.
    if (doc.BaliseSets.empty()) return 0;
    SetOriginFromPoints(gps, doc.Scaler, PositionsOf(waypoints));
    return AddWaypointsToBaliseSet(doc.BaliseSets.front(), waypoints, doc.Scaler, gps.symbolSet);
}

// The number is the index from 0, so an unnamed first track is "log 0".
std::string TrackName(const TGPSTrack& track, std::size_t index) {
    return track.name.empty() ? qorUtil::FormatC("log %d", static_cast<int>(index)) : track.name;
}

// track chooses what becomes the route: below 0 nothing, so only waypoints come in; an index below
// the number of tracks that one; the number itself all tracks in order; anything above it all in
// reverse. TrackListEntries lists its choices in the same order.
bool Import(const TGPSFile& gps, TRoute& document, int track, bool embed, bool dropOutsideMap, bool cumulate,
            double minDistance, const double* from, platform::TProgress& progress, TImported& imported) {
    // A copy, because embedding renames and removes waypoints while gps has to stay as it is.
    std::vector<TGPSWayPoint> waypoints = gps.waypoints;
    if (track >= 0) {
        if (!cumulate) {
            document.Points.clear();
            // Clearing the points leaves the old Current pointing at nothing valid.
            document.Current = document.Points.end();
        }
        const std::size_t count = gps.tracks.size();
        const auto index = static_cast<std::size_t>(track);
        // Has to match the calls of Step: one for each track point read and one for each waypoint
        // to embed. A track of 500 points with 20 waypoints gives 520.
        std::int64_t total = embed ? static_cast<std::int64_t>(waypoints.size()) : 0;
        for (std::size_t i = 0; i < count; ++i)
            if (index >= count || i == index) total += static_cast<std::int64_t>(gps.tracks[i].points.size());
        // Told to the progress every 256 points; Step is false once Stop was pressed.
        platform::TProgressSteps steps(progress, total, 256);
        if (index < count) {
            // An unnamed track leaves the document's name as it was, while joining several tracks
            // always builds a new one.
            if (!gps.tracks[index].name.empty()) document.Name = gps.tracks[index].name;
            if (!TrackIntoDocument(gps, gps.tracks[index], document, dropOutsideMap, minDistance, from, steps,
                                   imported))
                return false;
        } else {
            document.Name.clear();
            for (std::size_t k = 0; k < count; ++k) {
                // With three tracks, 3 reads them as 0, 1, 2, and 4 reads them as 2, 1, 0.
                const std::size_t i = index == count ? k : count - 1 - k;
                if (k > 0) document.Name += " + ";
                document.Name += TrackName(gps.tracks[i], i);
                if (!TrackIntoDocument(gps, gps.tracks[i], document, dropOutsideMap, minDistance, from, steps,
                                       imported))
                    return false;
            }
        }
        if (embed && !EmbedWaypointsInRoute(document, waypoints, gps.symbolSet, steps, imported))
            return false;
    }
    // Follows the embedding, so waypoints already merged into the route do not come in a second
    // time as balises.
    imported.balises = WaypointsIntoDocument(gps, document, waypoints);
    // Lengths, durations and the profile are read from the points' distances.
    document.ComputeDistances();
    return true;
}

} // namespace

bool ImportIntoDocument(const TGPSFile& gps, TRoute& document, int track, bool embed, bool dropOutsideMap,
                        bool cumulate, double minDistance, const double* from,
                        platform::TProgress& progress) {
    TImportTally tally;
    return ImportIntoDocument(gps, document, track, embed, dropOutsideMap, cumulate, minDistance, from,
                              progress, tally);
}

// The tally is filled after a Stop as well, with what had been counted by then. Points merged into
// a near neighbour appear in none of its numbers.
bool ImportIntoDocument(const TGPSFile& gps, TRoute& document, int track, bool embed, bool dropOutsideMap,
                        bool cumulate, double minDistance, const double* from, platform::TProgress& progress,
                        TImportTally& tally) {
    TImported imported;
    const bool whole =
        Import(gps, document, track, embed, dropOutsideMap, cumulate, minDistance, from, progress, imported);
    tally.brought = imported.points + imported.embedded + imported.balises;
    tally.offMap = imported.offMap;
    tally.beforeDay = imported.beforeDay;
    return whole;
}

// Replaces the route and all balise sets. A route index past the end gives no route points, and
// all waypoints become balises.
void RouteIntoDocument(const TGPSFile& gps, TRoute& document, unsigned route) {
    document.Points.clear();
    document.Current = document.Points.end();
    document.BaliseSets.clear();
    // WaypointsIntoDocument fills the first set and does nothing without one, so an empty one must
    // be there.
    document.BaliseSets.emplace_back();
    std::vector<TGPSWayPoint> waypoints = gps.waypoints;
    if (route < gps.routes.size()) {
        const TGpsRoute& r = gps.routes[route];
        if (!r.name.empty()) document.Name = r.name;
        // Taken over even when empty, unlike the name: the old notes do not outlive the old route.
        document.Notes = r.comment;
        SetOriginFromPoints(gps, document.Scaler, PositionsOf(r.waypoints));
        for (std::size_t i = 0; i < r.waypoints.size(); ++i) {
            const TGPSWayPoint& w = r.waypoints[i];
            try {
                TWayPoint point;
                SemicircleToWayPoint(w.position, point, document.Scaler);
                point.SectionStart = i == 0;
                GPSWayPointToWayPoint(w, point, gps.symbolSet);
                point.RecalcScreen(document.Scaler);
                document.Points.push_back(point);
                const QString name = QString::fromStdString(w.name);
                // Waypoints named like a route point, "Home" or "HOME" alike, are already in the
                // route and are marked so as not to return as balises. This comes after the
                // conversion, so a point that throws before it marks nothing.
                for (TGPSWayPoint& other : waypoints)
                    if (QString::fromStdString(other.name).compare(name, Qt::CaseInsensitive) == 0)
                        other.name = AddedWaypointMarker;
            } catch (const std::exception&) {
            }
        }
    }
    std::erase_if(waypoints, [](const TGPSWayPoint& w) { return w.name == AddedWaypointMarker; });
    if (!document.Points.empty()) document.SetCurrent(document.Points.begin());
    WaypointsIntoDocument(gps, document, waypoints);
    // Lengths, durations and the profile are read from the points' distances.
    document.ComputeDistances();
}

// Replaces all releves. The origin is not set here: the points are converted with the scaler as it
// stands.
void RoutesToReleves(const TGPSFile& gps, TRoute& document) {
    document.Releves.clear();
    TReleve releve;
    for (const TGpsRoute& route : gps.routes) {
        // A route without waypoints has no start to give a releve.
        if (route.waypoints.empty()) continue;
        releve.SetComment(route.name);
        releve.Clear();
        for (const TGPSWayPoint& w : route.waypoints) {
            try {
                TWayPoint point;
                SemicircleToWayPoint(w.position, point, document.Scaler);
                point.Name = w.name;
                point.Notes = w.comment;
                releve.AddPoint(point, document.Scaler);
            } catch (const std::exception&) {
            }
        }
        // The date comes from the first waypoint of the route, even if that one could not be
        // converted.
        releve.SetDate(route.waypoints.front().position.date);
        document.AddReleve(releve);
    }
}

// Unlike WaypointsIntoDocument, this leaves the scaler's origin alone and fills the set it is
// given.
void WaypointsToBaliseSet(const TGPSFile& gps, TBaliseSet& set, const TScaler& scaler) {
    AddWaypointsToBaliseSet(set, gps.waypoints, scaler, gps.symbolSet);
}

// The position in this list is the track number Import understands: first the tracks, then, if
// there are at least two, all of them forwards (1 to n) and backwards (n to 1). Changing the order
// here means changing it there.
std::vector<std::string> TrackListEntries(const TGPSFile& gps) {
    std::vector<std::string> entries;
    for (const TGPSTrack& t : gps.tracks)
        entries.push_back(t.name.empty() ? LoadStr(strid::Untitled) : t.name);
    if (gps.tracks.size() > 1) {
        const int n = static_cast<int>(gps.tracks.size());
        entries.push_back(qorUtil::FormatC(LoadStr(strid::ConcatTracks).c_str(), 1, n));
        entries.push_back(qorUtil::FormatC(LoadStr(strid::ConcatTracks).c_str(), n, 1));
    }
    return entries;
}

// One entry per route, unnamed ones included, so that the position in the list is the index
// RouteIntoDocument expects.
std::vector<std::string> RouteListEntries(const TGPSFile& gps) {
    std::vector<std::string> entries;
    for (const TGpsRoute& r : gps.routes)
        entries.push_back(r.name.empty() ? LoadStr(strid::Untitled) : r.name);
    return entries;
}
