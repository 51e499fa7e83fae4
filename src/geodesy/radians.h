#pragma once
// Degrees to radians, shared by the projection formulas.
#include <numbers>

inline constexpr double kDegToRad = std::numbers::pi / 180.0;
