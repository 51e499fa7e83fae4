/*
 * Reads and writes calibrations of three points, each a position with its picture pixel. The
 * reader takes datum, grid kind and zone from the third line, then lets ReadUtmPoints or
 * ReadLatLonPoints collect the points for Calibrate. The writer gets its points from
 * ChooseEtaPoints and writes them twice in WGS84, as angles and then as UTM metres. Line order is
 * the contract between both directions: a change to the writer's lines must be matched in the read
 * functions.
 */
#include "calibration/eta_file.h"

#include "calibration/calibration_file_support.h"
#include "calibration/scaler.h"
#include "foundation/distance_units.h"
#include "foundation/number_format.h"
#include "foundation/number_scan.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/txt_file.h"
#include "foundation/util_paths.h"
#include "foundation/util_text.h"
#include "geodesy/angle_text.h"
#include "geodesy/utm.h"
#include "platform/string_false_alarms.h"

#include <array>

namespace {

// Shared by the read loops and the writer's arrays; the format has no count of its own to read.
constexpr int kPointCount = 3;

struct TEtaPoint {
    TSemicircle gps;
    TPixelPos pixel;
};

// Undoes the spacing that EtaAngle puts in, so that the angle parser gets compact text.
std::string WithoutBlanks(const std::string& text) {
    std::string result;
    for (char c : text)
        if (c != ' ' && c != '\t') result += c;
    return result;
}

STRING_FALSE_ALARMS_OFF
// A sign replaced by the hemisphere letter in front, then a blank after the
// degree sign and after the minutes.
std::string EtaAngle(const std::string& text, const char* positive, const char* negative) {
    // The negative letter comes without a blank because one is added here, while the positive one
    // brings its own. With "S", -5°07'30" becomes S 5° 07' 30".
    std::string result =
        !text.empty() && text[0] == '-' ? negative + (" " + text.substr(1)) : positive + text;
    const std::size_t degree = result.find("°");
    // The degree sign takes more than one byte in UTF-8, so the insertion point is found from its
    // size, not by adding 1.
    if (degree != std::string::npos) result.insert(degree + std::string("°").size(), " ");
    const std::size_t minute = result.find('\'');
    if (minute != std::string::npos) result.insert(minute + 1, " ");
    return calFile::Trimmed(result);
}
STRING_FALSE_ALARMS_ON

// False also for a last line, without its end, that holds no number or ends
// inside one: it was cut.
bool ReadNumberLine(TtxtFile& file, double& value) {
    if (!file.ReadDataLine()) return false;
    // Only a last line without its end is tested for a whole number; a line that is complete is
    // parsed and accepted as it stands.
    if (file.LastLineUnended()) return ScanDouble(file.Line, value) && !EndsInsideNumber(file.Line);
    value = qorUtil::ParseDouble(file.Line);
    return true;
}

// Skips ahead to the title "GRILLE" followed by the projection, in any case, which passes over the
// angle block that the writer puts first. False when the file ends before the title or inside the
// points.
bool ReadUtmPoints(TtxtFile& file, TScaler& scaler, const std::string& projection, TCalPointList& points) {
    for (;;) {
        if (!file.ReadDataLine()) return false;
        const std::vector<std::string> w = qorUtil::SplitWords(file.Line);
        if (w.size() >= 2 && calFile::Lower(w[0]) == "grille" &&
            calFile::Lower(w[1]) == calFile::Lower(projection))
            break;
    }
    // The two lines under the title repeat zone and datum; they are dropped because the header
    // line has already supplied both.
    if (!file.ReadDataLine() || !file.ReadDataLine()) return false;
    scaler.origin.gridType = GridUTM;
    for (int i = 0; i < kPointCount; ++i) {
        TCalPoint point;
        point.second.gridType = GridUTM;
        // The order is easting, northing, pixel column, pixel row, and the short-circuit keeps the
        // reads in that order.
        if (!ReadNumberLine(file, point.second.x) || !ReadNumberLine(file, point.second.y) ||
            !ReadNumberLine(file, point.first.x) || !ReadNumberLine(file, point.first.y))
            return false;
        points.push_back(point);
    }
    return true;
}

// Longitude comes before latitude in the file. The scaler's datum must already be set, since the
// angles are interpreted in it.
bool ReadLatLonPoints(TtxtFile& file, TScaler& scaler, TCalPointList& points) {
    scaler.origin.gridType = GridLatLon;
    for (int i = 0; i < kPointCount; ++i) {
        if (!file.ReadDataLine()) return false;
        const std::string lon = WithoutBlanks(file.Line);
        if (!file.ReadDataLine()) return false;
        const std::string lat = WithoutBlanks(file.Line);
        TSemicircle gps;
        TextToSemicircle(gps, lat, lon, scaler.datum);
        TCalPoint point;
        point.second.gridType = GridLatLon;
        point.second.SetSemicircle(gps, scaler.GridSystem());
        if (!ReadNumberLine(file, point.first.x) || !ReadNumberLine(file, point.first.y)) return false;
        points.push_back(point);
    }
    return true;
}

// The three points the file describes; false when the calibration has none to give.
bool ChooseEtaPoints(const TScaler& scaler, std::array<TEtaPoint, kPointCount>& chosen) {
    const TGridSystem system = scaler.GridSystem();
    // A fit on exactly three points is written with those points, so nothing is recomputed from
    // the fit.
    if (scaler.fitted && scaler.fit.points.size() == kPointCount) {
        for (int i = 0; i < kPointCount; ++i) {
            chosen[i].pixel = scaler.fit.points[i].first;
            scaler.fit.points[i].second.GetSemicircle(chosen[i].gps, system);
        }
        return true;
    }
    // Any other fit is sampled at the top left, top right and bottom left corners of the picture,
    // which is why it needs a loaded picture with a size.
    if (scaler.fitted) {
        const double w = scaler.picture->width();
        const double h = scaler.picture->height();
        if (scaler.picture->isNull() || w <= 0 || h <= 0) return false;
        const TPixelPos corners[kPointCount] = {{0.0, 0.0}, {w, 0.0}, {0.0, h}};
        for (int i = 0; i < kPointCount; ++i) {
            chosen[i].pixel = corners[i];
            // Picture pixels become view pixels at the calibration's zoom.
            TPos pos;
            scaler.ScreenToMap(TPixelPos{corners[i].x * scaler.zoom, corners[i].y * scaler.zoom}, pos);
            pos.GetSemicircle(chosen[i].gps, scaler);
        }
        return true;
    }
    // Without a fit the axis frame gives the points: its origin and the ends of its x and y axes.
    // An origin at 500000, 4600000 with axes of 10 km gives 510000, 4600000 and 500000, 4610000
    // for the two ends.
    const double length = scaler.axisLength.angular ? scaler.axisLength.angle
                                                    : UnitToMeters(scaler.axisLength.distance.Value,
                                                                   scaler.axisLength.distance.GetUnit());
    TGridPos grids[kPointCount] = {scaler.origin, scaler.origin, scaler.origin};
    grids[1].x += length;
    grids[2].y += length;
    for (int i = 0; i < kPointCount; ++i) {
        chosen[i].pixel = scaler.frame[i];
        grids[i].GetSemicircle(chosen[i].gps, system);
    }
    return true;
}

} // namespace

