/*
 * Stands in for a receiver: transfers copy tracks, routes and waypoints to or from one
 * process-wide store and echo them as status lines, and real-time mode makes positions out of the
 * same store. Sent tracks are appended, whereas sent routes and waypoints replace the earlier
 * ones. ListTracks guards its own echo; ListWaypoints polls for a cancel unguarded, so its callers
 * run it inside Guard. GetRTPosition answers only after StartRTPosition, replaying the first
 * stored track or falling back on RandomWalk.
 */
#include "gps/gps_simulator.h"

#include "calibration/map_position.h"
#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/number_format.h"
#include "foundation/options.h"
#include "geodesy/grid_type.h"
#include "geodesy/utm.h"
#include "gps/files/gps_data.h"
#include "route/date_now.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {
// The replay's points are taken as ten seconds apart until the pace at which
// they are asked for is known.
constexpr double kReplaySeconds = 10.0;
constexpr double kSecondsPerDay = 86400.0;
} // namespace

TGPSSimulator::TStore& TGPSSimulator::Store() {
    static TStore store;
    return store;
}

// Returned by reference so that a caller can install a clock; while it is empty, GetRTPosition
// uses NowDateTime.
std::function<double()>& TGPSSimulator::Clock() {
    static std::function<double()> clock;
    return clock;
}

TGPSSimulator::~TGPSSimulator() {
    // A virtual call made from a destructor resolves to this class's own StopRTPosition.
    if (realTime) StopRTPosition();
}

bool TGPSSimulator::GetProductData(int& productId, std::string& version, std::string& description) {
    Item("");
    productId = 1;
    version = "1.0";
    description = "Vintermoor GPS Simulator";
    return true;
}

// An empty list succeeds before Guard is entered. For a track without points the inner loop is
// skipped, so Percent is not called with a count of zero.
platform::TOutcome TGPSSimulator::ListTracks(const std::vector<TGPSTrack>& tracks) {
    Item("");
    if (tracks.empty()) {
        Item("No track data");
        return {};
    }
    return Guard([&] {
        for (const TGPSTrack& t : tracks) {
            CheckCancel();
            Item(qorUtil::FormatC("Track %s : %d point(s)", t.name.c_str(),
                                  static_cast<int>(t.points.size())));
            Progress(0);
            const int count = static_cast<int>(t.points.size());
            for (int i = 0; i < count; ++i) {
                CheckCancel();
                Progress(qorUtil::Percent(i, count));
                Item(PointText(t.points[static_cast<std::size_t>(i)]));
            }
            Item("Ok.");
            Progress(101);
            Error("");
        }
    });
}

void TGPSSimulator::ListWaypoints(const std::vector<TGPSWayPoint>& waypoints) {
    CheckCancel();
    Progress(0);
    const int count = static_cast<int>(waypoints.size());
    Item(qorUtil::FormatC("%d waypoint(s):", count));
    for (int i = 0; i < count; ++i) {
        Progress(qorUtil::Percent(i, count));
        Item(WayPointText(waypoints[static_cast<std::size_t>(i)]));
    }
    Item("Ok.");
    Progress(101);
    Error("");
}

platform::TOutcome TGPSSimulator::getLog(std::vector<TGPSTrack>& tracks) {
    // The copy is complete before the echo starts, so a cancel during the listing leaves the
    // caller's vector filled.
    tracks = Store().tracks;
    return ListTracks(tracks);
}

platform::TOutcome TGPSSimulator::WriteTrack(const std::vector<TGPSTrack>& tracks) {
    // Appending keeps the earliest track at the front, and that is the one GetRTPosition replays
    // until Reinit empties the store.
    Store().tracks.insert(Store().tracks.end(), tracks.begin(), tracks.end());
    return ListTracks(tracks);
}

void TGPSSimulator::Reinit() {
    Item("");
    Store().tracks.clear();
    Store().routes.clear();
    Store().waypoints.clear();
    Item("data cleared");
}

platform::TOutcome TGPSSimulator::SendRoutes(const std::vector<TGpsRoute>& routes, int firstRouteNumber) {
    Store().routes = routes;
    Item("");
    return Guard([&] {
        int index = 0;
        for (const TGpsRoute& r : Store().routes) {
            // Numbers run on from the caller's first: with 5, three routes are listed as 5, 6 and
            // 7.
            Item(qorUtil::FormatC("Route %d '%s' :", firstRouteNumber + index++, r.name.c_str()));
            ListWaypoints(r.waypoints);
        }
    });
}

