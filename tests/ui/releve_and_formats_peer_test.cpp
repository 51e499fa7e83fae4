// Releve end points checked against PROJ's geod, and positions written in the
// balise panel's coordinate formats checked against PROJ's cs2cs.
#include "calibration_test_support.h"
#include "peers.h"

#include "calibration/grid_conversion.h"
#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/number_format.h"
#include "foundation/options.h"
#include "route/route.h"
#include "ui/coordinate_formats.h"
#include "ui/releve_display_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using testing_support::RunPeer;

namespace {

// Takes latitude before longitude, both in the scaler's own datum, and goes through semicircles to
// get a position in the scaler's coordinates.
TPos GeoPos(const TScaler& scaler, double lat, double lon) {
    TSemicircle point;
    LatLonToSemicircle(point, lat, lon, scaler.datum);
    TPos pos;
    pos.SetSemicircle(point, scaler);
    return pos;
}

// Reads the numbers at the start of each line and stops at the first field that isn't one. A line
// that yields none leaves no row, so the callers must compare the row count with their input
// before pairing by index.
std::vector<std::vector<double>> Rows(const std::string& text) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        // The classic locale keeps the point as decimal sign whatever the global locale is.
        fields.imbue(std::locale::classic());
        std::vector<double> row;
        for (double v; fields >> v;)
            row.push_back(v);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

// A UTM zone 31 calibration on WGS 84 (the default frame).
void MakeUtm(TScaler& s) {
    s.usePlugin = false;
    MakeUtmFrame(s, 500000, 4800000, 1000);
}

} // namespace

// On a map kept in latitude and longitude the program measures on a sphere of
// 6378137 m: geod on that sphere gives the same end points and bearings.
TEST(RelevePeers, EndPointsAgreeWithGeod) {
    REQUIRE_PEER("geod");
    struct Reading {
        double lat, lon, azimuth, distance;
    };
    // The last reading starts at 179.9° and goes 50 km east, about 0.45°, so it crosses the 180°
    // meridian. The first has azimuth 0, where a bearing may come back just below 360.
    const Reading readings[] = {{45.0, 5.0, 0.0, 1500.0},
                                {45.0, 5.0, 37.5, 12000.0},
                                {-33.9, 18.4, 250.0, 800.0},
                                {60.0, -3.0, 300.0, 2e5},
                                {0.5, 179.9, 90.0, 50000.0}};
    std::string input;
    // geod reads latitude, longitude, azimuth and distance, in this order.
    for (const Reading& r : readings)
        input += qorUtil::FormatC("%.10f %.10f %.10f %.6f\n", r.lat, r.lon, r.azimuth, r.distance);
    // Equal axes make the ellipsoid a sphere. Twelve decimals keep the rounding of geod's text far
    // below the 1e-8 allowed further down.
    const auto run = RunPeer("geod", {"+a=6378137", "+b=6378137", "-f", "%.12f", "-F", "%.6f"}, input);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto rows = Rows(run.out);
    ASSERT_EQ(rows.size(), std::size(readings));

    TRoute doc;
    doc.Scaler.origin.gridType = GridLatLon;
    // Positions are then held in degrees, which is why x and y can be compared directly with
    // geod's longitude and latitude.
    doc.Scaler.keepsGeographic = true;
    doc.Scaler.datum = DatumWGS84;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const Reading& r = readings[i];
        doc.NewReleve(GeoPos(doc.Scaler, r.lat, r.lon), r.distance, r.azimuth, "c");
        TReleve& releve = doc.Releves.back();
        // A releve here has just two points, its start and its end, so the last one is the
        // computed end point.
        ASSERT_EQ(releve.GetPointCount(), 2);
        const TPos& end = releve.GetLastPoint()->Pos;
        EXPECT_NEAR(end.y, rows[i][0], 1e-8);
        double dlon = std::fabs(end.x - rows[i][1]);
        // Longitudes on either side of 180° may differ by almost 360 while being the same place,
        // so the shorter way round counts.
        EXPECT_LE(std::min(dlon, 360.0 - dlon), 1e-8);
        double bearing = -1, distance = -1;
        releve.GetAzimuthDistance(bearing, distance, doc.Scaler);
        double diff = std::fabs(bearing - r.azimuth);
        // The same wrap for bearings around north. The 0.05 admits a bearing rounded to tenths of
        // a degree, and the 1e-7 floating-point error at that limit.
        EXPECT_LE(std::min(diff, 360.0 - diff), 0.05 + 1e-7);
        // The tolerance grows with the distance: 0.8 mm for 800 m, 0.2 m for 200 km.
        EXPECT_NEAR(distance, r.distance, 1e-6 * r.distance);
    }
}

