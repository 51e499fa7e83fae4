#pragma once
// The single entry for reading a calibration from another program's file: the
// reader is chosen by the file name's extension.
#include <string>

class TScaler;

// The reader's result; false, calibration untouched, for an extension that no
// reader handles. Shows no message of its own.
bool ImportCalibration(TScaler& scaler, const std::string& fileName);
