// Independent check of the datum shifts and projections against PROJ's
// cs2cs, run at test time over points spread across each grid's area, so the
// expected values cannot drift into agreeing with ourselves.
#include "geodesy/national_grids.h"
#include "geodesy/transverse_mercator.h"
#include "geodesy/utm.h"
#include "peers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <future>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::RunPeer;

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kMillimetre = 0.001;
constexpr double kCentimetre = 0.01;
// The program's shift drops the height the shift produces; PROJ keeps it.
constexpr double kShiftToleranceDeg = 3e-6;

// Serves several kinds of pair: longitude in x and latitude in y, easting and northing, geocentric
// X, Y, Z, and in some tables a minimum and a maximum. The program's functions take latitude
// first, so calls pass y before x.
struct XY {
    double x, y, z = 0.0;
};

// Seventeen significant digits bring back the same double when read, so PROJ starts from the very
// value the program used. to_chars ignores the locale and writes a decimal point; its longest
// result, some two dozen characters, fits the buffer.
std::string Num(double v) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17);
    return std::string(buf, res.ptr);
}

// Splits at white space, so a single PROJ parameter must not contain a space.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

double ParseNumber(std::string word) {
    // A decimal comma is turned into the point that from_chars expects.
    for (char& c : word)
        if (c == ',') c = '.';
    // from_chars leaves v untouched when it finds no number, so the asterisks cs2cs prints for a
    // failed point become NaN. EXPECT_NEAR and EXPECT_LT both fail on NaN, so such a point cannot
    // pass.
    double v = std::numeric_limits<double>::quiet_NaN();
    std::from_chars(word.data(), word.data() + word.size(), v);
    return v;
}

// cs2cs from one CRS to another over "x y" points (longitude first for
// latitude/longitude); NaN where cs2cs reports a failure.
std::vector<XY> Cs2cs(const std::string& from, const std::string& to, const std::vector<XY>& points) {
    // Twelve decimals keep the printed rounding below 1e-12 of a degree or metre, far under the
    // tolerances used here.
    std::vector<std::string> args{"-f", "%.12f"};
    for (const std::string& w : Words(from))
        args.push_back(w);
    args.push_back("+to");
    for (const std::string& w : Words(to))
        args.push_back(w);
    // The points go through one process as lines of input, so output line i belongs to point i.
    std::string input;
    for (const XY& p : points)
        input += Num(p.x) + " " + Num(p.y) + "\n";
    const auto result = RunPeer("cs2cs", args, input);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<XY> out;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        const auto w = Words(line);
        // Lines with fewer than two words carry no point. The third value, a height, counts as
        // zero when absent.
        if (w.size() < 2) continue;
        out.push_back({ParseNumber(w[0]), ParseNumber(w[1]), w.size() > 2 ? ParseNumber(w[2]) : 0.0});
    }
    EXPECT_EQ(out.size(), points.size()) << result.err;
    // Pads a short answer with NaN. Callers index by point number, so the vector needs its full
    // length, and the padded entries then fail their comparisons.
    out.resize(points.size(), XY{NAN, NAN});
    return out;
}

// Points (longitude, latitude) on an n x n lattice over a box, edges included.
std::vector<XY> Lattice(double lonMin, double lonMax, double latMin, double latMax, int n = 6) {
    std::vector<XY> points;
    // Latitude changes slowest: point i * n + j is row i, column j, which locates a point from the
    // number in a failure message. With n = 6 the longitudes from 5.9 to 10.5 step by 4.6 / 5 =
    // 0.92. n must be at least 2, or the step divides by zero.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            points.push_back(
                {lonMin + (lonMax - lonMin) * j / (n - 1), latMin + (latMax - latMin) * i / (n - 1)});
    return points;
}

// Ground distance in metres between two nearby latitude/longitude points
// (180 and -180 degrees are the same meridian).
double GroundMetres(double lat1, double lon1, double lat2, double lon2) {
    // A sphere is enough because the two points nearly coincide: an error of 0.3 % in the radius
    // changes a millimetre by 3 microns.
    const double r = 6371000.0;
    const double dn = (lat1 - lat2) * kDegToRad * r;
    // A difference of 359.9999 degrees becomes -0.0001. The cosine shrinks longitude differences
    // towards the poles, where a degree of longitude spans little ground.
    const double de = std::remainder(lon1 - lon2, 360.0) * kDegToRad * r * std::cos(lat1 * kDegToRad);
    return std::hypot(dn, de);
}

