#pragma once
// Whether a grid position names a place: what a typed position must do to be taken.
#include "foundation/typed_number.h"
#include "geodesy/grid_pos.h"

// x and y name one place on the Earth that the grid gives back as the same x and y
// (to 10 m): false for an easting thousands of kilometres off its UTM zone, which the
// projection's series fold back onto another place, or a northing beyond the pole.
// Grids that choose their zone or square by the place (French Lambert I to IV, the
// British squares) need only give back the same place.
bool GridPosNamesAPlace(const TGridPos& pos, const TGridSystem& system);

// The zones of the UTM/UPS grid, as a typed zone must be one: 1 to 60, and 0 for the
// polar UPS grid. Zone 99 would put the map at longitudes of 408 degrees.
inline constexpr TNumberDomain kUtmZones{0.0, 60.0, true};
