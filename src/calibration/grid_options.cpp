// The extra coordinate grid of the options (the special grid) in and out of a
// grid calibration.
#include "calibration/scaler.h"

#include "foundation/options.h"

#include <cstring>

namespace {

// The British grid's square letters: A to Z without I, upper case, in both
// the 500 km and the 100 km tables.
bool IsSquareLetter(char c) {
    return c >= 'A' && c <= 'Z' && c != 'I';
}

} // namespace

bool TScaler::LoadGridOptions(TScaler& grid) {
    const TOptions& options = GetOptions();
    grid.origin.gridType = static_cast<TGridType>(options.SpecialGrid & 0xFF);
    grid.keepsGeographic = grid.origin.gridType == GridLatLon;
    grid.datum = options.SpecialGridDatum;
    grid.zone = options.SpecialGridZone;
    grid.southern = options.SpecialGridSouth;
    grid.gridStep = options.SpecialGridStep;
    const std::string& letters = options.SpecialGridBritishZone;
    // Letters the tables lack would silently stand for square SV.
    if (letters.size() < 2 || !IsSquareLetter(letters[0]) || !IsSquareLetter(letters[1])) return false;
    grid.origin.square[0] = letters[0];
    grid.origin.square[1] = letters[1];
    grid.origin.square[2] = '\0';
    return true;
}

void TScaler::SaveGridOptions(const TScaler& grid) {
    TOptions& options = GetOptions();
    options.SpecialGrid = grid.origin.gridType;
    options.SpecialGridDatum = grid.datum;
    options.SpecialGridZone = grid.zone;
    options.SpecialGridSouth = grid.southern;
    options.SpecialGridBritishZone = std::string(grid.origin.square, strnlen(grid.origin.square, 2));
    options.SpecialGridStep = grid.gridStep;
    options.Modified = true;
}