std::string EllipsoidOf(int16_t datum) {
    // Axis and inverse flattening come from the program's own table, so both sides compute on the
    // same ellipsoid and a difference points to the arithmetic.
    const TEllipsoidInfo& e = EllipsoidTable[DatumTable[datum].ellipsoid];
    return "+a=" + Num(e.a) + " +rf=" + Num(e.invF);
}

std::string LatLongOf(int16_t datum) {
    const TDatumInfo& d = DatumTable[datum];
    // Three values are a pure translation in metres, without rotation or scale. +towgs84 means
    // from the datum to WGS 84, the direction in which the table holds dX, dY and dZ.
    return "+proj=latlong " + EllipsoidOf(datum) + " +towgs84=" + std::to_string(d.dX) + "," +
           std::to_string(d.dY) + "," + std::to_string(d.dZ);
}

const std::string kWgs84LatLong = "+proj=latlong +datum=WGS84";

// cct over "lon lat 0 0" points through a pipeline; X, Y, Z of each output line.
std::vector<XY> Cct(const std::string& pipeline, const std::vector<XY>& points) {
    std::vector<std::string> args{"-d", "8"};
    for (const std::string& w : Words(pipeline))
        args.push_back(w);
    // The two zeros on each line are height and time, which follow the angles in cct's input.
    std::string input;
    for (const XY& p : points)
        input += Num(p.x) + " " + Num(p.y) + " 0 0\n";
    const auto result = RunPeer("cct", args, input);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<XY> out;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        const auto w = Words(line);
        if (w.size() < 3) continue;
        out.push_back({ParseNumber(w[0]), ParseNumber(w[1]), ParseNumber(w[2])});
    }
    EXPECT_EQ(out.size(), points.size()) << result.err;
    out.resize(points.size(), XY{NAN, NAN, NAN});
    return out;
}

// Each peer call starts PROJ afresh, which is slow: run a few side by side.
std::vector<std::vector<XY>> RunSideBySide(const std::vector<std::function<std::vector<XY>()>>& calls) {
    constexpr size_t kParallel = 4;
    std::vector<std::vector<XY>> results(calls.size());
    for (size_t first = 0; first < calls.size(); first += kParallel) {
        // Futures are collected in call order, so results[first + k] belongs to calls[first + k]
        // whichever process finishes first. Ten calls run as waves of 4, 4 and 2, and a wave lasts
        // as long as its slowest member. Because get waits here, data that the calls capture by
        // reference must live until this function returns.
        std::vector<std::future<std::vector<XY>>> wave;
        for (size_t k = first; k < std::min(first + kParallel, calls.size()); ++k)
            wave.push_back(std::async(std::launch::async, calls[k]));
        for (size_t k = 0; k < wave.size(); ++k)
            results[first + k] = wave[k].get();
    }
    return results;
}

