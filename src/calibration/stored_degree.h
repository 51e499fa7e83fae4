#pragma once
// The degree of fit a stored calibration asks for, held to what the calibration
// page offers for its points: a file may ask for any number, and a fit's cost
// grows with its points times the square of its degree.
#include <string>

class TScaler;

// Lowers a degree of the calibration read from source that no fit offers
// (above TMatScaler::MaxUsableDegree and what the points allow) to the largest
// its calibration points allow (TMatScaler::GetMaxDegree); the note that says
// so, for the reader to show once, or empty when the degree was within it.
// Under three points, which nothing fits, the degree stays as written.
std::string LimitStoredDegree(TScaler& scaler, const std::string& source);
