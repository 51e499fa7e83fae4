// The British National Grid on OSGB36: Transverse Mercator with the scale
// 0.99960133 that stored calibrations rely on, and 100 km square letters.
#include "geodesy/datums.h"
#include "geodesy/national_grids.h"
#include "geodesy/transverse_mercator.h"

#include <cmath>
#include <string_view>

namespace {

constexpr double kOriginLat = 49.0;
constexpr double kCentralMeridian = -2.0;
// Both tables run row by row from the south-west corner, five letters to a row going east, so a
// letter's index is row * 5 + column. Their order must stay as it is: LatLonToBNG indexes them and
// GetBNGSquareOrigin searches them.
constexpr std::string_view k500km = "STUQRNOPLMHJKFGCDEABXYZVW";
constexpr std::string_view k100km = "VWXYZQRSTULMNOPFGHJKABCDE";

void SetLetters(char letters[3], char first, char second) {
    letters[0] = first;
    letters[1] = second;
    letters[2] = '\0';
}

} // namespace

void LatLonToBNG(double lat, double lon, double& easting, double& northing, char letters[3]) {
    // Set before anything can fail, so a point outside the grid returns with "--" and zero
    // coordinates.
    SetLetters(letters, '-', '-');
    double x, y;
    LatLonToTM(lat, lon, kOriginLat, kCentralMeridian, BNGScale, x, y, DatumOSGB36);
    // Moves the projection's x and y to the grid's origin and rounds to whole metres. Rounding
    // comes before the split into squares, so 99999.7 becomes 0 in the next square and not 100000
    // in this one.
    const double e = std::floor(x + 400000.0 + 0.5);
    const double n = std::floor(y - 100000.0 + 0.5);
    // Written as a negated condition so that NaN is refused too, before the casts to int. The
    // limits keep the table indices below 25.
    if (!(e >= 0.0 && e <= 1000000.0 && n >= 0.0 && n < 2500000.0)) {
        easting = northing = 0.0;
        return;
    }
    const int row500 = static_cast<int>(n / 500000.0);
    const int col500 = static_cast<int>(e / 500000.0);
    const int row100 = static_cast<int>(n / 100000.0) % 5;
    const int col100 = static_cast<int>(e / 100000.0) % 5;
    // For e = 530000 and n = 180000 the indices are 0 * 5 + 1 and 1 * 5 + 0, which gives "TQ" with
    // 30000 and 80000 left over.
    SetLetters(letters, k500km[row500 * 5 + col500], k100km[row100 * 5 + col100]);
    easting = std::fmod(e, 100000.0);
    northing = std::fmod(n, 100000.0);
}

void GetBNGSquareOrigin(const char letters[3], double& dx, double& dy) {
    size_t i1 = 0, i2 = 0; // "SV", also for "--" and letters in neither table
    // An empty text ends here, so letters[1] is not read behind its terminator.
    if (letters[0] != '\0') {
        const size_t p1 = k500km.find(letters[0]);
        const size_t p2 = k100km.find(letters[1]);
        if (p1 != std::string_view::npos && p2 != std::string_view::npos && letters[1] != '\0') {
            i1 = p1;
            i2 = p2;
        }
    }
    // The corner of the square in the projection's own coordinates: the last terms undo the shift
    // made in LatLonToBNG. "TQ" gives dx = 500000 - 400000 = 100000 and dy = 100000 + 100000 =
    // 200000.
    dx = static_cast<double>(i1 % 5) * 500000.0 + static_cast<double>(i2 % 5) * 100000.0 - 400000.0;
    dy = static_cast<double>(i1 / 5) * 500000.0 + static_cast<double>(i2 / 5) * 100000.0 + 100000.0;
}

void BNGToLatLon(double easting, double northing, const char letters[3], double& lat, double& lon) {
    double dx, dy;
    GetBNGSquareOrigin(letters, dx, dy);
    TMToLatLon(easting + dx, northing + dy, kOriginLat, kCentralMeridian, BNGScale, lat, lon, DatumOSGB36);
}

void SemicircleToBNG(const TSemicircle& point, double& easting, double& northing, char letters[3]) {
    double lat, lon;
    SemicircleToLatLon(point, lat, lon, DatumOSGB36);
    LatLonToBNG(lat, lon, easting, northing, letters);
}

void BNGToSemicircle(TSemicircle& point, double easting, double northing, const char letters[3]) {
    double lat, lon;
    BNGToLatLon(easting, northing, letters, lat, lon);
    LatLonToSemicircle(point, lat, lon, DatumOSGB36);
}

void SemicircleToBNGInSquare(const TSemicircle& point, double& easting, double& northing,
                             const char reference[3]) {
    char letters[3];
    SemicircleToBNG(point, easting, northing, letters);
    double dx, dy, refDx, refDy;
    GetBNGSquareOrigin(letters, dx, dy);
    GetBNGSquareOrigin(reference, refDx, refDy);
    // Measures the point from the reference square's corner, so the result can be negative or
    // exceed 100000. Easting 30000 in "TQ" seen from "SU" is 30000 + 100000 - 0 = 130000.
    easting += dx - refDx;
    northing += dy - refDy;
}
