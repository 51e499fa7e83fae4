#pragma once
// The calibration-file formats: one table that the import by extension, the
// file dialogs' filters, the fuzz target and the round-trip test go through.
#include "foundation/file_format_table.h"

#include <span>
#include <string>

class TScaler;

using TCalibrationFormat = TFileFormat<TScaler>;

// Capability flags of the calibration formats.
enum TCalibrationCapability : unsigned {
    // The picture is found by the calibration file's own name, before the file
    // is read: without it the read fails with "Can not open" and that name.
    CalFormatPictureBeside = 1u << 0,
};

// In the order of the file dialogs' filters. Failures of the readers carry
// "Can not open '<name>'" for a file or picture that is missing, strid::ScaleKeysMissing's
// text for a document without a calibration block, and no text for a file that is
// not understood (nothing is shown: the program has no message for it). Writers
// fail with no text after the text file's own message.
std::span<const TCalibrationFormat> CalibrationFormats();

// The format of the file name's extension (case ignored), or nullptr.
const TCalibrationFormat* FindCalibrationFormat(const std::string& fileName);

// "Map and calibration (*.vmr, *.eta, ...)|*.vmr;*.eta;...|All (*.*)|*.*|": one
// filter entry for every format, then all files.
std::string CalibrationFilesFilter();
// Each format's own filter entry, in table order.
std::string CalibrationFormatFilters();
