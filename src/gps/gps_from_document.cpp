// The document as GPS data: the route as a track, its named points and the
// visible balises as waypoints, the releves and the route as GPS routes.
#include "calibration/scaler.h"
#include "foundation/altitude.h"
#include "foundation/c_format.h"
#include "foundation/distance_units.h"
#include "foundation/gps_name.h"
#include "gps/document_bridge.h"
#include "route/gps_symbols.h"
#include "route/route.h"
#include "route/route_hit_lookup.h"

#include <atomic>
#include <exception>
#include <map>

namespace {

// One counter for the run: generated names never repeat while the program runs.
std::atomic<int> generatedNameCounter{0};

// What one build shares: a point exported twice (as a waypoint and in a route)
// keeps the one generated name it got first.
struct TBuild {
    TGPSFile& gps;
    TRoute& document;
    // Keyed by the address of the document's own point, so the route points and balises must not
    // move while a build runs.
    std::map<const TWayPoint*, std::string> generatedNames;
    TWaypointIndex waypoints; // of gps.waypoints
};

// Altitude is held in the unit the program is set to, feet or metres. The GPS data take metres.
float MetresOf(const TWayPoint& point) {
    return static_cast<float>(UnitToMeters(point.Altitude, TAltitude::IsFeet() ? duFeet : duMeters));
}

// False (nothing else done) for an unnamed point without symbol or a point that
// cannot be converted. source: the document point the copy stands for.
bool MakeGpsWaypoint(TBuild& build, const TWayPoint& point, const TWayPoint* source, TGPSWayPoint& out) {
    if (point.Name.empty() && !point.HasSymbol()) return false;
    try {
        const TGPSFile& gps = build.gps;
        TGPSWayPoint w;
        if (!point.Name.empty()) {
            w.name = gps.GPSNames ? qorUtil::MakeGpsName(point.Name, true) : point.Name;
            // Only the shortening by MakeGpsName can leave nothing here, since the point's own
            // name was not empty.
            if (w.name.empty()) w.name = "WP";
        } else {
            auto known = build.generatedNames.find(source);
            // Looked up by source and not by the address of point, because RouteToGpsRoutes passes
            // a local copy. The counter moves only when the point is new to the map.
            if (known == build.generatedNames.end())
                known = build.generatedNames
                            .emplace(source,
                                     qorUtil::FormatC("%s%03d", kGeneratedNamePrefix, ++generatedNameCounter))
                            .first;
            w.name = known->second;
        }
        // With GPSNames on, the full name goes into the comment of a point without notes, so what
        // the shortened name lost can still be read there.
        w.comment = !point.Notes.empty() ? point.Notes : gps.GPSNames ? point.Name : std::string();
        if (gps.GPSNames) w.comment = qorUtil::MakeGpsName(w.comment, false);
        w.symbol = point.HasSymbol()
                       ? static_cast<std::uint16_t>(
                             TGPSSymbols(static_cast<std::int8_t>(gps.symbolSet)).CodeToIndex(point.Symbol))
                       : NoSymbol;
        // out is assigned only at the end, so a failed conversion leaves the caller's waypoint as
        // it was.
        if (!WayPointToSemicircle(point, w.position, build.document.Scaler)) return false;
        if (gps.AllAltitudes) w.position.alt = MetresOf(point);
        w.course = 0.0;
        w.speed = 0.0;
        out = std::move(w);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void RouteToTrack(TBuild& build) {
    TGPSTrack& track = build.gps.tracks.emplace_back();
    track.name = build.document.Name;
    for (const TWayPoint& point : build.document.Points) {
        try {
            TSemicircle p;
            if (!WayPointToSemicircle(point, p, build.document.Scaler)) continue;
            // Tied to the first point that converts, not to the first of the route: if point 1 is
            // skipped, point 2 opens the segment.
            if (track.points.empty()) p.newSegment = true;
            if (build.gps.AllAltitudes) p.alt = MetresOf(point);
            track.points.push_back(p);
        } catch (const std::exception&) {
        }
    }
}

// The point is its own source here. RouteToGpsRoutes later passes the same address and so finds
// the same generated name.
void AddPointAsWaypoint(TBuild& build, const TWayPoint& point) {
    TGPSWayPoint w;
    if (MakeGpsWaypoint(build, point, &point, w)) build.waypoints.AddUnique(w, build.gps.waypoints);
}

void BalisesToWaypoints(TBuild& build) {
    for (const TBaliseSet& set : build.document.BaliseSets) {
        if (!set.Visible) continue;
        for (const TWayPoint& balise : set.Points) {
            if (build.gps.OnlyInMap) {
                bool onMap = false;
                try {
                    // A position the scaler cannot judge counts as off the map, because onMap
                    // stays false when this throws.
                    onMap = build.document.Scaler.IsMapAvailable(balise.Pos);
                } catch (const std::exception&) {
                }
                if (!onMap) continue;
            }
            AddPointAsWaypoint(build, balise);
        }
    }
}

void ReleveToGpsRoute(const TReleve& releve, TGpsRoute& route, const TScaler& scaler, int releveIndex) {
    route.waypoints.clear();
    // Local to one releve: a waypoint is compared with those of its own route, not with other
    // releves or gps.waypoints.
    TWaypointIndex index;
    for (std::size_t j = 0; j < releve.Points.size(); ++j) {
        const TWayPoint& point = releve.Points[j];
        try {
            TGPSWayPoint w;
            if (!WayPointToSemicircle(point, w.position, scaler)) continue;
            // Unnamed points are called by releve and place, both from 1: the fifth point of the
            // first releve is "R00105". Skipped points still use up their place.
            w.name = !point.Name.empty()
                         ? point.Name
                         : qorUtil::FormatC("R%03d%02d", releveIndex + 1, static_cast<int>(j) + 1);
            w.comment = point.Notes;
            w.symbol = NoSymbol;
            index.AddUnique(w, route.waypoints);
        } catch (const std::exception&) {
        }
    }
}

void RelevesToRoutes(TBuild& build) {
    // Empties the whole route list, so this has to run before RouteToGpsRoutes adds to it.
    build.gps.routes.clear();
    for (std::size_t i = 0; i < build.document.Releves.size(); ++i) {
        TGpsRoute& route = build.gps.routes.emplace_back();
        route.name = "RELEVE_" + std::to_string(i + 1);
        ReleveToGpsRoute(build.document.Releves[i], route, build.document.Scaler, static_cast<int>(i));
    }
}

// Walks the route once and opens a GPS route at the start, at each section and whenever a piece is
// full. Without SplitRoutes everything goes into one route and the limit is not looked at. A limit
// of 0 or less means none.
void RouteToGpsRoutes(TBuild& build) {
    TGPSFile& gps = build.gps;
    TRoute& doc = build.document;
    // A limit of 1 could never make progress (each new route would only repeat
    // the previous point): it counts as 2.
    const int maxPoints = gps.MaxRoutePoints == 1 ? 2 : gps.MaxRoutePoints;
    const bool sectionNames = gps.SplitRoutes && doc.SectionCount() > 1;
    int section = 0;
    int piece = 1;
    TGpsRoute* current = nullptr;
    // Kept across all sections and pieces, so a place met again in a later route can reuse the
    // waypoint made for it.
    std::vector<TGPSWayPoint> placed;
    TWaypointIndex placedIndex;
    // The named point and the balise under each point, without a scan of the
    // whole route and of every balise per point.
    TRouteHitLookup hits(doc);
    for (auto cursor = doc.Points.begin(); cursor != doc.Points.end(); ++cursor) {
        const bool first = cursor == doc.Points.begin();
        if (first || cursor->SectionStart) piece = 1;
        bool newRoute = first;
        if (!first && gps.SplitRoutes) {
            if (cursor->SectionStart) {
                newRoute = true;
            } else if (current && maxPoints > 0 && static_cast<int>(current->waypoints.size()) >= maxPoints) {
                newRoute = true;
                ++piece;
                --cursor; // the previous point opens the next piece again
            }
        }
        if (newRoute) {
            current = &gps.routes.emplace_back();
            // A further piece of a section opens on a point that is no section start, so the
            // section number stays and only the piece number grows.
            if (cursor->SectionStart) ++section;
            std::string name = doc.Name;
            if (sectionNames) name += qorUtil::FormatC(" sec %d", section);
            if (piece > 1) name += qorUtil::FormatC("-%d", piece);
            current->name = gps.GPSNames ? qorUtil::MakeGpsName(name, true) : name;
        }
        // A copy, since it may be given a number as its name below. source keeps the address in
        // the document for the generated names.
        TWayPoint point = *cursor;
        const TWayPoint* source = &*cursor;
        if (const TWayPoint* named = hits.NearestPoint(cursor->Pos); named && !named->Name.empty()) {
            point = *named;
            source = named;
        }
        // Comes after the named point and so wins over it. A balise is taken even without a name.
        if (const TWayPoint* balise = hits.BaliseNear(cursor->Pos)) {
            point = *balise;
            source = balise;
        }
        const bool last = std::next(cursor) == doc.Points.end();
        const bool beforeSection = !last && std::next(cursor)->SectionStart;
        // The ends of the route and of each section get a number even when NumberAllPoints is off.
        // Ten points without name, symbol or balise then give two waypoints, "001" and "002" if
        // NextNumber was 1; MakeGpsWaypoint refuses the eight between.
        if (point.Name.empty() &&
            (gps.NumberAllPoints || cursor->SectionStart || first || last || beforeSection))
            point.Name = qorUtil::FormatC("%03d", gps.NextNumber++);
        TGPSWayPoint w;
        if (MakeGpsWaypoint(build, point, source, w)) {
            const TGPSWayPoint* earlier = placedIndex.AddUnique(w, placed);
            // When the index hands back an earlier waypoint, the route gets that one, so both
            // places carry the same data.
            current->waypoints.push_back(earlier ? *earlier : w);
        }
    }
}

} // namespace

void BuildFromDocument(TGPSFile& gps, TRoute& document) {
    TBuild build{gps, document, {}, {}};
    // The waypoint index starts empty, so the waypoints it describes must be empty too. The
    // waypoints are then built before the routes, which take over the names generated for them.
    gps.Clear();
    RouteToTrack(build);
    for (const TWayPoint& point : document.Points)
        AddPointAsWaypoint(build, point);
    BalisesToWaypoints(build);
    RelevesToRoutes(build);
    RouteToGpsRoutes(build);
}
