#pragma once
// ".car" calibration files: a north-up map framed by the French Lambert II
// extended coordinates (kilometres) of its edges, keys Xmin, Xmax, Ymin, Ymax.
#include <string>

class TScaler;

// False for a file without any of the four keys, and for a picture whose
// size cannot be read.
bool ReadCarCalibration(TScaler& scaler, const std::string& fileName);