platform::TOutcome TGPSSimulator::SendWaypoints(const std::vector<TGPSWayPoint>& waypoints) {
    Store().waypoints = waypoints;
    Item("");
    return Guard([&] { ListWaypoints(Store().waypoints); });
}

platform::TOutcome TGPSSimulator::ReadWaypoints(std::vector<TGPSWayPoint>& waypoints) {
    waypoints = Store().waypoints;
    Item("");
    return Guard([&] { ListWaypoints(waypoints); });
}

void TGPSSimulator::ShowProtocols() {
    Item("Simulator Protocols");
    Item("N/A");
}

void TGPSSimulator::RandomWalk(TSemicircle& position, bool& valid, bool& b3D, double& course, double& speed,
                               double seconds) {
    TStore& s = Store();
    const double east = s.walkDistance;
    const double north = s.walkOffset;
    s.walkDistance += 2 + (std::rand() % 2);
    // Swings between 200 and 800. From the initial 0 the very first step lands near 799.9; when
    // that step opens a run, its zero seconds keep the jump out of the speed.
    s.walkOffset = std::cos(0.01 * s.walkDistance) * 300 + 500;
    s.walkAltitude += std::rand() % 5;
    const TOptions& o = GetOptions();
    UTMToSemicircle(position, 705000 + s.walkDistance, 4823000 + s.walkOffset, o.DefaultZone, o.DefaultSouth,
                    o.DefaultDatum);
    position.alt = static_cast<float>(s.walkAltitude);
    // About one fix in twenty is reported invalid, though the position is filled in all the same.
    valid = std::rand() % 20 != 10;
    b3D = std::rand() % 10 != 5;
    // The first step of a run has no pace yet.
    if (seconds <= 0.0) return;
    const double dE = s.walkDistance - east;
    const double dN = s.walkOffset - north;
    speed = std::hypot(dE, dN) / seconds;
    // East goes first in atan2, which gives degrees clockwise from north. With dE = 3, dN = 4 and
    // 10 seconds, the speed is 0.5 and the course about 36.9.
    course = std::fmod(std::atan2(dE, dN) * 180.0 / std::numbers::pi + 360.0, 360.0);
}

bool TGPSSimulator::GetRTPosition(TSemicircle& position, bool& valid, bool& b3D, double& course,
                                  double& speed) {
    if (!realTime) return false;
    course = 0.0;
    speed = 0.0;
    const double now = Clock() ? Clock()() : NowDateTime();
    // Zero on the first call of a run, because StartRTPosition resets lastAsked_.
    const double seconds = lastAsked_ != 0.0 ? (now - lastAsked_) * kSecondsPerDay : 0.0;
    lastAsked_ = now;
    TStore& s = Store();
    // A first track without points has nothing to replay: the walk stands in.
    if (s.tracks.empty() || s.tracks.front().points.empty()) {
        RandomWalk(position, valid, b3D, course, speed, seconds);
        position.date = now;
        return true;
    }
    const std::vector<TSemicircle>& points = s.tracks.front().points;
    // The index outlives a run and may exceed a track stored since. With three points it goes 0,
    // 1, 2, then 3 wraps to 0.
    const bool wrapped = !(s.replayIndex < static_cast<double>(points.size()));
    if (wrapped) s.replayIndex = 0;
    const std::size_t i = static_cast<std::size_t>(s.replayIndex);
    position = points[i];
    position.date = now;
    // Back at the start of the track: a jump, not a move.
    if (wrapped) position.newSegment = true;
    valid = true;
    b3D = IsAltitudeKnown(points[i].alt);
    // The last point has no successor, so course and speed keep the zeros set above.
    if (i + 1 < points.size()) {
        TScaler scaler;
        scaler.Reset();
        scaler.origin.gridType = GridLatLon;
        TPos here, next;
        here.SetSemicircle(points[i], scaler);
        next.SetSemicircle(points[i + 1], scaler);
        double bearing = 0.0, distance = 0.0;
        here.DistanceAndBearing(next, scaler, bearing, distance);
        course = bearing;
        // The next point comes after as long as this one took to come.
        speed = distance / (seconds > 0.0 ? seconds : kReplaySeconds);
    }
    s.replayIndex += 1;
    return true;
}