TEST(FormatPeers, PositionsInEachFormatAgreeWithCs2cs) {
    REQUIRE_PEER("cs2cs");
    TOptions& options = GetOptions();
    // The options are one shared object, so the changed values are put back at the end for other
    // tests.
    const auto savedDatum = options.DefaultDatum;
    const auto savedDegrees = options.DegreeUnit;
    options.DefaultDatum = DatumWGS84;
    options.DegreeUnit = 1; // decimal degrees
    TScaler doc(TScaler::WithoutPlugin{});
    MakeUtm(doc);
    TCoordinateFormats formats;
    BuildCoordinateFormats(doc, formats);
    // Eastings and northings in metres in zone 31. They are whole numbers, so the UTM text, which
    // has no decimals, loses nothing.
    const double points[][2] = {{500123.0, 4800456.0}, {431000.0, 4650000.0}, {612345.0, 5100999.0}};
    std::string input;
    for (const auto& p : points)
        input += qorUtil::FormatC("%.3f %.3f\n", p[0], p[1]);
    // Both sides of the conversion use WGS 84, so cs2cs only undoes the projection and shifts no
    // datum.
    const auto run = RunPeer(
        "cs2cs",
        {"-f", "%.9f", "+proj=utm", "+zone=31", "+datum=WGS84", "+to", "+proj=latlong", "+datum=WGS84"},
        input);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto rows = Rows(run.out);
    ASSERT_EQ(rows.size(), std::size(points));
    int checked = 0;
    for (const auto& format : formats) {
        SCOPED_TRACE(format->GetGridDescription());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            TPos pos;
            pos.x = points[i][0];
            pos.y = points[i][1];
            std::string x, y;
            FormatPosition(doc, *format, pos, x, y);
            if (format->GridType() == GridUTM) {
                EXPECT_EQ(x, qorUtil::FormatC("%.0f", points[i][0]));
                EXPECT_EQ(y, qorUtil::FormatC("%.0f", points[i][1]));
            } else if (format->GridType() == GridLatLon) {
                // cs2cs writes longitude before latitude, matching x and y. The 2e-6° allowed is
                // about 0.2 m on the ground.
                EXPECT_NEAR(qorUtil::ParseDouble(x), rows[i][0], 2e-6) << x;
                EXPECT_NEAR(qorUtil::ParseDouble(y), rows[i][1], 2e-6) << y;
            } else {
                // The remaining grids have no reference values in this run, so they are passed
                // over and not counted.
                continue;
            }
            ++checked;
            // And the texts read back in the same format give the position to the display precision.
            TPos back;
            ParsePosition(doc, *format, x, y, back);
            // The 0.6 m leaves room for the half metre that a text in whole metres can lose.
            EXPECT_NEAR(back.x, pos.x, 0.6);
            EXPECT_NEAR(back.y, pos.y, 0.6);
        }
    }
    // Two formats times three points. The count keeps the test from passing when no format of
    // either type was offered.
    EXPECT_EQ(checked, 6) << "one UTM and one latitude/longitude format";
    EXPECT_EQ(formats.size(), 8u) << "the document's grid and the seven others";
    options.DefaultDatum = savedDatum;
    options.DegreeUnit = savedDegrees;
}

// Without a calibration there is nothing to convert from, so no other grid is listed.
TEST(FormatPeers, AnUncalibratedDocumentOffersOnlyItsOwnGrid) {
    TScaler doc(TScaler::WithoutPlugin{});
    TCoordinateFormats formats;
    BuildCoordinateFormats(doc, formats);
    EXPECT_EQ(formats.size(), 1u);
}

#include "ui/other_grids_text.h"

