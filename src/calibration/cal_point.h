#pragma once
// One calibration point: a picture pixel and the grid position it stands for.
// Calibrations keep them in the user's order; every calibration-file reader
// builds a list of them.
#include "geodesy/grid_pos.h"

#include <utility>
#include <vector>

using TCalPoint = std::pair<TPixelPos, TGridPos>;
using TCalPointList = std::vector<TCalPoint>;
