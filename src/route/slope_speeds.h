#pragma once
// A speed profile: how fast a traveller moves on a given slope, as points
// (slope in percent, speed in km/h) between which the speed is interpolated.
#include <string>
#include <vector>

class TWayPoint;

class TSlopeSpeeds {
public:
    struct TSSpeed {
        double Slope = 0.0; // percent, positive climbs
        double Speed = 0.0; // km/h
        friend bool operator==(const TSSpeed&, const TSSpeed&) = default;
    };

    // km/h on the slope; 0 without points, the end speeds beyond the end slopes.
    double SpeedAt(double slope) const;
    // The speed on the piece from b to a (a the end point of the segment).
    double SpeedBetween(const TWayPoint& a, const TWayPoint& b) const;
    // Keeps the points in ascending slope order.
    void SortPoints();

    std::vector<TSSpeed> Points;
    bool Modified = false;
    std::string Name;
};
