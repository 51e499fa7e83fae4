/*
 * Finds the table entry for the file name's extension and hands the scaler to its reader.
 */
#include "calibration/calibration_import.h"

#include "calibration/calibration_formats.h"

platform::TOutcome ImportCalibration(TScaler& scaler, const std::string& fileName) {
    const TCalibrationFormat* format = FindCalibrationFormat(fileName);
    if (!format) return platform::TOutcome::Failure(std::string());
    return format->read(scaler, fileName);
}
