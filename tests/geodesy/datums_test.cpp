/*
 * Tests the datum and ellipsoid tables, the shift between WGS 84 and a datum, and the lookup of
 * datums by name. Constants such as DatumNTF are row numbers, so the table test guards the
 * numbering that other tests rely on. ShiftDatum rewrites latitude and longitude in place: true
 * goes from WGS 84 into the datum, false comes back. The shifts are small, so the tolerances have
 * to separate a real change from rounding.
 */
#include "geodesy/datums.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kMillimetreDeg = 1e-8; // about a millimetre on the ground

TEST(Datums, TablesHoldTheirRows) {
    EXPECT_STREQ(DatumTable[DatumWGS84].name, "WGS 84");
    EXPECT_STREQ(DatumTable[DatumNTF].name, "NTF");
    EXPECT_STREQ(DatumTable[DatumCH1903].name, "CH-1903");
    EXPECT_STREQ(DatumTable[DatumOSGB36].name, "Ordnance Survey of Great Britain 36");
    EXPECT_STREQ(DatumTable[DatumBD72].name, "Belgian Datum 1972");
    EXPECT_STREQ(DatumTable[DatumRD].name, "Dutch RD-Grid");
    EXPECT_STREQ(DatumTable[115].name, "IGN 53 Marè");
    EXPECT_STREQ(EllipsoidTable[23].name, "Plessis 1817");
    for (const TDatumInfo& row : DatumTable)
        EXPECT_TRUE(IsValidEllipsoidIndex(row.ellipsoid)) << row.name;
}

TEST(Datums, IndicesOutsideTheTablesAreRefused) {
    // With 116 datum rows and 24 ellipsoid rows the last valid indices are 115 and 23. Ellipsoid
    // parameters asked for datum 9999 fall back to those of WGS 84.
    EXPECT_TRUE(IsValidDatumIndex(0));
    EXPECT_TRUE(IsValidDatumIndex(115));
    EXPECT_FALSE(IsValidDatumIndex(116));
    EXPECT_FALSE(IsValidDatumIndex(-1));
    EXPECT_TRUE(IsValidEllipsoidIndex(23));
    EXPECT_FALSE(IsValidEllipsoidIndex(24));
    EXPECT_FALSE(IsValidEllipsoidIndex(-1));
    // A broken index reaching the shift changes nothing instead of reading past the table.
    double lat = 48.85, lon = 2.35;
    ShiftDatum(true, lat, lon, 116);
    ShiftDatum(true, lat, lon, -5);
    EXPECT_EQ(lat, 48.85);
    EXPECT_EQ(lon, 2.35);
    double a, e2, a84, e284;
    GetEllipsoidParams(9999, a, e2);
    GetEllipsoidParams(DatumWGS84, a84, e284);
    EXPECT_EQ(a, a84);
    EXPECT_EQ(e2, e284);
}

TEST(Datums, EllipsoidParams) {
    double a, e2;
    GetEllipsoidParams(DatumOSGB36, a, e2);
    EXPECT_EQ(a, 6377563.396);
    // The squared eccentricity follows from the flattening as e2 = 2f - f * f, here about 0.00667.
    const double f = 1.0 / 299.3249646;
    EXPECT_DOUBLE_EQ(e2, 2 * f - f * f);
}

// Exact comparison demands untouched bits; a trip through the geocentric formulas could disturb
// the last ones.
TEST(Datums, ShiftWgs84IsIdentityBitForBit) {
    double lat = 48.123456789012345, lon = -2.987654321098765;
    ShiftDatum(true, lat, lon, DatumWGS84);
    EXPECT_EQ(lat, 48.123456789012345);
    EXPECT_EQ(lon, -2.987654321098765);
}

