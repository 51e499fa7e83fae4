#pragma once
// A framed part of the calibrated map with the document on it (route, releves,
// beacons, trips, mobiles, live position), the special grid, the title block and
// the scale text, drawn on any canvas: the printer page, the print preview, the
// map picture exports.
#include "calibration/cal_point.h"
#include "foundation/rect.h"
#include "platform/progress.h"

class TCanvas;
class TPrintParams;
class TRoute;

// The framed rectangle in screen pixels, margin included (the fit mode decides
// which part of the map); empty when nothing can be framed. The trips of a
// whole-route fit mode are framed on the document's map picture.
TRect PrintExtent(TRoute& route, const TPrintParams& params);

// Draws the framed part into a canvas of width x height output pixels, filled
// or at the fixed scale 1:N, centred. With corners, they receive the map
// positions under the output's four corners. The document's calibration and
// screen positions, its selection and current point are as before afterwards,
// whatever path the call leaves by. False when the fixed-scale frame is larger
// than the canvas (it is drawn all the same, centred).
bool DrawRouteMap(TRoute& route, TCanvas* canvas, int width, int height, const TPrintParams& params,
                  TCalPointList* corners = nullptr, platform::TProgress& progress = platform::NoProgress());

// The framed rectangle grown about its centre to the proportions of a picture
// of width x height (not at a fixed scale), so that the map fills the picture
// instead of leaving white bands beside it.
TRect FillingExtent(TRoute& route, const TPrintParams& params, int width, int height);
// As DrawRouteMap, with the framed rectangle e given (the exported pictures
// frame FillingExtent).
bool DrawFramedRouteMap(TRoute& route, const TRect& e, TCanvas* canvas, int width, int height,
                        const TPrintParams& params, TCalPointList* corners, platform::TProgress& progress);
