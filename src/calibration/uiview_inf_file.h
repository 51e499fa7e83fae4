#pragma once
// UI-View ".inf" map files, in their two forms: numbered calibration entries
// ("Calibrate..." or "Cal..." lines) and two corner positions.
#include <string>

class TScaler;

// Calibration points numbered above this are ignored: the number only says
// where the point goes in the list.
inline constexpr int kMaxUiViewPoints = 100;

// True when the first data line begins with "Cal" (exact case).
bool IsUiViewCalibrateForm(const std::string& fileName);
bool ReadUiViewInfCalibrate(TScaler& scaler, const std::string& fileName);
bool ReadUiViewInfCorners(TScaler& scaler, const std::string& fileName);

// The first "." of the text becomes a degree sign ("51.30.00N" reads 51°30.00N).
void DotToDegreeSign(std::string& text);