// Every row of the table, in both directions, against PROJ's geocentric
// translation (cct: the source ellipsoid at height 0, then the 3-parameter
// Helmert step). The program places the translated point where its direction
// from the centre meets the target ellipsoid (the height is dropped), so its
// latitude is the geodetic latitude of that ray on the target surface.
TEST(ProjAgreement, DatumShiftOfEveryRowFollowsProjsTranslation) {
    REQUIRE_PEER("cct");
    // Sixteen points. The longitudes -150, -50, 50 and 150 keep away from the antimeridian, where
    // a plain difference of two longitudes could jump by 360, and the latitudes keep away from the
    // poles.
    const std::vector<XY> points = Lattice(-150.0, 150.0, -60.0, 70.0, 4);
    std::vector<std::string> pipelines;
    for (int16_t datum = 0; datum < DatumCount; ++datum) {
        const TDatumInfo& d = DatumTable[datum];
        // The table's translation leads out of the datum, so going in negates it: a dX of 100
        // becomes +x=-100. The order -1, 1 fixes the layout read below: pipeline 2 * datum goes
        // in, 2 * datum + 1 comes out.
        for (int sign : {-1, 1}) { // -1: WGS 84 into the datum, +1: out of it
            pipelines.push_back("+proj=pipeline +step +proj=cart " +
                                (sign < 0 ? EllipsoidOf(DatumWGS84) : EllipsoidOf(datum)) +
                                " +step +proj=helmert +x=" + std::to_string(sign * d.dX) +
                                " +y=" + std::to_string(sign * d.dY) + " +z=" + std::to_string(sign * d.dZ));
        }
    }
    std::vector<std::function<std::vector<XY>()>> calls;
    // The pipeline text is copied into the call; the points are constant and shared by reference,
    // so the threads can read them together.
    for (const std::string& pipeline : pipelines)
        calls.push_back([pipeline, &points] { return Cct(pipeline, points); });
    const auto results = RunSideBySide(calls);
    const double wgs84F = 1 / 298.257223563;
    for (int16_t datum = 0; datum < DatumCount; ++datum) {
        const TEllipsoidInfo& ell = EllipsoidTable[DatumTable[datum].ellipsoid];
        for (bool toDatum : {true, false}) {
            const auto& xyz = results[datum * 2 + (toDatum ? 0 : 1)];
            // The latitude belongs to the ellipsoid arrived at: the datum's on the way in, that of
            // WGS 84 on the way out.
            const double f = toDatum ? 1 / ell.invF : wgs84F;
            const double e2 = 2 * f - f * f;
            for (size_t i = 0; i < points.size(); ++i) {
                double lat = points[i].y, lon = points[i].x;
                ShiftDatum(toDatum, lat, lon, datum);
                // The longitude is the direction of X and Y about the axis, so neither the
                // ellipsoid nor the dropped height affects it.
                EXPECT_NEAR(lon, std::atan2(xyz[i].y, xyz[i].x) / kDegToRad, 1e-9)
                    << DatumTable[datum].name << (toDatum ? " into" : " out of") << " point " << i;
                const double p = std::hypot(xyz[i].x, xyz[i].y);
                // On the surface tan(latitude) = z / p / (1 - e2), and moving along the ray from
                // the centre leaves z / p as it is. With z = p on WGS 84 the ray stands at 45
                // degrees and the geodetic latitude is about 45.19.
                EXPECT_NEAR(lat, std::atan(xyz[i].z / p / (1 - e2)) / kDegToRad, 1e-9)
                    << DatumTable[datum].name << (toDatum ? " into" : " out of") << " point " << i;
            }
        }
    }
}

// Where a datum is used, the dropped height leaves the program within 3e-6
// degree of PROJ's full shift.
TEST(ProjAgreement, DatumShiftsInTheirAreas) {
    REQUIRE_PEER("cs2cs");
    struct Area {
        int16_t datum;
        // Used as ranges here: x is the lower bound, y the upper.
        XY lon, lat;
    };
    const Area areas[] = {
        {DatumNTF, {-5.0, 8.5}, {42.0, 51.0}},    {DatumCH1903, {5.9, 10.5}, {45.8, 47.8}},
        {DatumOSGB36, {-7.5, 1.7}, {49.9, 60.8}}, {DatumBD72, {2.5, 6.4}, {49.5, 51.5}},
        {DatumRD, {3.2, 7.2}, {50.75, 53.7}},     {28, {-10.0, 30.0}, {36.0, 70.0}},
        {61, {-125.0, -67.0}, {25.0, 49.0}},      {95, {129.0, 146.0}, {30.0, 46.0}},
    };
    // Two entries per area: into the datum at 2 * k, out of it at 2 * k + 1.
    std::vector<std::pair<std::string, std::string>> calls;
    for (const Area& a : areas) {
        calls.push_back({kWgs84LatLong, LatLongOf(a.datum)});
        calls.push_back({LatLongOf(a.datum), kWgs84LatLong});
    }
    for (size_t k = 0; k < std::size(areas); ++k) {
        const Area& a = areas[k];
        const std::vector<XY> points = Lattice(a.lon.x, a.lon.y, a.lat.x, a.lat.y);
        const auto into = Cs2cs(calls[2 * k].first, calls[2 * k].second, points);
        const auto back = Cs2cs(calls[2 * k + 1].first, calls[2 * k + 1].second, points);
        for (size_t i = 0; i < points.size(); ++i) {
            double lat = points[i].y, lon = points[i].x;
            ShiftDatum(true, lat, lon, a.datum);
            // The tolerance of 3e-6 degree is about a third of a metre in latitude.
            EXPECT_NEAR(lat, into[i].y, kShiftToleranceDeg) << DatumTable[a.datum].name << " point " << i;
            EXPECT_NEAR(lon, into[i].x, kShiftToleranceDeg) << DatumTable[a.datum].name << " point " << i;
            // ShiftDatum has overwritten both values, so the point is loaded again; the same
            // numbers are now read as coordinates in the datum.
            lat = points[i].y, lon = points[i].x;
            ShiftDatum(false, lat, lon, a.datum);
            EXPECT_NEAR(lat, back[i].y, kShiftToleranceDeg) << DatumTable[a.datum].name << " point " << i;
            EXPECT_NEAR(lon, back[i].x, kShiftToleranceDeg) << DatumTable[a.datum].name << " point " << i;
        }
    }
}

