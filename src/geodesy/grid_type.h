#pragma once
// The grid type byte of calibrations and grid positions, with its names.
#include <cstdint>
#include <string>
#include <vector>

using TGridType = uint8_t;
inline constexpr TGridType GridUTM = 0;          // UTM/UPS
inline constexpr TGridType GridLambert = 1;      // French Lambert I to IV
inline constexpr TGridType GridLatLon = 2;       // latitude/longitude in degrees
inline constexpr TGridType GridLambertIIExt = 3; // French Lambert II extended
inline constexpr TGridType GridSwiss = 4;        // Swiss grid
inline constexpr TGridType GridBNG = 5;          // British National Grid
inline constexpr TGridType GridBelgian = 6;      // Belgian Lambert 72
inline constexpr TGridType GridRD = 7;           // Dutch RD grid
inline constexpr int GridTypeCount = 8;

// Display name; type 2 is named after the options' degree format. "?" for
// other values.
std::string GetGridTypeName(TGridType type);
// Short code: "UTM", "L", "d°", "L2E", "CH", "BNG", "LB", "RD"; "?" otherwise.
std::string GetGridTypeCode(TGridType type);
// Appends the names of types 0 to 7 (list position = type).
void FillGridTypeList(std::vector<std::string>& list);
