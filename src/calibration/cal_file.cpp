/*
 * Two readers turn a ".cal" text into a list of picture pixels paired with grid positions, and
 * both hand that list to calFile::Calibrate for the final result. ReadCalFile opens the file,
 * looks at its first line and passes the open file to the reader that fits. The pByo reader checks
 * the line and the picture before it resets the scaler, so those failures leave the caller's
 * calibration as it was. The TTQV reader resets the scaler first and fills it line by line, so a
 * failure half-way leaves it partly filled.
 */
#include "calibration/cal_file.h"

#include "calibration/calibration_file_support.h"
#include "calibration/scaler.h"
#include "foundation/number_format.h"
#include "foundation/number_scan.h"
#include "foundation/txt_file.h"
#include "foundation/util_paths.h"

namespace {

constexpr int kMaxTtqvPoints = 16;

// "%lf;%d;%d;" then eight "%lf" separated by ";": the number, the two integers
// and the four coordinate pairs. False when fewer than eleven values read.
bool ScanPbyoValues(const std::string& text, double pairs[8]) {
    const std::vector<std::string> fields = calFile::Split(text, ';');
    // Three leading values and eight coordinates make eleven; further fields are ignored. The
    // leading three must read as numbers but are then dropped.
    if (fields.size() < 11) return false;
    double number = 0.0;
    std::int64_t integer = 0;
    if (!ScanDouble(fields[0], number) || !ScanInteger(fields[1], integer) ||
        !ScanInteger(fields[2], integer))
        return false;
    for (int i = 0; i < 8; ++i)
        if (!ScanDouble(fields[3 + i], pairs[i])) return false;
    return true;
}

platform::TOutcome ReadPbyoCal(TScaler& scaler, TtxtFile& file) {
    if (!file.ReadDataLine()) return calFile::NotUnderstoodOrCut(file);
    const std::string picture = TtxtFile::FindImageFile(file.FileName);
    if (picture.empty()) return calFile::CannotOpen(qorUtil::WithoutFileExtension(file.FileName));
    const std::size_t first = file.Line.find(';');
    // Without a first ";" the search must not go on: npos + 1 wraps to 0 and would start again at
    // the beginning of the line.
    const std::size_t second = first == std::string::npos ? first : file.Line.find(';', first + 1);
    if (second == std::string::npos) return calFile::NotUnderstoodOrCut(file);
    double pairs[8];
    if (!ScanPbyoValues(file.Line.substr(second + 1), pairs)) return calFile::NotUnderstoodOrCut(file);
    // The picture's own size, whatever the file says.
    int w = 0;
    int h = 0;
    if (!calFile::ReadPictureSize(picture, w, h)) return calFile::NotUnderstood();
    // Kilometres to metres: 600.5 in the file becomes 600500.
    for (double& v : pairs)
        v *= 1000.0;

    calFile::ResetCalibration(scaler, picture);
    scaler.origin.gridType = GridLambertIIExt;
    // The order of the file's pairs: bottom left, top left, bottom right, top right, with rows
    // growing downwards. Corner i takes pairs[2 * i] and pairs[2 * i + 1], so the bottom right one
    // (i = 2) takes values 4 and 5.
    const TPixelPos corners[4] = {{0.0, double(h)}, {0.0, 0.0}, {double(w), double(h)}, {double(w), 0.0}};
    TCalPointList points;
    for (int i = 0; i < 4; ++i) {
        TCalPoint p;
        p.first = corners[i];
        p.second.x = pairs[2 * i];
        p.second.y = pairs[2 * i + 1];
        p.second.gridType = GridLambertIIExt;
        points.push_back(p);
    }
    return calFile::Calibrate(scaler, points);
}

// "c<n>_<what>" with n from 1 to 16: sets the field of point n, growing the list.
bool ApplyPointKey(const std::string& key, const std::string& value, TCalPointList& points) {
    // The shortest key that can match has four characters, as in "c1_x".
    if (key.size() < 4 || key[0] != 'c') return false;
    std::size_t at = 1;
    int n = 0;
    // The test on n ends the loop as soon as the number is too large, so a long run of digits
    // cannot overflow: "c999_x" stops at 99 and is refused below.
    while (at < key.size() && key[at] >= '0' && key[at] <= '9' && n <= kMaxTtqvPoints)
        n = n * 10 + (key[at++] - '0');
    if (at == 1 || n < 1 || n > kMaxTtqvPoints || at >= key.size() || key[at] != '_') return false;
    const std::string what = key.substr(at + 1);
    if (what != "x" && what != "y" && what != "lat" && what != "lon") return false;
    // Points may come in any order: "c5_x" on an empty list makes five entries and fills the last,
    // and the others wait for their own keys.
    if (points.size() < static_cast<std::size_t>(n)) points.resize(n);
    TCalPoint& point = points[n - 1];
    const double number = qorUtil::ParseDouble(value);
    if (what == "x") point.first.x = number;
    if (what == "y") point.first.y = number;
    if (what == "lat") point.second.y = number;
    if (what == "lon") point.second.x = number;
    return true;
}

} // namespace