// The program projects a lattice for each combination of datum, zone and hemisphere, and three
// PROJ runs judge it: the series form, the more exact form, and the inverse applied to the
// program's grid values. 2 datums, 6 zones and 2 hemispheres make 24 combinations and 72 runs.
TEST(ProjAgreement, UtmBothDirections) {
    REQUIRE_PEER("cs2cs");
    struct Zone {
        int16_t datum, zone;
        bool southern;
        std::string latlong, utm;
        std::vector<XY> points, grid;
    };
    std::vector<Zone> zones;
    std::vector<std::function<std::vector<XY>()>> calls;
    for (int16_t datum : {DatumWGS84, int16_t{61}}) { // WGS 84 and Clarke 1866
        for (int16_t zone : {1, 17, 31, 32, 45, 60}) {
            for (bool southern : {false, true}) {
                Zone z{datum,
                       zone,
                       southern,
                       "+proj=latlong " + EllipsoidOf(datum),
                       "+proj=utm +zone=" + std::to_string(zone) + (southern ? " +south " : " ") +
                           EllipsoidOf(datum),
                       {},
                       {}};
                const double cm = GetUTMCentralMeridian(zone);
                // Stopping at 2.999 keeps the last column inside its zone: zone 60 has its central
                // meridian at 177, so the column lies at 179.999 and not on the antimeridian.
                z.points = southern ? Lattice(cm - 3.0, cm + 2.999, -80.0, -0.5, 7)
                                    : Lattice(cm - 3.0, cm + 2.999, 0.0, 84.0, 7);
                for (const XY& p : z.points) {
                    double e, n;
                    // Zone and hemisphere are given rather than derived from the point, so that
                    // PROJ and the program project into the same frame.
                    LatLonToUTMInZone(p.y, p.x, e, n, zone, southern, datum);
                    z.grid.push_back({e, n});
                }
                zones.push_back(z);
            }
        }
    }
    // Runs after zones is complete: the calls hold references to its elements, which a later
    // push_back could move.
    for (const Zone& z : zones) {
        // +approx selects PROJ's truncated series, the kind of formula the program uses, hence the
        // millimetre below. Without it PROJ takes a more exact method, and a centimetre is
        // allowed.
        calls.push_back([&z] { return Cs2cs(z.latlong, z.utm + " +approx", z.points); });
        calls.push_back([&z] { return Cs2cs(z.latlong, z.utm, z.points); });
        calls.push_back([&z] { return Cs2cs(z.utm + " +approx", z.latlong, z.grid); });
    }
    const auto results = RunSideBySide(calls);
    for (size_t k = 0; k < zones.size(); ++k) {
        const Zone& z = zones[k];
        // Three results per zone, in the order in which the calls were pushed.
        const auto& approx = results[3 * k];
        const auto& exact = results[3 * k + 1];
        const auto& inverse = results[3 * k + 2];
        for (size_t i = 0; i < z.points.size(); ++i) {
            EXPECT_NEAR(z.grid[i].x, approx[i].x, kMillimetre) << z.utm << " point " << i;
            EXPECT_NEAR(z.grid[i].y, approx[i].y, kMillimetre) << z.utm << " point " << i;
            EXPECT_NEAR(z.grid[i].x, exact[i].x, kCentimetre) << z.utm << " point " << i;
            EXPECT_NEAR(z.grid[i].y, exact[i].y, kCentimetre) << z.utm << " point " << i;
            double lat, lon;
            // Both inverses start from the same grid values, so an error of the forward projection
            // does not enter the distance.
            UTMToLatLon(z.zone, z.southern, z.grid[i].x, z.grid[i].y, lat, lon, z.datum);
            EXPECT_LT(GroundMetres(lat, lon, inverse[i].y, inverse[i].x), kMillimetre)
                << z.utm << " point " << i;
        }
    }
}

