#pragma once
// The national grids, each bound to its own datum: French Lambert zones I to IV
// and Lambert II extended (NTF), Belgian Lambert 72 (BD72), Dutch RD (RD),
// the Swiss grid (CH-1903) and the British National Grid (OSGB36).
// x is the easting and y the northing, in metres. The ...ToSemicircle
// functions write only the latitude and longitude of the point.
#include "geodesy/semicircle.h"

// French Lambert. Zone row 0..3 (zones I..IV); -1 chooses the zone from the
// position (forward, as does any other row) or from the first digit of the
// northing (inverse).
void SemicircleToLambertZone(const TSemicircle& point, double& x, double& y, int zoneRow);
// False, point untouched, when the row (given or read from the northing)
// names no zone.
bool LambertZoneToSemicircle(TSemicircle& point, double x, double y, int zoneRow);
void SemicircleToLambert(const TSemicircle& point, double& x, double& y);
bool LambertToSemicircle(TSemicircle& point, double x, double y);
void SemicircleToLambertIIExt(const TSemicircle& point, double& x, double& y);
void LambertIIExtToSemicircle(TSemicircle& point, double x, double y);

// Belgian Lambert 72.
void SemicircleToBL72(const TSemicircle& point, double& x, double& y);
void BL72ToSemicircle(TSemicircle& point, double x, double y);

// Dutch RD grid.
void SemicircleToRD(const TSemicircle& point, double& x, double& y);
void RDToSemicircle(TSemicircle& point, double x, double y);

// Swiss grid; latitude and longitude in degrees of CH-1903.
void LatLonToSwiss(double lat, double lon, double& east, double& north);
void SwissToLatLon(double east, double north, double& lat, double& lon);
// Ellipsoid latitude (radians) of the sphere latitude b (radians); the
// Newton steps are bounded.
double SwissLatitudeFromSphere(double b);
void SemicircleToSwiss(const TSemicircle& point, double& east, double& north);
void SwissToSemicircle(TSemicircle& point, double east, double north);

// British National Grid. Square letters are two characters and a NUL; "--"
// means outside the grid (easting and northing 0). Eastings and northings are
// whole metres within the 100 km square.
inline constexpr double BNGScale = 0.99960133;
void LatLonToBNG(double lat, double lon, double& easting, double& northing, char letters[3]);
void BNGToLatLon(double easting, double northing, const char letters[3], double& lat, double& lon);
// South-west corner of the square in the projection frame (before the false
// origin); "--" counts as "SV". Letters in neither table count as "SV" too.
void GetBNGSquareOrigin(const char letters[3], double& dx, double& dy);
void SemicircleToBNG(const TSemicircle& point, double& easting, double& northing, char letters[3]);
void BNGToSemicircle(TSemicircle& point, double easting, double northing, const char letters[3]);
// Easting and northing measured from the reference square's south-west corner.
void SemicircleToBNGInSquare(const TSemicircle& point, double& easting, double& northing,
                             const char reference[3]);