platform::TOutcome ReadCalFile(TScaler& scaler, const std::string& fileName) {
    TtxtFile file;
    if (platform::TOutcome opened = calFile::OpenToRead(file, fileName); !opened) return opened;
    file.SavePos();
    if (!file.ReadLine()) return calFile::NotUnderstood();
    if (calFile::Lower(file.Line).find("qv map") != std::string::npos) return ReadTtqvCal(scaler, file);
    // The first line was only looked at. In the pByo form it can be the data itself, so it has to
    // be read again.
    file.RestorePos();
    return ReadPbyoCal(scaler, file);
}

platform::TOutcome ReadTtqvCal(TScaler& scaler, TtxtFile& file) {
    // The start of the text lies right after the byte-order mark.
    const std::string fileName = file.FileName;
    if (platform::TOutcome opened = calFile::OpenToRead(file, fileName); !opened) return opened;
    calFile::ResetCalibration(scaler, std::string());

    TCalPointList points;
    while (file.ReadDataLine()) {
        const std::vector<std::string> fields = calFile::Split(file.Line, '=');
        if (fields.size() < 3) return calFile::NotUnderstoodOrCut(file);
        const std::string key = calFile::Lower(calFile::Trimmed(fields[0]));
        const std::string value = calFile::Trimmed(fields[2]);
        // The last line, without its end, that stops before its value was cut.
        if (value.empty() && file.LastLineUnended()) return calFile::Cut(fileName);
        if (key == "fname") {
            if (value.empty()) return calFile::NotUnderstood();
            const std::string picture = calFile::FindReferencedPicture(file, value, true);
            if (picture.empty()) return calFile::CannotOpen(file.AbsolutePath(value));
            scaler.picturePath = picture;
        } else if (key == "proj_mode") {
            // The value is compared as written, unlike the key, which is in lower case. Another
            // mode leaves the grid type as it is.
            if (value == "proj") scaler.origin.gridType = GridLatLon;
            if (value == "utm") scaler.origin.gridType = GridUTM;
        } else if (key == "utm_zone") {
            // The zone counts only when an earlier line has already set the grid to UTM.
            if (scaler.origin.gridType == GridUTM) {
                std::int64_t zone = 0;
                // The range is checked on the 64-bit value, before the narrowing: 65568 would
                // otherwise pass as zone 32.
                if (!ScanInteger(value, zone) || zone < 0 || zone > 60) zone = 0;
                scaler.zone = static_cast<int16_t>(zone);
            }
        } else if (key == "datum1") {
            // Only the part before "#" names the datum; without a "#" the whole value does. A name
            // that gives no index keeps the datum already set.
            const int datum = GetDatumIndex(calFile::Trimmed(value.substr(0, value.find('#'))));
            if (datum >= 0) scaler.datum = static_cast<int16_t>(datum);
        } else {
            // The result is dropped on purpose of the format: a key that is no point key is
            // skipped, not an error.
            ApplyPointKey(key, value, points);
        }
    }
    // Entries with both coordinates at zero do not take part in the calibration. The rest close
    // up, so from here on an index no longer tells the point's number in the file.
    std::erase_if(points, [](const TCalPoint& p) {
        return qorUtil::IsZero(p.second.x) && qorUtil::IsZero(p.second.y);
    });
    return calFile::Calibrate(scaler, points);
}
