#pragma once
// ".car" calibration files: a north-up map framed by the French Lambert II
// extended coordinates (kilometres) of its edges, keys Xmin, Xmax, Ymin, Ymax.
#include "platform/outcome.h"

#include <string>

class TScaler;

// Fails for a file without any of the four keys, and for a picture whose size
// cannot be read; a picture missing beside the file gives "Can not open".
platform::TOutcome ReadCarCalibration(TScaler& scaler, const std::string& fileName);
