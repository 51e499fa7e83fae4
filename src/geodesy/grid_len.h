#pragma once
// A length along a grid axis (the calibration's axis length, grid steps):
// a distance with its unit for the metric grids, an angle for latitude/longitude.
#include "foundation/distance.h"

#include <string>
#include <vector>

struct TGridLen {
    bool angular = false;
    TDistance distance; // used when not angular
    double angle = 0.0; // degrees, used when angular

    // An angle text (angular) or a number in the distance's unit.
    void Parse(const std::string& text);
    // The angle in the options' degree format, or the distance's value text.
    std::string GetText() const;
    // One arc-minute, or 1000 metres.
    void Reset();
    // The degree-format name when angular, else the unit's short or long name.
    std::string GetUnitName() const;
    std::string GetUnitLongName() const;
    // Only the degree-format name when angular, else the five unit short names.
    void FillUnitList(std::vector<std::string>& list) const;
};