void EtaAngleTexts(const TSemicircle& point, std::string& latText, std::string& lonText) {
    SemicircleToText(point, latText, lonText, DatumWGS84, DegreeFormatDMS);
    latText = EtaAngle(latText, "N ", "S");
    lonText = EtaAngle(lonText, "E ", "W");
}

platform::TOutcome ReadEtaCalibration(TScaler& scaler, const std::string& fileName) {
    TtxtFile file;
    if (platform::TOutcome opened = calFile::OpenToRead(file, fileName); !opened) return opened;
    const std::string picture = TtxtFile::FindImageFile(fileName);
    if (picture.empty()) return calFile::CannotOpen(qorUtil::WithoutFileExtension(fileName));
    // After this loop file.Line holds the third data line, the header. It is split into words
    // before the point readers overwrite it.
    for (int i = 0; i < 3; ++i)
        if (!file.ReadDataLine()) return calFile::NotUnderstoodOrCut(file);
    const std::vector<std::string> words = qorUtil::SplitWords(file.Line);
    // Everything taken from the header is set after this reset, which would otherwise wipe it.
    // Earlier failures leave the calibration untouched.
    calFile::ResetCalibration(scaler, picture);

    // A header with too few words yields empty text instead of an access past the end.
    const auto word = [&](std::size_t i) { return i < words.size() ? words[i] : std::string(); };
    const int datum = GetDatumIndex(word(1));
    // A datum name that is not known leaves the default datum in place.
    if (datum >= 0) scaler.datum = static_cast<int16_t>(datum);
    const std::string zoneWord = word(3);
    // In a word such as "31T" the last letter gives the hemisphere and the number the zone; a
    // number outside 0 to 60 leaves the default zone.
    if (!zoneWord.empty()) scaler.southern = IsSouthernBand(zoneWord.back());
    std::int64_t zone = 0;
    if (ScanInteger(zoneWord, zone) && zone >= 0 && zone <= 60) scaler.zone = static_cast<int16_t>(zone);

    TCalPointList points;
    // Tested first, so a header naming both kinds, as the writer's does, is read from its UTM
    // block; the angles serve when the third word is something else.
    if (calFile::Lower(word(2)) == "utm") {
        if (!ReadUtmPoints(file, scaler, word(2), points)) return calFile::NotUnderstoodOrCut(file);
    } else if (calFile::Lower(word(0)) == "lat/lon") {
        if (!ReadLatLonPoints(file, scaler, points)) return calFile::NotUnderstoodOrCut(file);
    } else {
        return calFile::NotUnderstood();
    }
    return calFile::Calibrate(scaler, points);
}

