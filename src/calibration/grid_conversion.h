#pragma once
// A map position of one calibration as a grid position of another, and back.
// Positions are re-projected through their GPS point only where the two grid
// systems differ (or latitude/longitude is involved).
#include "calibration/map_position.h"
#include "geodesy/grid_pos.h"

class TScaler;

// The grid position takes the target's grid type; x and y are the position's
// unless the source is calibrated and either the grid systems differ or the
// target is latitude/longitude.
void ConvertPosToGrid(TGridPos& grid, const TPos& pos, const TScaler& from, const TScaler& to);

// The map position (of "to") of a grid position given in "from"'s grid. A
// latitude/longitude source re-projects even when not calibrated.
void ConvertGridToPos(const TGridPos& grid, TPos& pos, const TScaler& to, const TScaler& from);
