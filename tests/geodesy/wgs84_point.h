#pragma once
// A GPS point from WGS 84 latitude and longitude in degrees, for the geodesy tests.
#include "geodesy/semicircle.h"

inline TSemicircle Point(double lat, double lon) {
    TSemicircle p;
    LatLonToSemicircle(p, lat, lon, DatumWGS84);
    return p;
}
