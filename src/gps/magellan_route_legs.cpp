/*
 * Prepares routes for sending: one function gathers the waypoints without repeated names, the
 * other pairs each route's waypoints into legs. The legs hold pointers into the routes passed in,
 * so those must outlive the legs and stay unchanged meanwhile.
 */
#include "gps/magellan_route_legs.h"

#include <QString>

namespace {

bool SameName(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

} // namespace

std::vector<TGPSWayPoint> DistinctRouteWaypoints(const std::vector<TGpsRoute>& routes) {
    std::vector<TGPSWayPoint> list;
    for (const TGpsRoute& r : routes)
        for (const TGPSWayPoint& w : r.waypoints) {
            bool known = false;
            for (const TGPSWayPoint& k : list)
                known = known || SameName(k.name, w.name);
            // The first waypoint of a name wins; a later namesake is dropped even if its position
            // differs.
            if (!known) list.push_back(w);
        }
    return list;
}

std::vector<TMagellanLeg> MagellanLegs(const std::vector<TGpsRoute>& routes, int firstRouteNumber) {
    std::vector<TMagellanLeg> legs;
    if (routes.empty() || routes.front().waypoints.empty()) return legs;
    for (std::size_t r = 0; r < routes.size(); ++r) {
        const std::vector<TGPSWayPoint>& w = routes[r].waypoints;
        const std::size_t n = w.size();
        // Five waypoints make three legs: 1-2, 3-4, and 5 with a borrowed end.
        const int count = static_cast<int>((n + 1) / 2);
        for (std::size_t i = 0; i < n; i += 2) {
            TMagellanLeg leg;
            leg.routeNumber = firstRouteNumber + static_cast<int>(r);
            leg.legCount = count;
            leg.legIndex = static_cast<int>(i / 2) + 1;
            leg.first = &w[i];
            if (i + 1 < n) {
                leg.second = &w[i + 1];
            } else if (r + 1 < routes.size()) {
                // A following route without waypoints lends nothing: the leg ends at its first point.
                leg.second = routes[r + 1].waypoints.empty() ? &w[i] : &routes[r + 1].waypoints.front();
            } else {
                const std::vector<TGPSWayPoint>& firstRoute = routes.front().waypoints;
                leg.second = &firstRoute.front();
                // A single route A, B, A ends in a leg from A whose borrowed end would be A again,
                // so B is taken. A one-point route has no such choice and its leg ends on itself.
                if (SameName(leg.second->name, leg.first->name) && n > 1 && firstRoute.size() > 1)
                    leg.second = &firstRoute[1];
            }
            legs.push_back(leg);
        }
    }
    return legs;
}
