#pragma once
// OziExplorer ".map" calibration files. The writer always writes UTM on WGS 84;
// the reader knows the grids whose projection names the two programs share.
#include "platform/outcome.h"
#include "platform/write_target.h"

#include <string>

class TScaler;

// Success when the calibration was set from the file. A file refused before its
// picture is found leaves the calibration untouched; later, it is left reset.
// A missing picture fails with "Can not open" and the picture's name.
platform::TOutcome ReadOziMap(TScaler& scaler, const std::string& fileName);
// Fails only when the file cannot be written (after the text file's message).
platform::TOutcome WriteOziMap(const TScaler& scaler, const std::string& fileName,
                               platform::TNameOrigin origin);