platform::TOutcome WriteEtaCalibration(const TScaler& scaler, const std::string& fileName,
                                       platform::TNameOrigin origin) {
    std::array<TEtaPoint, kPointCount> points;
    // Its points are pixels of the picture: a map without one has none to give.
    if (!ChooseEtaPoints(scaler, points)) return platform::TOutcome::Failure(LoadStr(strid::EtaNeedsPicture));

    // Opened after the points are chosen, so that a calibration with none to give does not touch
    // the target file.
    TtxtFile file;
    if (platform::TOutcome opened = file.OpenToWrite(fileName, origin); !opened) return opened;
    const std::string datumKey = GetDatumName(DatumWGS84, true);
    // The header's zone, that of the first point, is the zone of every point: the
    // reader puts them all in it, so a map across a zone boundary stays in one.
    double easting = 0.0;
    double northing = 0.0;
    int16_t zone = 0;
    bool southern = false;
    SemicircleToUTM(points[0].gps, easting, northing, zone, southern, DatumWGS84);
    const char band = GetUTMBandLetter(points[0].gps, DatumWGS84);

    file.Printf("VERSION 2002.1.31\n");
    file.Printf("0\n");
    // The reader picks these fields by position: grid kind, datum, "UTM", then zone and band as
    // one word.
    file.Printf("LAT/LON \t%s\tUTM\t%d%c\n", datumKey.c_str(), zone, band);
    for (const TEtaPoint& p : points) {
        std::string lat;
        std::string lon;
        EtaAngleTexts(p.gps, lat, lon);
        file.Printf("%s\n%s\n", lon.c_str(), lat.c_str());
        file.Printf(" %s\n %s\n", p.pixel.GetXText().c_str(), p.pixel.GetYText().c_str());
    }
    file.Printf("GRILLE UTM\n%d%c\n%s\n", zone, band, datumKey.c_str());
    for (const TEtaPoint& p : points) {
        // Forced into the header's zone, so a point beyond its edge gets an easting counted from
        // the same central meridian as the others.
        SemicircleToUTMInZone(p.gps, easting, northing, zone, southern, DatumWGS84);
        // Rounded to whole metres: 500123.6 is written as 500124.
        file.Printf(" %.0lf\n %.0lf\n", easting, northing);
        file.Printf(" %s\n %s\n", p.pixel.GetXText().c_str(), p.pixel.GetYText().c_str());
    }
    return file.Save();
}
