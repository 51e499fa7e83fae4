#pragma once
// Whether a map position names a place of its calibration's grid (GridPosNamesAPlace):
// what a typed position must do to be taken.
class TPos;
class TScaler;

bool PositionNamesAPlace(const TPos& pos, const TScaler& scaler);