TEST(ProjAgreement, UpsBothDirections) {
    REQUIRE_PEER("cs2cs");
    for (bool southern : {false, true}) {
        // Latitudes stop at 89.9 because a pole has no single longitude; longitudes end at 170, as
        // 180 would repeat the column at -180.
        const std::vector<XY> points =
            southern ? Lattice(-180.0, 170.0, -89.9, -80.5, 6) : Lattice(-180.0, 170.0, 84.5, 89.9, 6);
        const std::string latlong = "+proj=latlong " + EllipsoidOf(DatumWGS84);
        const std::string ups =
            std::string("+proj=ups ") + (southern ? "+south " : "") + EllipsoidOf(DatumWGS84);
        const auto expected = Cs2cs(latlong, ups, points);
        std::vector<XY> grid;
        for (size_t i = 0; i < points.size(); ++i) {
            double x, y;
            // The hemisphere follows from the latitude here, while the inverse has to be told,
            // since both polar grids use the same false origin.
            LatLonToUPS(points[i].y, points[i].x, x, y, DatumWGS84);
            grid.push_back({x, y});
            EXPECT_NEAR(x, expected[i].x, kMillimetre) << ups << " point " << i;
            EXPECT_NEAR(y, expected[i].y, kMillimetre) << ups << " point " << i;
        }
        const auto inverse = Cs2cs(ups, latlong, grid);
        for (size_t i = 0; i < grid.size(); ++i) {
            double lat, lon;
            // Zone 0 selects the polar projection.
            UTMToLatLon(0, southern, grid[i].x, grid[i].y, lat, lon, DatumWGS84);
            EXPECT_LT(GroundMetres(lat, lon, inverse[i].y, inverse[i].x), kMillimetre)
                << ups << " point " << i;
        }
    }
}

// A national grid: WGS 84 points are shifted into the grid's datum by the
// program; the projection of those datum coordinates is compared with PROJ's,
// and PROJ's inverse (shifted back by the program) with the program's inverse.
// The shifts themselves are checked above.
struct TGridCase {
    const char* name;
    int16_t datum;
    // Kept apart from the datum because the French zones pass an axis and eccentricity of their
    // own instead of the table's values.
    std::string ellipsoid; // of the projection
    std::string projection;
    XY lonRange, latRange;
    std::function<void(const TSemicircle&, double&, double&)> forward;
    std::function<void(TSemicircle&, double, double)> inverse;
    double tolerance = kMillimetre;
};

