#pragma once
// The one container of GPS data: tracks, waypoints and routes, with the options
// that steer the building of GPS data from the document. Plain values, copied
// and kept in vectors. Positions are WGS 84 semicircles (geodesy/semicircle.h);
// an altitude of UnknownAltitude (1e25) is a missing altitude.
#include "geodesy/semicircle.h"
#include "platform/outcome.h"
#include "platform/progress.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

inline constexpr std::uint16_t NoSymbol = 0xFFFF;

struct TGPSTrack {
    std::vector<TSemicircle> points;
    std::string name;
};

struct TGPSWayPoint {
    std::string name;
    TSemicircle position; // its altitude and date are the waypoint's
    std::string comment;
    std::uint16_t symbol = NoSymbol;
    double course = 0.0; // degrees
    double speed = 0.0;  // metres per second
};

struct TGpsRoute {
    std::vector<TGPSWayPoint> waypoints; // copies, independent of the container's list
    std::string name;
    std::string comment;
};

// Known when it is a finite number that differs from 1e25 by 0.0001 or more and
// is below 1,000,000 m.
bool IsAltitudeKnown(float metres);
// Where one of two points at the same place is dropped, the one kept takes the
// other's altitude and time when it has none of its own.
void TakeWhatIsMissing(TSemicircle& kept, const TSemicircle& other);

class TScaler;
class TWaypointIndex;

class TGPSFile {
public:
    std::vector<TGPSTrack> tracks;
    std::vector<TGPSWayPoint> waypoints;
    std::vector<TGpsRoute> routes;
    // The symbol set of this data (1: every code is itself); the route model
    // translates codes with it.
    int symbolSet = 1;

    // Options read by the building of GPS data from the document.
    bool AllAltitudes = false;
    bool GPSNames = false;
    bool OnlyInMap = true;
    std::int32_t MaxRoutePoints = 0;
    bool SplitRoutes = true;
    bool NumberAllPoints = false;
    std::int32_t NextNumber = 1;

    // Reads a GPS file of any format of the table (gps_formats.h), recognised by
    // its first lines or its extension. concatUntitled: untitled track lines
    // continue the track before; scaler: the calibration for map coordinates of
    // tab-separated text; clearFirst: empty the data before anything else, so
    // that a failure leaves them empty. A file that cannot be opened, that no
    // reader recognises, that its reader rejects or that holds no point is a
    // failure with the program's message, and the data stay as they were (empty
    // with clearFirst); a damaged file keeps what was read before its fault.
    platform::TOutcome Load(const std::string& fileName, bool concatUntitled, const TScaler* scaler,
                            bool clearFirst, platform::TProgress& progress = platform::NoProgress());

    // Empties the three lists; symbols and options keep their values.
    void Clear();
    bool IsEmpty() const { return tracks.empty() && waypoints.empty() && routes.empty(); }
    // Appends an empty track "Track%d" / route "Route%d" numbered with the new count.
    TGPSTrack& AddTrack();
    TGpsRoute& AddRoute();
    // Makes the track list exactly count long (new tracks unnamed and empty).
    void ResizeTracks(std::size_t count);

    // The first waypoint of the list within 1e-6 semicircle of w in latitude and
    // longitude (nothing added but what it lacks of w's altitude and time); else
    // appends a copy of w and returns null.
    static TGPSWayPoint* AddWaypointUnique(const TGPSWayPoint& w, std::vector<TGPSWayPoint>& list);
    // A waypoint read from a file: into the waypoints unless one stands at its
    // place (index: the reader's index of the waypoints), and appended to the
    // route at that index when it is not negative.
    void AddReadWaypoint(const TGPSWayPoint& w, long route, TWaypointIndex& index);
    // Cuts names to maxLength (when above 0) and numbers names used by another
    // waypoint more than 1 semicircle away, in the waypoints and then in each route.
    // A waypoint is compared with the waypoints before it, a route waypoint
    // with all the waypoints; names compare without regard to case. Time in
    // proportion to the number of waypoints (waypoint_names.cpp).
    void MakeWaypointNamesUnique(int maxLength);
};

// The name that marks waypoints merged into a route on import; no file holds it.
extern const char* const AddedWaypointMarker;

// TGPSFile::AddWaypointUnique over a list of any length without a scan of the
// whole list per waypoint: the list's waypoints by cells of 1e-6 semicircle.
// Waypoints appended to the list by other means are indexed on the next call.
// Every loop that adds waypoints one by one takes one, so that reading or
// building a list stays in proportion to its length. The cells are ordered, not
// hashed: places a file chooses cannot pile into one bucket.
class TWaypointIndex {
public:
    TGPSWayPoint* AddUnique(const TGPSWayPoint& w, std::vector<TGPSWayPoint>& list);
    // Indexed waypoints compared so far.
    std::size_t Examined() const { return examined_; }

private:
    using TCell = std::pair<std::int64_t, std::int64_t>;
    static bool CellOf(const TSemicircle& p, TCell& cell); // false: near no place
    void Sync(const std::vector<TGPSWayPoint>& list);

    const std::vector<TGPSWayPoint>* list_ = nullptr;
    std::size_t indexed_ = 0;
    std::multimap<TCell, std::size_t> cells_;
    std::set<std::pair<double, double>> places_; // of the indexed waypoints, exactly
    std::size_t examined_ = 0;
};
