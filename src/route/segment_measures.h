#pragma once
// Measures of the piece between two route points that the palettes and the speed
// profiles colour and time by.
class TWayPoint;

// 100 · heightDifference / distance when distance > 0.001, else 0.
double SlopePercent(double distance, double heightDifference);

// Percent, altitudes and cumulative 3D distances in metres; with a point and its
// predecessor, the slope of the piece leading to the point.
double SlopeBetween(const TWayPoint& a, const TWayPoint& b);

// km/h from the cumulative 3D distances and the dates; kNoMeasuredSpeed when
// either point has no date or the time between them is 0.
inline constexpr double kNoMeasuredSpeed = -1.0;
double MeasuredSpeedBetween(const TWayPoint& a, const TWayPoint& b);
