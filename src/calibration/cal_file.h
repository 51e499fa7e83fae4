#pragma once
// ".cal" calibration files in their two forms: pByo (one line of four corner
// coordinates in French Lambert II extended kilometres) and TTQV (key = type =
// value lines, up to 16 numbered points), told apart by "qv map" on the first line.
#include <string>

class TScaler;
class TtxtFile;

bool ReadCalFile(TScaler& scaler, const std::string& fileName);
// The TTQV form, on the file opened by ReadCalFile (read again from its start).
bool ReadTtqvCal(TScaler& scaler, TtxtFile& file);
