/*
 * Scans a few lines for the four edges, turns them into metres and ties three picture corners to
 * them. The picture is looked up first, and its size is read before the scaler is touched, so
 * failures up to that point leave the calibration as it was. An edge whose key does not appear
 * keeps its starting value of 0 or 10000 km, as long as at least one key was read.
 */
#include "calibration/car_file.h"

#include "calibration/calibration_file_support.h"
#include "calibration/scaler.h"
#include "foundation/number_scan.h"
#include "foundation/txt_file.h"
#include "foundation/util_paths.h"

namespace {

// Data lines after the fourth are not looked at, even if they hold a key.
constexpr int kMaxLines = 4;

// A key, or the start of one.
bool StartsAKey(std::string_view text, const char* const (&keys)[4]) {
    // Without this test an empty line would pass as the start of a key, since each key begins with
    // the empty text.
    if (text.empty()) return false;
    for (const char* key : keys)
        if (calFile::BeginsWith(text, key) || calFile::BeginsWith(key, text)) return true;
    return false;
}

} // namespace

platform::TOutcome ReadCarCalibration(TScaler& scaler, const std::string& fileName) {
    TtxtFile file;
    if (platform::TOutcome opened = calFile::OpenToRead(file, fileName); !opened) return opened;
    const std::string picture = TtxtFile::FindImageFile(fileName);
    if (picture.empty()) return calFile::CannotOpen(qorUtil::WithoutFileExtension(fileName));

    static const char* const keys[] = {"Xmin", "Xmax", "Ymin", "Ymax"};
    // Kilometres: west, east, south and north edges.
    double values[4] = {0.0, 10000.0, 0.0, 10000.0};
    bool anyKey = false;
    for (int line = 0; line < kMaxLines && file.ReadDataLine(); ++line) {
        bool read = false;
        for (int k = 0; k < 4; ++k) {
            if (!calFile::BeginsWith(file.Line, keys[k])) continue;
            const std::size_t equals = file.Line.find('=');
            // Without an equals sign the value starts after the four letters of the key: "Xmin
            // 12,5" leaves " 12,5", and the decimal comma then becomes a point.
            std::string value = file.Line.substr(equals == std::string::npos ? 4 : equals + 1);
            const std::size_t comma = value.find(',');
            if (comma != std::string::npos) value[comma] = '.';
            read = ScanDouble(value, values[k]);
            anyKey = anyKey || read;
            break;
        }
        // The last line, without its end, holding a key cut short or no value: the file was cut.
        if (!read && file.LastLineUnended() && StartsAKey(qorUtil::TrimmedView(file.Line), keys))
            return calFile::Cut(fileName);
    }
    file.Close();
    // Without any key the map would be a 10000 km square.
    if (!anyKey) return calFile::NotUnderstood();
    int w = 0;
    int h = 0;
    if (!calFile::ReadPictureSize(picture, w, h)) return calFile::NotUnderstood();
    for (double& v : values)
        v *= 1000.0;

    // The grid type must be set after this reset, which would put it back to the default.
    calFile::ResetCalibration(scaler, picture);
    scaler.origin.gridType = GridLambertIIExt;
    const auto point = [](double px, double py, double gx, double gy) {
        TCalPoint p;
        p.first = TPixelPos{px, py};
        p.second.x = gx;
        p.second.y = gy;
        p.second.gridType = GridLambertIIExt;
        return p;
    };
    // Pixel rows grow downwards, so the bottom row h belongs to Ymin and row 0 to Ymax. With
    // Xmin=600 and Ymin=2400, the bottom left corner gets 600000, 2400000.
    const TCalPointList points = {point(0, h, values[0], values[2]), point(w, h, values[1], values[2]),
                                  point(0, 0, values[0], values[3])};
    return calFile::Calibrate(scaler, points);
}
