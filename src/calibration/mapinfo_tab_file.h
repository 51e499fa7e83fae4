#pragma once
// MapInfo raster registration ".tab" files: the picture, its control points
// and the coordinate system they are given in.
#include <string>

class TScaler;

// A picture that cannot be found leaves the picture path empty; the control
// points still calibrate.
bool ReadMapInfoTab(TScaler& scaler, const std::string& fileName);

// One leading and one trailing double quote removed when present.
std::string StripQuotes(const std::string& text);
