#pragma once
// The coordinate grid's labels sit along the left and top edges of the visible
// part of the map view: they are drawn only by a repaint that holds one of
// those edges, and after scrolling the labels left behind are repainted away
// and the new ones drawn.
#include "foundation/rect.h"

#include <vector>

bool DrawsGridLabels(const TRect& repaintArea, const TRect& visible);

// The rectangles to repaint: each old label that the new list lacks and each new
// label that the old list lacks, widened by 8 pixels left and right and 1 pixel
// up and down.
std::vector<TRect> StaleGridLabels(const std::vector<TRect>& previous, const std::vector<TRect>& current);
