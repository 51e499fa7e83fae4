#pragma once
// OziExplorer ".map" calibration files. The writer always writes UTM on WGS 84;
// the reader knows the grids whose projection names the two programs share.
#include <string>

class TScaler;

// True when the calibration was set from the file. A file refused before its
// picture is found leaves the calibration untouched; later, it is left reset.
bool ReadOziMap(TScaler& scaler, const std::string& fileName);
// False only when the file cannot be written (after the text file's message).
bool WriteOziMap(const TScaler& scaler, const std::string& fileName);
