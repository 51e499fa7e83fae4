#pragma once
// The single entry for reading a calibration from another program's file or
// another document: the reader is chosen by the file name's extension in the
// table of calibration formats.
#include "platform/outcome.h"

#include <string>

class TScaler;

// The reader's result (see CalibrationFormats for its texts); a failure without
// text, calibration untouched, for an extension that no reader handles. Shows
// nothing: the command that started the import shows the failure's text.
platform::TOutcome ImportCalibration(TScaler& scaler, const std::string& fileName);
