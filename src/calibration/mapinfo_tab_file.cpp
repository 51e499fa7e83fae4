#include "calibration/mapinfo_tab_file.h"

#include "calibration/calibration_file_support.h"
#include "calibration/scaler.h"
#include "foundation/number_format.h"
#include "foundation/txt_file.h"
#include "geodesy/utm.h"

#include <algorithm>

namespace {

// The words of a line cut at blanks, tabs, commas and parentheses. MapInfo
// indents its lines and puts blanks after commas, so runs of separators count
// as one.
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> tokens;
    std::string current;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == ',' || c == '(' || c == ')') {
            if (!current.empty()) tokens.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) tokens.push_back(current);
    return tokens;
}

// The value after the keyword: a quoted text whole (a file name may hold blanks),
// else the next word.
std::string ValueAfterKeyword(const std::string& line, const std::vector<std::string>& tokens) {
    const std::string rest = calFile::Trimmed(line).substr(tokens[0].size());
    const std::string trimmed = calFile::Trimmed(rest);
    if (!trimmed.empty() && trimmed[0] == '"') {
        const std::size_t end = trimmed.find('"', 1);
        return trimmed.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    }
    return tokens.size() > 1 ? StripQuotes(calFile::Trimmed(tokens[1])) : std::string();
}

// The grid of a "CoordSys Earth Projection p, datum, units, origin lon, origin
// lat, ..." line; false when the line lacks what its projection needs.
bool ApplyCoordSys(const std::vector<std::string>& t, TScaler& scaler) {
    if (t.size() < 4) return true;
    const std::string& projection = t[3];
    const bool metres = t.size() > 5 && t[5] == "\"m\"";
    if (projection == "3") {
        if (t.size() < 12) return false;
        if (metres)
            scaler.origin.gridType = t[10] == "600000" && t[11] == "2200000" ? GridLambertIIExt : GridLambert;
    } else if (projection == "8") {
        if (t.size() < 8) return false;
        if (metres) {
            scaler.origin.gridType = GridUTM;
            TSemicircle origin;
            LatLonToSemicircle(origin, qorUtil::ParseDouble(t[7]), qorUtil::ParseDouble(t[6]), DatumWGS84);
            double easting = 0.0;
            double northing = 0.0;
            SemicircleToUTM(origin, easting, northing, scaler.zone, scaler.southern, DatumWGS84);
            // Origin lon, lat, scale factor, false easting, false northing: a southern zone has its
            // origin on the equator too, and only its false northing of 10000 km tells it.
            if (t.size() > 10 && qorUtil::ParseDouble(t[10]) == 10000000.0) scaler.southern = true;
        }
    } else if (projection == "1") {
        scaler.origin.gridType = GridLatLon;
    }
    return true;
}

// Whether a line holds what it opens: its quotes closed, and a control point both
// its positions (a file cut inside the line does not).
bool ReadsWhole(std::string_view line) {
    const auto count = [line](char c) { return std::count(line.begin(), line.end(), c); };
    if (count('"') % 2 != 0) return false;
    if (!calFile::Trimmed(line).starts_with('(')) return true;
    return count('(') >= 2 && count('(') == count(')');
}

} // namespace

std::string StripQuotes(const std::string& text) {
    std::string result = text;
    if (!result.empty() && result.front() == '"') result.erase(0, 1);
    if (!result.empty() && result.back() == '"') result.pop_back();
    return result;
}

platform::TOutcome ReadMapInfoTab(TScaler& scaler, const std::string& fileName) {
    TtxtFile file;
    if (platform::TOutcome opened = calFile::OpenToRead(file, fileName); !opened) return opened;
    calFile::ResetCalibration(scaler, std::string());

    bool raster = false;
    TCalPointList points;
    while (file.ReadDataLine()) {
        if (file.LastLineUnended() && !ReadsWhole(file.Line)) return calFile::Cut(fileName);
        const std::vector<std::string> tokens = Tokens(file.Line);
        if (tokens.empty()) continue;
        if (calFile::Trimmed(file.Line)[0] == '(') {
            // A control point: (x,y) (pixel x,pixel y) Label "...".
            if (!raster) continue;
            const auto number = [&](std::size_t i) {
                return i < tokens.size() ? qorUtil::ParseDouble(tokens[i]) : 0.0;
            };
            TCalPoint point;
            point.second.gridType = GridUTM;
            point.second.x = number(0);
            point.second.y = number(1);
            point.first = TPixelPos{number(2), number(3)};
            points.push_back(point);
            continue;
        }
        const std::string keyword = calFile::Lower(tokens[0]);
        if (keyword == "file") {
            const std::string picture =
                calFile::FindReferencedPicture(file, ValueAfterKeyword(file.Line, tokens), true);
            if (!picture.empty()) scaler.picturePath = picture;
        } else if (keyword == "type") {
            if (calFile::Lower(ValueAfterKeyword(file.Line, tokens)) == "raster") raster = true;
        } else if (keyword == "coordsys") {
            raster = false;
            if (!ApplyCoordSys(tokens, scaler))
                return file.LastLineUnended() ? calFile::Cut(fileName) : calFile::NotUnderstood();
        } else if (keyword == "units") {
            raster = false;
        }
    }
    return calFile::Calibrate(scaler, points);
}