// Takes a lattice of 36 points through both programs. A WGS 84 point is projected by the program
// directly and, as coordinates in the grid's datum, by PROJ; the program's grid values then go
// through both inverses. Forward and inverse errors are thus seen separately and cannot cancel out
// in a round trip.
void CheckGrid(const TGridCase& g) {
    // The messages below give a point number alone; the trace adds the grid's name.
    SCOPED_TRACE(g.name);
    const std::vector<XY> wgs = Lattice(g.lonRange.x, g.lonRange.y, g.latRange.x, g.latRange.y);
    std::vector<XY> inDatum;
    std::vector<TSemicircle> points;
    for (const XY& p : wgs) {
        TSemicircle s;
        LatLonToSemicircle(s, p.y, p.x, DatumWGS84);
        points.push_back(s);
        double lat, lon;
        // PROJ gets the point after the program's own shift, so a difference between the two
        // shifts cannot appear as a projection error.
        SemicircleToLatLon(s, lat, lon, g.datum);
        inDatum.push_back({lon, lat});
    }
    // Both definitions use the same ellipsoid and carry no +towgs84, so cs2cs projects without
    // moving the datum.
    const std::string latlong = "+proj=latlong " + g.ellipsoid;
    const std::string projection = g.projection + " " + g.ellipsoid;
    const auto expected = Cs2cs(latlong, projection, inDatum);
    std::vector<XY> grid;
    for (size_t i = 0; i < points.size(); ++i) {
        double x, y;
        g.forward(points[i], x, y);
        grid.push_back({x, y});
        EXPECT_NEAR(x, expected[i].x, g.tolerance) << "point " << i;
        EXPECT_NEAR(y, expected[i].y, g.tolerance) << "point " << i;
    }
    const auto inverse = Cs2cs(projection, latlong, grid);
    for (size_t i = 0; i < grid.size(); ++i) {
        TSemicircle mine;
        g.inverse(mine, grid[i].x, grid[i].y);
        double lat = inverse[i].y, lon = inverse[i].x;
        // PROJ's answer is still in the grid's datum, whereas the program's inverse ends on WGS
        // 84; the shift brings the two together.
        ShiftDatum(false, lat, lon, g.datum);
        EXPECT_LT(GroundMetres(mine.lat / SemicirclesPerDegree, mine.lon / SemicirclesPerDegree, lat, lon),
                  g.tolerance)
            << "point " << i;
    }
}

// A Lambert projection given as rho = k * t^n (t the conformal quantity)
// written in PROJ's one-standard-parallel form: lat_1 = asin(n), and k_0 and
// y_0 chosen so that PROJ's radius and origin are the same.
std::string LambertOneParallel(double n, double k, double e, double a, double lon0Deg, double x0,
                               double yAtApex) {
    // With one standard parallel the cone constant is n = sin(lat_1). For zone II, 0.7289686274
    // gives about 46.8 degrees.
    const double phi1 = std::asin(n);
    const double es = e * std::sin(phi1);
    // The conformal quantity t at that parallel; m1 below is the parallel's radius divided by a.
    const double t1 = std::tan(std::numbers::pi / 4 - phi1 / 2) / std::pow((1 - es) / (1 + es), e / 2);
    const double m1 = std::cos(phi1) / std::sqrt(1 - es * es);
    // PROJ's radius is a * k_0 * m1 / (n * t1^n) * t^n. Setting the factor before t^n equal to k
    // and solving for k_0 gives this line.
    const double k0 = k * n * std::pow(t1, n) / (a * m1);
    // PROJ's northing is y_0 + rho(lat_0) - rho * cos(theta), the other form yAtApex - rho *
    // cos(theta), so y_0 has to make up for k * t1^n, the radius at lat_0. Zone II: 8199695.768
    // less about 5999696 leaves about 2200000.
    const double y0 = yAtApex - k * std::pow(t1, n);
    return "+proj=lcc +lat_1=" + Num(phi1 / kDegToRad) + " +lat_0=" + Num(phi1 / kDegToRad) +
           " +lon_0=" + Num(lon0Deg) + " +k_0=" + Num(k0) + " +x_0=" + Num(x0) + " +y_0=" + Num(y0);
}

