/*
 * Carries coordinates between two calibrations through a latitude/longitude point. Both directions
 * copy x and y first, so that plain copy stands when no re-projection is needed or the source
 * yields no point.
 */
#include "calibration/grid_conversion.h"

#include "calibration/scaler.h"

void ConvertPosToGrid(TGridPos& grid, const TPos& pos, const TScaler& from, const TScaler& to) {
    grid.gridType = to.GridType();
    grid.x = pos.x;
    grid.y = pos.y;
    if (!from.IsCalibrated() || !(from.GridDiffers(to) || to.GridType() == GridLatLon)) return;
    TSemicircle point;
    if (pos.GetSemicircle(point, from)) grid.SetSemicircle(point, to.GridSystem());
}

void ConvertGridToPos(const TGridPos& grid, TPos& pos, const TScaler& to, const TScaler& from) {
    pos.x = grid.x;
    pos.y = grid.y;
    // Overwriting x and y outdates anything pos had cached, so this comes before the early return.
    pos.ClearCache();
    if (!((from.IsCalibrated() && from.GridDiffers(to)) || from.GridType() == GridLatLon)) return;
    TSemicircle point;
    if (grid.GetSemicircle(point, from.GridSystem())) pos.SetSemicircle(point, to);
}
