/*
 * Converts grid positions to and from points, and reads and writes their texts. The gridType of a
 * position selects the projection, and the caller's TGridSystem supplies the zone, hemisphere and
 * datum that x and y do not hold. Latitude/longitude texts pass through a TSemicircle, while the
 * other types are read and printed as plain numbers. Longitude is kept in x and latitude in y, so
 * calls that take latitude first are given y before x.
 */
#include "geodesy/grid_pos.h"

#include "foundation/number_format.h"
#include "foundation/options.h"
#include "geodesy/national_grids.h"
#include "geodesy/utm.h"

void TPixelPos::SetXText(const std::string& text) {
    x = qorUtil::ParseDouble(text);
}
void TPixelPos::SetYText(const std::string& text) {
    y = qorUtil::ParseDouble(text);
}
std::string TPixelPos::GetXText() const {
    return qorUtil::FormatFixed(x, 3);
}
std::string TPixelPos::GetYText() const {
    return qorUtil::FormatFixed(y, 3);
}

std::string TGridPos::GetXName() const {
    return gridType == GridLatLon ? "lon" : "x";
}
std::string TGridPos::GetYName() const {
    return gridType == GridLatLon ? "lat" : "y";
}

void TGridPos::Format(std::string& xText, std::string& yText, int16_t datum) const {
    if (gridType != GridLatLon) {
        xText = qorUtil::FormatFixed(x, 0);
        yText = qorUtil::FormatFixed(y, 0);
        return;
    }
    // SemicircleToText works from a point, so the degrees are shifted to WGS 84 and back with the
    // same datum.
    TSemicircle point;
    LatLonToSemicircle(point, y, x, datum);
    SemicircleToText(point, yText, xText, datum, static_cast<uint8_t>(GetOptions().DegreeUnit));
}

std::string TGridPos::GetText(int16_t datum) const {
    std::string xText, yText;
    Format(xText, yText, datum);
    return GetXName() + "=" + xText + ", " + GetYName() + "=" + yText;
}

void TGridPos::Parse(const std::string& xText, const std::string& yText, int16_t datum) {
    // The value -2 makes ParseWithZone stop once x and y are read, so no zone is worked out.
    int16_t zone = -2;
    bool southern = false;
    ParseWithZone(xText, yText, datum, zone, southern);
}

void TGridPos::ParseWithZone(const std::string& xText, const std::string& yText, int16_t datum, int16_t& zone,
                             bool& southern) {
    if (gridType == GridLatLon) {
        TSemicircle point;
        TextToSemicircle(point, yText, xText, datum);
        SemicircleToLatLon(point, y, x, datum);
    } else {
        x = qorUtil::ParseDouble(xText);
        y = qorUtil::ParseDouble(yText);
    }
    // A UTM position cannot yield its own zone, because converting it to a point already needs
    // one.
    if (gridType == GridUTM || zone == -2) {
        zone = -1;
        return;
    }
    // The default zone and hemisphere of the system go unread, since UTM positions have returned
    // above; the datum matters for latitude/longitude.
    TGridSystem system;
    system.datum = datum;
    TSemicircle point;
    if (!GetSemicircle(point, system)) {
        zone = -1; // the position names no place of its grid
        return;
    }
    double easting, northing;
    // The easting and northing are by-products and are dropped; x and y keep the values in the
    // position's own grid.
    SemicircleToUTM(point, easting, northing, zone, southern, datum);
}

void TGridPos::SetSemicircle(const TSemicircle& point, const TGridSystem& system) {
    switch (gridType) {
    case GridUTM:
        SemicircleToUTMInZone(point, x, y, system.zone, system.southern, system.datum);
        break;
    case GridLambert:
        SemicircleToLambert(point, x, y);
        break;
    case GridLatLon:
        SemicircleToLatLon(point, y, x, system.datum);
        break;
    case GridLambertIIExt:
        SemicircleToLambertIIExt(point, x, y);
        break;
    case GridSwiss:
        SemicircleToSwiss(point, x, y);
        break;
    case GridBNG:
        // The letters are rewritten along with x and y. The three belong together: x and y are
        // offsets within that square and name another place under other letters.
        SemicircleToBNG(point, x, y, square);
        break;
    case GridBelgian:
        SemicircleToBL72(point, x, y);
        break;
    case GridRD:
        SemicircleToRD(point, x, y);
        break;
    default:
        break;
    }
}

bool TGridPos::GetSemicircle(TSemicircle& point, const TGridSystem& system) const {
    switch (gridType) {
    case GridUTM:
        UTMToSemicircle(point, x, y, system.zone, system.southern, system.datum);
        break;
    case GridLambert:
        // The only conversion here that can fail, so its result is handed on; the other cases
        // reach the true at the end.
        return LambertToSemicircle(point, x, y);
    case GridLatLon:
        LatLonToSemicircle(point, y, x, system.datum);
        break;
    case GridLambertIIExt:
        LambertIIExtToSemicircle(point, x, y);
        break;
    case GridSwiss:
        SwissToSemicircle(point, x, y);
        break;
    case GridBNG:
        BNGToSemicircle(point, x, y, square);
        break;
    case GridBelgian:
        BL72ToSemicircle(point, x, y);
        break;
    case GridRD:
        RDToSemicircle(point, x, y);
        break;
    default:
        break;
    }
    return true;
}

// A range test on the numbers alone, without any conversion. A NaN in x or y gives false for each
// type, since comparisons with NaN are false. A UTM easting of 500000 with a northing of 5400000
// passes, while an easting of 100000 does not.
bool TGridPos::IsPlausible() const {
    switch (gridType) {
    case GridUTM:
        return x >= 150000.0 && x <= 800000.0 && y >= 0.0 && y < 10000000.0;
    case GridLambert:
    case GridLambertIIExt:
        return x > 0.0 && x < 1350000.0 && y > 300000.0 && y < 5400000.0;
    case GridLatLon:
        return x >= -180.0 && x <= 180.0 && y >= -90.0 && y <= 90.0;
    case GridBNG:
        return x >= 0.0 && x < 100000.0 && y >= 0.0 && y <= 100000.0;
    case GridBelgian:
        return x >= 75000.0 && x <= 390000.0 && y >= 77000.0 && y <= 505000.0;
    case GridRD:
        return x >= 8000.0 && x <= 350000.0 && y >= 250000.0 && y <= 700000.0;
    default:
        // The Swiss grid has no case of its own and lands here, as do unknown types.
        return x > 0.0 && y > 0.0;
    }
}