TEST(ProjAgreement, FrenchLambertZones) {
    REQUIRE_PEER("cs2cs");
    struct Zone {
        const char* name;
        int row;
        // n and c are the exponent and factor of rho = c * t^n; xs and ys locate the apex of the
        // cone, and offset adds the zone's millions to the northing.
        double n, c, xs, ys, offset;
        XY lon, lat;
    };
    // The last entry repeats the constants and row of zone II over a wider area, so the same
    // formulas are checked from 42.3 to 51.1 degrees north.
    const Zone zones[] = {
        {"Lambert I",
         0,
         0.7604059656,
         11603796.98,
         600000.0,
         5657616.674,
         1000000.0,
         {-5.0, 8.2},
         {48.1, 51.1}},
        {"Lambert II",
         1,
         0.7289686274,
         11745793.39,
         600000.0,
         6199695.768,
         2000000.0,
         {-4.8, 7.6},
         {45.4, 48.2}},
        {"Lambert III",
         2,
         0.6959127966,
         11947992.52,
         600000.0,
         6791905.085,
         3000000.0,
         {-1.8, 7.7},
         {42.3, 45.5}},
        {"Lambert IV",
         3,
         0.6712679322,
         12136281.99,
         234.358,
         7239161.542,
         4000000.0,
         {8.5, 9.6},
         {41.3, 43.1}},
        {"Lambert II extended",
         1,
         0.7289686274,
         11745793.39,
         600000.0,
         6199695.768,
         2000000.0,
         {-5.2, 8.3},
         {42.3, 51.1}},
    };
    // The zone constants belong to this axis and eccentricity, so PROJ is given the same pair.
    const double e = 0.08248325676, a = 6378249.2;
    for (const Zone& z : zones) {
        // Copied so that the lambdas capture it by value. A fixed row holds the whole lattice to
        // one zone's formulas, where a choice by position could switch zones.
        const int row = z.row;
        // The central meridian 2.33722916666667 is that of Paris, 2°20'14.025" east of Greenwich.
        CheckGrid(
            {z.name, DatumNTF, "+a=" + Num(a) + " +e=" + Num(e),
             LambertOneParallel(z.n, z.c, e, a, 2.33722916666667, z.xs, z.ys + z.offset), z.lon, z.lat,
             [row](const TSemicircle& p, double& x, double& y) { SemicircleToLambertZone(p, x, y, row); },
             [row](TSemicircle& p, double x, double y) {
                 EXPECT_TRUE(LambertZoneToSemicircle(p, x, y, row));
             }});
    }
}

TEST(ProjAgreement, BelgianLambert72) {
    REQUIRE_PEER("cs2cs");
    // e * e = 2f - f * f with a flattening of 1 / 297, which makes e about 0.08199.
    const double a = 6378388.0, e = std::sqrt(2 / 297.0 - 1 / (297.0 * 297.0));
    // f is not a flattening here but the radius factor in units of a: k = a * f is about 11.57
    // million metres. The central meridian passed below is converted from radians and comes to
    // about 4.36749 degrees.
    const double n = 0.771642192814133, f = 1.81329762470176;
    CheckGrid({"Belgian Lambert 72",
               DatumBD72,
               EllipsoidOf(DatumBD72),
               LambertOneParallel(n, a * f, e, a, 0.0762270223702854 / kDegToRad, 150000.013, 5400088.438),
               {2.5, 6.4},
               {49.5, 51.5},
               SemicircleToBL72,
               BL72ToSemicircle});
}

TEST(ProjAgreement, DutchRd) {
    REQUIRE_PEER("cs2cs");
    // sterea maps the ellipsoid to a conformal sphere and projects that stereographically. The
    // scale 0.9999079 holds at the origin, which has the coordinates 155000, 463000.
    CheckGrid({"Dutch RD",
               DatumRD,
               EllipsoidOf(DatumRD),
               "+proj=sterea +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 "
               "+y_0=463000",
               {3.2, 7.2},
               {50.75, 53.7},
               SemicircleToRD,
               RDToSemicircle});
}

TEST(ProjAgreement, SwissGrid) {
    REQUIRE_PEER("cs2cs");
    // somerc is PROJ's Swiss oblique Mercator, which also passes through a sphere; its origin has
    // the coordinates 600000, 200000.
    CheckGrid({"Swiss grid",
               DatumCH1903,
               EllipsoidOf(DatumCH1903),
               "+proj=somerc +lat_0=46.95240556 +lon_0=7.43958333 +k_0=1 +x_0=600000 +y_0=200000",
               {5.9, 10.5},
               {45.8, 47.8},
               SemicircleToSwiss,
               SwissToSemicircle});
}

