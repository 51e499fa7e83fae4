#pragma once
// The ellipsoidal Transverse Mercator series (under UTM and the British
// National Grid) and the conformal-latitude iteration shared by the polar and
// conic projections. Latitudes and longitudes in degrees of the given datum,
// x and y in metres without false easting or northing.
#include <cstdint>

// Metres from the equator along the meridian; latitude in radians.
double MeridianArc(double latRad, double a, double e2);

void LatLonToTM(double lat, double lon, double originLat, double centralMeridian, double k0, double& x,
                double& y, int16_t datum);
// Latitudes and longitudes below 5e-8 degree in absolute value come back as 0.
void TMToLatLon(double x, double y, double originLat, double centralMeridian, double k0, double& lat,
                double& lon, int16_t datum);

// The latitude (radians) whose conformal quantity is t, for eccentricity e;
// at most 20 fixed-point steps, stopping below 1e-8 radian.
void LatitudeFromConformalT(double& latRad, double e, double t);
