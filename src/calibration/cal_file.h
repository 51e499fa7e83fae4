#pragma once
// ".cal" calibration files in their two forms: pByo (one line of four corner
// coordinates in French Lambert II extended kilometres) and TTQV (key = type =
// value lines, up to 16 numbered points), told apart by "qv map" on the first line.
#include "platform/outcome.h"

#include <string>

class TScaler;
class TtxtFile;

// A missing picture (beside the file for pByo, named by "fname" for TTQV) fails
// with "Can not open" and the picture's name.
platform::TOutcome ReadCalFile(TScaler& scaler, const std::string& fileName);
// The TTQV form, on the file opened by ReadCalFile (read again from its start).
platform::TOutcome ReadTtqvCal(TScaler& scaler, TtxtFile& file);
