#pragma once
// MapInfo raster registration ".tab" files: the picture, its control points
// and the coordinate system they are given in.
#include "platform/outcome.h"

#include <string>

class TScaler;

// A picture that cannot be found leaves the picture path empty; the control
// points still calibrate.
platform::TOutcome ReadMapInfoTab(TScaler& scaler, const std::string& fileName);

// One leading and one trailing double quote removed when present.
std::string StripQuotes(const std::string& text);
