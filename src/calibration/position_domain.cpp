#include "calibration/position_domain.h"

#include "calibration/map_position.h"
#include "calibration/scaler.h"
#include "geodesy/grid_domain.h"

bool PositionNamesAPlace(const TPos& pos, const TScaler& scaler) {
    // The grid the position's x and y are in, as the position converts them.
    TGridPos grid = scaler.origin;
    if (grid.gridType == GridLatLon) grid.gridType = GridUTM;
    if (pos.IsGeographic()) grid.gridType = GridLatLon;
    grid.x = pos.x;
    grid.y = pos.y;
    return GridPosNamesAPlace(grid, scaler.GridSystem());
}
