#pragma once
// GPS data of one track of many points, winding and climbing, one point a
// second from a summer morning, a new segment every 100,000 points: what the
// benchmarks of large GPS files write and read.
#include "gps/files/gps_data.h"
#include "gps/files/gps_dates.h"

#include <cmath>

inline TGPSFile LargeTrack(int points) {
    TGPSFile data;
    TGPSTrack& track = data.AddTrack();
    track.points.reserve(static_cast<std::size_t>(points));
    const double start = EncodeDateTime(2013, 7, 14, 8, 0, 0);
    for (int i = 0; i < points; ++i) {
        TSemicircle p;
        LatLonToSemicircle(p, 45.0 + 1e-5 * i * std::cos(i * 1e-4), 6.0 + 1e-5 * i, DatumWGS84);
        p.alt = static_cast<float>(1000.0 + 500.0 * std::sin(i * 1e-3));
        p.date = start + i / 86400.0;
        p.newSegment = i % 100000 == 0;
        track.points.push_back(p);
    }
    return data;
}
