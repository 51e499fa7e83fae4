#pragma once
// UI-View ".inf" map files, in their two forms: numbered calibration entries
// ("Calibrate..." or "Cal..." lines) and two corner positions.
#include "platform/outcome.h"

#include <string>

class TScaler;

// Calibration points numbered above this are ignored: the number only says
// where the point goes in the list.
inline constexpr int kMaxUiViewPoints = 100;

// True when the first data line begins with "Cal" (exact case). Shows nothing:
// the reader says when the file cannot be opened.
bool IsUiViewCalibrateForm(const std::string& fileName);
// The picture is the file's own name with a picture extension; without one, the
// read fails with "Can not open" and that name.
platform::TOutcome ReadUiViewInfCalibrate(TScaler& scaler, const std::string& fileName);
platform::TOutcome ReadUiViewInfCorners(TScaler& scaler, const std::string& fileName);

// The first "." of the text becomes a degree sign ("51.30.00N" reads 51°30.00N).
void DotToDegreeSign(std::string& text);