TEST(Datums, ShiftToEuropean1950AndBack) {
    double lat = 48.85, lon = 2.35;
    ShiftDatum(true, lat, lon, 28);
    // The latitude grows by 0.000908 degrees, about 100 m of ground: the same place under other
    // coordinates.
    EXPECT_NEAR(lat, 48.850908, 5e-7);
    EXPECT_NEAR(lon, 2.351258, 5e-7);
    ShiftDatum(false, lat, lon, 28);
    EXPECT_NEAR(lat, 48.85, kMillimetreDeg);
    EXPECT_NEAR(lon, 2.35, kMillimetreDeg);
}

TEST(Datums, Nad83MovesOnlyByTheFlatteningDifference) {
    double lat = 45.0, lon = -75.0;
    ShiftDatum(true, lat, lon, 66);
    // Shows that the shift ran although the translation is zero, because the two ellipsoids differ
    // slightly in flattening.
    EXPECT_NE(lat, 45.0);
    EXPECT_NEAR(lat, 45.0, 1e-8);
    EXPECT_NEAR(lon, -75.0, 1e-12);
}

TEST(Datums, SpecialBranchesStayFinite) {
    struct Case {
        double lat, lon;
    };
    // At the poles and on the 90 degree meridians a cosine vanishes. The longitude is checked for
    // finiteness alone, since next to a pole a small translation can turn it anywhere.
    for (const Case c :
         {Case{90, 0}, Case{-90, 0}, Case{45, 90}, Case{45, -90}, Case{90, 90}, Case{-90, -90}}) {
        double lat = c.lat, lon = c.lon;
        ShiftDatum(true, lat, lon, 28);
        EXPECT_TRUE(std::isfinite(lat) && std::isfinite(lon)) << c.lat << " " << c.lon;
        EXPECT_NEAR(lat, c.lat, 0.01);
    }
}

TEST(Datums, LongitudeOnTheAntimeridianKeepsItsSide) {
    // Zero translation (NAD83): only the sign rules of the geocentric steps act.
    double lat = 10.0, lon = 180.0;
    ShiftDatum(true, lat, lon, 66);
    // Either sign is accepted for 180, while -180 below must keep its own.
    EXPECT_NEAR(std::fabs(lon), 180.0, 1e-9);
    double lat2 = 10.0, lon2 = -180.0;
    ShiftDatum(true, lat2, lon2, 66);
    EXPECT_NEAR(lon2, -180.0, 1e-9);
}

TEST(Datums, Names) {
    struct Case {
        int16_t index;
        bool fileKey;
        const char* name;
    };
    // Datum 102 shows that the file key can be the longer name: its name in the table is NTF.
    const Case cases[] = {
        {75, true, "OSGB"},
        {75, false, "Ordnance Survey of Great Britain 36"},
        {28, true, "European_1950"},
        {100, true, "WGS84"},
        {100, false, "WGS 84"},
        {102, true, "Nouvelle Triangulation Française"},
        {116, false, ""},
        {-1, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDatumName(c.index, c.fileKey), c.name) << c.index;
}

TEST(Datums, Lookup) {
    struct Case {
        const char* name;
        int index;
    };
    // Case, blanks, tabs, hyphens and underscores do not count, and Ç matches ç. Display names and
    // file keys are both found; an unknown or empty name gives -1.
    const Case cases[] = {
        {"osgb", 75},         {"WGS-84", 100},        {"wgs_84", 100},
        {"  WGS 84 \t", 100}, {"Dutch RD Grid", 112}, {"European_1950", 28},
        {"CH_1903", 21},      {"ntf", 102},           {"NOUVELLE TRIANGULATION FRANÇAISE", 102},
        {"ign 53 marè", 115}, {"Atlantis", -1},       {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDatumIndex(c.name), c.index) << c.name;
    EXPECT_EQ(NormalizeDatumName(" wgs_-84 "), "wgs84");
}

TEST(Datums, DisplayList) {
    std::vector<std::string> list{"first"};
    FillDatumList(list);
    // The list is appended to: one entry already there plus 116 datums, so datum i sits at 1 + i.
    ASSERT_EQ(list.size(), 117u);
    EXPECT_EQ(list[1], "Adindan");
    EXPECT_EQ(list[1 + DatumWGS84], "WGS 84");
}

} // namespace
