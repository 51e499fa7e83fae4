#pragma once
// What the handheld tiles cover and at which zoom: the area around the route
// (else the visible part of the map, else the whole picture) and the zoom item
// whose tile pixels come nearest to the pixels of the main view.
#include "calibration/map_position.h"
#include "foundation/rect.h"
#include "platform/outcome.h"

#include <string>

class TRoute;
class TScaler;

namespace wren {

// The north-west and south-east corners of the area to tile; the document's
// calibration is unzoomed. A failure ("No map !") when there is nothing to frame.
platform::TOutcome ChooseTileArea(TRoute& document, const TRect& viewport, TPos& tl, TPos& br);

// Ground size in metres of one tile pixel at the zoom 100 %.
double ComputeNominalPixelSize(const TScaler& scaler, double heightDegrees, int heightPixels);
// The index of the zoom item nearest to the view's pixel size (the earlier on a tie).
int ChooseBestZoom(const TScaler& scaler, double heightDegrees, int heightPixels);

} // namespace wren

namespace wren {
// The scale shown beside a zoom item: "1/ " and 25000 / z in digits grouped by
// three with blanks ("100 %" gives "1/ 25 000").
std::string ZoomScaleText(double zoom);
} // namespace wren
