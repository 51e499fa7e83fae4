#pragma once
// The document and the GPS data: the point conversions both ways, the document
// turned into GPS data (a track, waypoints, releves and the route as GPS routes)
// and GPS data turned into the document (route, balises, releves), with the
// chooser entries of the import and transfer dialogs. The GPS data container
// lives below the route model, so these are free functions of the GPS area.
#include "gps/files/gps_data.h"
#include "platform/progress.h"

#include <string>
#include <vector>

class TBaliseSet;
class TReleve;
class TRoute;
class TScaler;
class TWayPoint;

// The name prefix of the names made for unnamed points that carry a symbol.
inline constexpr const char* kGeneratedNamePrefix = "99Z";
bool HasGeneratedName(const TGPSWayPoint& w);

// ---- Point conversions ----
// Position, date, section start and altitude in metres (missing for an
// interpolated point). False, the position left as it was (the other fields
// set), when the position names no place of the grid.
bool WayPointToSemicircle(const TWayPoint& point, TSemicircle& out, const TScaler& scaler);
// Position, date, section start and altitude (interpolated at 0 when missing);
// name, notes and symbol are left as they were.
void SemicircleToWayPoint(const TSemicircle& in, TWayPoint& point, const TScaler& scaler);
// Name (empty for a generated one), notes, date (also read from a receiver's
// comment date) and symbol of a GPS waypoint.
void GPSWayPointToWayPoint(const TGPSWayPoint& w, TWayPoint& point, int symbolSet);

// ---- The document into GPS data ----
// Replaces the tracks, waypoints and routes by the document's; reads the
// options of the data and advances its NextNumber.
void BuildFromDocument(TGPSFile& gps, TRoute& document);

// ---- GPS data into the document ----
// track: an index below the track count, the count (every track first to
// last), above it (last to first), or -1 (no track). from: the date filter.
// False when Stop was pressed: the document is then left half-filled, so a
// document that must stay as it was is converted into a copy.
bool ImportIntoDocument(const TGPSFile& gps, TRoute& document, int track, bool embed, bool dropOutsideMap,
                        bool cumulate, double minDistance, const double* from,
                        platform::TProgress& progress = platform::NoProgress());
// What ImportIntoDocument brought, and what its filters held back: enough to say,
// when it brought nothing, whether a filter is the cause, without converting again.
struct TImportTally {
    // The route points of the track(s) chosen, the waypoints merged into the route and
    // those kept as balises.
    long brought = 0;
    // Track points dropped off the map whose date the date filter takes.
    long offMap = 0;
    // Track points the date filter drops, on the map or off it.
    long beforeDay = 0;
};
bool ImportIntoDocument(const TGPSFile& gps, TRoute& document, int track, bool embed, bool dropOutsideMap,
                        bool cumulate, double minDistance, const double* from, platform::TProgress& progress,
                        TImportTally& tally);
// The route (an index outside the routes selects none) as the document's route,
// the waypoints it does not use as balises.
void RouteIntoDocument(const TGPSFile& gps, TRoute& document, unsigned route);
// Every GPS route with waypoints as a releve of the document.
void RoutesToReleves(const TGPSFile& gps, TRoute& document);
void WaypointsToBaliseSet(const TGPSFile& gps, TBaliseSet& set, const TScaler& scaler);
// The chooser entries: track names, then the two concatenations; route names.
std::vector<std::string> TrackListEntries(const TGPSFile& gps);
std::vector<std::string> RouteListEntries(const TGPSFile& gps);
