/*
 * Failures travel as platform::TOutcome values: CannotOpen and Cut build their text from the
 * string table and a file name, while NotUnderstood carries an empty one. A reader such as
 * ReadCarCalibration opens its file, finds and measures the picture, calls ResetCalibration, sets
 * the grid type and hands its points to Calibrate. The reset has to come before a reader sets
 * datum, zone or grid type, because it puts them back to defaults.
 */
#include "calibration/calibration_file_support.h"

#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/picture_file.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/txt_file.h"
#include "foundation/util_paths.h"

#include <QString>

#include <cstdlib>

namespace calFile {

platform::TOutcome OpenToRead(TtxtFile& file, const std::string& name) {
    return file.OpenToRead(name);
}

platform::TOutcome CannotOpen(const std::string& name) {
    return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(strid::CanNotOpen).c_str(), name.c_str()));
}

std::string CutText(const std::string& name) {
    return qorUtil::FormatC(LoadStr(strid::CalibrationCut).c_str(), name.c_str());
}

platform::TOutcome Cut(const std::string& name) {
    return platform::TOutcome::Failure(CutText(name));
}

// Ask this while the file still stands where the failed read left it, since that position decides
// between the two failures.
platform::TOutcome NotUnderstoodOrCut(const TtxtFile& file) {
    return file.AtEnd() || file.LastLineUnended() ? Cut(file.FileName) : NotUnderstood();
}

platform::TOutcome NotUnderstood() {
    return platform::TOutcome::Failure(std::string());
}

platform::TOutcome Calibrate(TScaler& scaler, const TCalPointList& points) {
    return scaler.SetCalibrationPoints(points) ? platform::TOutcome() : NotUnderstood();
}

// substr stops at the end of text, so a text shorter than prefix compares unequal.
bool BeginsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::string Lower(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
}

// Empty fields are kept: "a;;b" cut at ';' gives "a", "" and "b", and an empty text gives one
// empty field.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string FindReferencedPicture(const TtxtFile& file, const std::string& reference, bool beside) {
    if (reference.empty()) return {};
    std::string picture = TtxtFile::FindImageFile(file.AbsolutePath(reference));
    if (picture.empty() && beside) {
        const std::string name = qorUtil::StoredFileNamePart(reference);
        if (!name.empty()) picture = TtxtFile::FindImageFile(file.AbsolutePath(name));
    }
    return picture;
}

bool ReadPictureSize(const std::string& picture, int& width, int& height) {
    GetPictureSize(picture, width, height);
    // A BMP stored top-down reports its height negative.
    width = std::abs(width);
    height = std::abs(height);
    return width > 0 && height > 0;
}

void ResetCalibration(TScaler& scaler, const std::string& picture) {
    TScaler scratch;
    scaler.Assign(scratch);
    // Set after Assign, so that the caller's path is the one that stays.
    scaler.picturePath = picture;
}

} // namespace calFile