TEST(ProjAgreement, BritishNationalGrid) {
    REQUIRE_PEER("cs2cs");
    // x_0 and y_0 put the false origin 400 km west and 100 km north of the true origin at 49° N,
    // 2° W.
    const std::string tmerc =
        "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.99960133 +x_0=400000 +y_0=-100000 +approx";
    // The projection (measured from the false origin, square "SV")...
    const auto forward = [](const TSemicircle& p, double& x, double& y) {
        double lat, lon;
        SemicircleToLatLon(p, lat, lon, DatumOSGB36);
        // LatLonToTM measures from the true origin, so the offsets are added afterwards.
        // SemicircleToBNG would not serve here: it rounds to whole metres, far above the tolerance
        // of a millimetre.
        LatLonToTM(lat, lon, 49.0, -2.0, BNGScale, x, y, DatumOSGB36);
        x += 400000.0;
        y -= 100000.0;
    };
    // The corner of SV is the false origin, so full eastings and northings count as coordinates
    // within that square.
    const auto inverse = [](TSemicircle& p, double x, double y) { BNGToSemicircle(p, x, y, "SV"); };
    // ...to the millimetre within 3 degrees of the central meridian, as in a UTM zone...
    CheckGrid({"British National Grid",
               DatumOSGB36,
               EllipsoidOf(DatumOSGB36),
               tmerc,
               {-5.0, 1.0},
               {49.9, 60.8},
               forward,
               inverse});
    // ...and beyond, to the grid's edges, where the truncated series of both
    // programs part (PROJ's keeps an eighth-order term), to 5 cm (the inverse).
    const double kSeriesEdge = 0.05;
    // 8 to 5 degrees west is 6 to 3 degrees from the central meridian at -2.
    CheckGrid({"British National Grid, west",
               DatumOSGB36,
               EllipsoidOf(DatumOSGB36),
               tmerc,
               {-8.0, -5.0},
               {49.9, 60.8},
               forward,
               inverse,
               kSeriesEdge});
    // On the other side, 1.0 to 1.8 degrees east is 3 to 3.8 degrees from it.
    CheckGrid({"British National Grid, east",
               DatumOSGB36,
               EllipsoidOf(DatumOSGB36),
               tmerc,
               {1.0, 1.8},
               {50.7, 53.0},
               forward,
               inverse,
               kSeriesEdge});
    // ...and the square letters and whole metres within the square.
    const std::vector<XY> points = Lattice(-7.5, 1.7, 49.9, 60.8);
    std::vector<XY> inDatum;
    for (const XY& p : points) {
        double lat = p.y, lon = p.x;
        // LatLonToBNG takes coordinates already in OSGB36, and PROJ receives the same shifted
        // pair.
        ShiftDatum(true, lat, lon, DatumOSGB36);
        inDatum.push_back({lon, lat});
    }
    const auto expected =
        Cs2cs("+proj=latlong " + EllipsoidOf(DatumOSGB36), tmerc + " " + EllipsoidOf(DatumOSGB36), inDatum);
    for (size_t i = 0; i < points.size(); ++i) {
        double e, n;
        char letters[3];
        LatLonToBNG(inDatum[i].y, inDatum[i].x, e, n, letters);
        // Rounds to the nearest metre, as the program's output is rounded: 530267.6 becomes
        // 530268. Whole numbers of this size are exact in a double, which permits EXPECT_EQ below.
        const double pe = std::floor(expected[i].x + 0.5), pn = std::floor(expected[i].y + 0.5);
        // The eastern limit is inclusive and the northern one is not: an easting of 1000000 still
        // has a letter pair, a northing of 2500000 has none.
        if (pe < 0 || pe > 1000000 || pn < 0 || pn >= 2500000) {
            EXPECT_STREQ(letters, "--") << "point " << i;
            continue;
        }
        double dx, dy;
        GetBNGSquareOrigin(letters, dx, dy);
        // The square's offsets count from the true origin, and the constants move the sum to the
        // false one. For HP, with offsets 0 and 1300000, the corner comes to 400000, 1200000.
        EXPECT_EQ(e + dx + 400000.0, pe) << "point " << i << " " << letters;
        EXPECT_EQ(n + dy - 100000.0, pn) << "point " << i << " " << letters;
    }
}

} // namespace