TEST(FormatPeers, OtherGridsOfAUtmMapInTheDefaultDatum) {
    TOptions& options = GetOptions();
    const auto savedDatum = options.DefaultDatum;
    // The default datum is made equal to the map's, the case in which the text carries no datum
    // name.
    options.DefaultDatum = DatumWGS84;
    TScaler doc(TScaler::WithoutPlugin{});
    MakeUtm(doc);
    TPos pos;
    pos.x = 500100.0;
    pos.y = 4800200.0;
    const std::string text = OtherGridsText(doc, pos);
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // prefix.
    EXPECT_EQ(text.rfind(" ; ", 0), 0u) << text;
    EXPECT_EQ(text.find("WGS"), std::string::npos) << "no datum name: " << text;
    EXPECT_EQ(text.find("UTM"), std::string::npos) << "the map's own grid is not repeated: " << text;
    EXPECT_NE(text.find("L2E "), std::string::npos) << text;
    // A scaler without calibration gets a message in place of the list of grids.
    TScaler none(TScaler::WithoutPlugin{});
    EXPECT_EQ(OtherGridsText(none, pos), " - Scale has invalid GPS map coordinates");
    options.DefaultDatum = savedDatum;
}

// The releves page lists a releve's points on the document's own calibration,
// whatever the options' default zone, hemisphere and datum; checked against cs2cs.
TEST(RelevePeers, InfoTableUsesTheDocumentsCalibration) {
    REQUIRE_PEER("cs2cs");
    TOptions& options = GetOptions();
    // The whole options object is copied, so one assignment at the end restores it.
    const TOptions saved = options;
    // Zone, hemisphere and datum are all set to differ from the document's, so a result that used
    // one of the defaults would miss cs2cs's figures or the expected description.
    options.DefaultZone = 30;
    options.DefaultSouth = true;
    options.DefaultDatum = 0; // not WGS 84
    // A Lambert document has no UTM zone of its own, and the expected zone follows the longitude
    // of the releve's start: (-3.4 + 180) / 6 = 29.4 falls in zone 30, (7.4 + 180) / 6 = 31.2 in
    // zone 32.
    struct Case {
        TGridType grid;  // of the document
        double lat, lon; // of the releve's start
        bool degrees;
        const char* description; // the end of the grid's description
        const char* proj;        // cs2cs's target for the listed coordinates
    } cases[] = {
        {GridUTM, 45.2, 3.9, false, " z31 WGS 84", "+proj=utm +zone=31 +datum=WGS84"},
        {GridUTM, 45.2, 3.9, true, " WGS 84", "+proj=latlong +datum=WGS84"},
        {GridUTM, 44.8, 0.5, false, " z31 WGS 84", "+proj=utm +zone=31 +datum=WGS84"},
        {GridLambertIIExt, 48.3, -3.4, false, " z30 WGS 84", "+proj=utm +zone=30 +datum=WGS84"},
        {GridLambertIIExt, 48.3, 7.4, false, " z32 WGS 84", "+proj=utm +zone=32 +datum=WGS84"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        TRoute doc;
        MakeUtm(doc.Scaler);
        // The frame is built as UTM first and then converted, so the Lambert cases describe the
        // same map area.
        if (c.grid != GridUTM) doc.Scaler.ChangeGridType(GridUTM, c.grid);
        TReleve releve;
        releve.Build(GeoPos(doc.Scaler, c.lat, c.lon), 1500.0, 60.0, "", doc.Scaler, 1);
        TScaler display(TScaler::WithoutPlugin{});
        ReleveDisplayGrid(display, doc.Scaler, releve, c.degrees);
        const std::string description = display.GetGridDescription();
        EXPECT_TRUE(description.ends_with(c.description)) << description;
        // A zone appears in the description exactly when the points are listed in metres, not in
        // degrees.
        EXPECT_EQ(description.find(" z") != std::string::npos, !c.degrees) << description;

        // Longitude goes first here, unlike in geod's input.
        const auto run = RunPeer("cs2cs", {"-f", "%.9f", "+proj=latlong", "+datum=WGS84", "+to", c.proj},
                                 qorUtil::FormatC("%.9f %.9f\n", c.lon, c.lat));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto rows = Rows(run.out);
        ASSERT_EQ(rows.size(), 1u);
        TGridPos shown;
        ConvertPosToGrid(shown, releve.GetFirstPoint()->Pos, doc.Scaler, display);
        // 1e-7° is about 1 cm on the ground, so both cases are held to about the same accuracy.
        const double tolerance = c.degrees ? 1e-7 : 0.01;
        EXPECT_NEAR(shown.x, rows[0][0], tolerance);
        EXPECT_NEAR(shown.y, rows[0][1], tolerance);
    }
    options = saved;
}
