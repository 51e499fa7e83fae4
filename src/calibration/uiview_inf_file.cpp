/*
 * Turns a UI-View ".inf" file and the picture beside it into a calibrated scaler.
 * IsUiViewCalibrateForm looks at the first data line, so that a caller can choose between the two
 * readers. One reader gathers numbered entries into a point list, each setting at most one
 * coordinate; the other spreads two opposite corners over the four corners of the picture. Both
 * hand their points to calFile::Calibrate, and both look for the file and its picture before
 * touching the scaler.
 */
#include "calibration/uiview_inf_file.h"

#include "calibration/calibration_file_support.h"
#include "calibration/scaler.h"
#include "foundation/number_scan.h"
#include "foundation/txt_file.h"
#include "foundation/util_paths.h"

namespace {

// One "Calibrate"/"Cal" entry applied to the points; false when its value does not read.
bool ApplyEntry(const std::string& rest, TCalPointList& points, int width, int height) {
    // A missing or out-of-range number returns true: the line is skipped and never taken for a cut
    // one.
    std::int64_t number = 0;
    if (!ScanInteger(rest, number) || number < 1 || number > kMaxUiViewPoints) return true;
    const std::size_t n = static_cast<std::size_t>(number);
    // The entry that lengthens the list starts its point at a picture corner, which its own X or Y
    // entries then overwrite. On a 640 x 480 picture, entries 1, 2 and 3 met in that order start
    // at (0,480), (640,0) and (640,480).
    if (points.size() < n) {
        TCalPoint fresh;
        fresh.second.gridType = GridLatLon;
        points.resize(n, fresh);
        // Default corners: bottom-left, top-right, bottom-right.
        const TPixelPos defaults[3] = {
            {0.0, double(height)}, {double(width), 0.0}, {double(width), double(height)}};
        if (n <= 3) points[n - 1].first = defaults[n - 1];
    }
    const std::size_t equals = rest.find('=');
    const std::string_view valueText =
        equals == std::string::npos ? std::string_view(rest) : std::string_view(rest).substr(equals + 1);
    TCalPoint& point = points[n - 1];
    // Names match in exact case, "Lat" and "Lon" before the single letters. An entry with none of
    // the four names leaves target null and counts as read, though its point is in the list by
    // then.
    double* target = nullptr;
    if (rest.find("Lat") != std::string::npos)
        target = &point.second.y;
    else if (rest.find("Lon") != std::string::npos)
        target = &point.second.x;
    else if (rest.find('X') != std::string::npos)
        target = &point.first.x;
    else if (rest.find('Y') != std::string::npos)
        target = &point.first.y;
    return !target || ScanDouble(valueText, *target);
}

// The latitude is the text that names a hemisphere, north or south.
bool NamesLatitude(const std::string& text) {
    const std::string lower = calFile::Lower(text);
    return lower.find('n') != std::string::npos || lower.find('s') != std::string::npos;
}

// A corner text read whole ends in its hemisphere letter (51.30.00N, 000.10.00W).
bool EndsInHemisphere(const std::string& text) {
    return !text.empty() && std::string_view("NSEWnsew").find(text.back()) != std::string_view::npos;
}

} // namespace

void DotToDegreeSign(std::string& text) {
    const std::size_t dot = text.find('.');
    // The sign is longer than one byte in UTF-8, so the text grows and positions found earlier in
    // it no longer hold.
    if (dot != std::string::npos) text.replace(dot, 1, "°");
}

bool IsUiViewCalibrateForm(const std::string& fileName) {
    // The reader that follows says when the file cannot be opened.
    TtxtFile file;
    return calFile::OpenToRead(file, fileName) && file.ReadDataLine() &&
           calFile::BeginsWith(file.Line, "Cal");
}

platform::TOutcome ReadUiViewInfCalibrate(TScaler& scaler, const std::string& fileName) {
    TtxtFile file;
    if (platform::TOutcome opened = calFile::OpenToRead(file, fileName); !opened) return opened;
    const std::string picture = TtxtFile::FindImageFile(fileName);
    if (picture.empty()) return calFile::CannotOpen(qorUtil::WithoutFileExtension(fileName));
    int w = 0;
    int h = 0;
    if (!calFile::ReadPictureSize(picture, w, h)) return calFile::NotUnderstood();
    // The picture is found and measured before this reset, so a failure up to here leaves the
    // caller's scaler as it was.
    scaler.Reset();
    scaler.picturePath = picture;
    scaler.origin.gridType = GridLatLon;

    TCalPointList points;
    while (file.ReadDataLine()) {
        // "Calibrate" is tried first because it also begins with "Cal"; the other order would
        // leave "ibrate" in front of the number.
        const std::size_t prefix = calFile::BeginsWith(file.Line, "Calibrate") ? 9
                                   : calFile::BeginsWith(file.Line, "Cal")     ? 3
                                                                               : 0;
        if (prefix == 0) continue;
        // The last entry, without its line end, whose value does not read was cut.
        if (!ApplyEntry(file.Line.substr(prefix), points, w, h) && file.LastLineUnended())
            return calFile::Cut(fileName);
    }
    if (points.empty()) return calFile::NotUnderstood();
    return calFile::Calibrate(scaler, points);
}

platform::TOutcome ReadUiViewInfCorners(TScaler& scaler, const std::string& fileName) {
    TtxtFile file;
    if (platform::TOutcome opened = calFile::OpenToRead(file, fileName); !opened) return opened;
    const std::string picture = TtxtFile::FindImageFile(fileName);
    if (picture.empty()) return calFile::CannotOpen(qorUtil::WithoutFileExtension(fileName));
    std::string lat[2];
    std::string lon[2];
    for (int i = 0; i < 2; ++i) {
        if (!file.ReadDataLine()) return calFile::NotUnderstoodOrCut(file);
        const std::size_t comma = file.Line.find(',');
        if (comma == std::string::npos) return calFile::NotUnderstoodOrCut(file);
        std::string first = calFile::Trimmed(file.Line.substr(0, comma));
        std::string second = calFile::Trimmed(file.Line.substr(comma + 1));
        // A cut takes the end of the line, so only the second text is tested: "000.10.0" could
        // still read as a position, but it lacks its letter.
        if (file.LastLineUnended() && !EndsInHemisphere(second)) return calFile::Cut(fileName);
        DotToDegreeSign(first);
        DotToDegreeSign(second);
        // Asking the first text alone is enough to accept either order of latitude and longitude.
        const bool firstIsLatitude = NamesLatitude(first);
        lat[i] = firstIsLatitude ? first : second;
        lon[i] = firstIsLatitude ? second : first;
    }
    int w = 0;
    int h = 0;
    if (!calFile::ReadPictureSize(picture, w, h)) return calFile::NotUnderstood();

    calFile::ResetCalibration(scaler, picture);
    scaler.origin.gridType = GridLatLon;
    // Called only after the reset and the grid type above, since it reads the scaler's datum and
    // grid system.
    const auto point = [&](double px, double py, int latLine, int lonLine) {
        TSemicircle gps;
        TextToSemicircle(gps, lat[latLine], lon[lonLine], scaler.datum);
        TCalPoint p;
        p.first = TPixelPos{px, py};
        p.second.gridType = GridLatLon;
        p.second.SetSemicircle(gps, scaler.GridSystem());
        return p;
    };
    const TCalPointList points = {point(0, 0, 0, 0), point(w, 0, 0, 1), point(w, h, 1, 1), point(0, h, 1, 0)};
    return calFile::Calibrate(scaler, points);
}
