#pragma once
// How Magellan routes are sent: the distinct waypoints of all routes first, then
// each route as legs of two waypoints. The same on the serial link and on a drive.
#include "gps/files/gps_data.h"

#include <vector>

struct TMagellanLeg {
    int routeNumber = 0; // first route number + the route's position, not wrapped at 256
    int legCount = 0;    // legs of this route: waypoints / 2 rounded up
    int legIndex = 0;    // from 1 within the route
    const TGPSWayPoint* first = nullptr;
    const TGPSWayPoint* second = nullptr;
};

// The waypoints of the routes in order, each name (without regard to case) once.
std::vector<TGPSWayPoint> DistinctRouteWaypoints(const std::vector<TGpsRoute>& routes);
// The legs, route after route. A leg's missing second waypoint is the first of
// the next route, or for the last route the first of the first route (its second
// when that one has the name of the leg's first waypoint). Empty when there is no
// route or the first has no waypoint.
std::vector<TMagellanLeg> MagellanLegs(const std::vector<TGpsRoute>& routes, int firstRouteNumber);
