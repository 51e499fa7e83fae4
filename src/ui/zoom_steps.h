#pragma once
// The zoom steps of the map view, as the zoom list shows them: from 0.1 % to 2000 %.
#include <string>
#include <string_view>

namespace zoomSteps {

inline constexpr int kCount = 23;

// The text of step index ("0.1 %" ... "2000 %"); index within 0..kCount-1.
std::string_view ItemText(int index);
// The zoom factor of a step text: its number times 0.01; 0.01 when it does not read.
double FactorFromText(std::string_view text);
// The zoom factor of step index, held within the table.
double FactorOf(int index);
// The text the zoom list shows for a zoom: its shortest decimal percentage and " %".
std::string TextOfZoom(double zoom);
// The step showing exactly that text, -1 when the zoom is no step.
int IndexOfZoom(double zoom);
// The step whose factor differs least from wanted (the first on a tie).
int ClosestIndex(double wanted);
// index held within 0..kCount-1.
int Clamp(int index);
// The step that fits a band of bandWidth x bandHeight view pixels into a view of
// viewWidth x viewHeight at the current zoom: a band no wider than high fits by its
// height, any other by its width. -1 when that zoom would exceed 3.0 (a band that
// small is taken as a slip of the mouse, not a wish for a huge zoom).
int RubberBandIndex(double zoom, int viewWidth, int viewHeight, int bandWidth, int bandHeight);
// The zoom the view starts with for the stored LastZoom: 1 for zero or a value
// that is no number; a value beyond the steps (negative, huge) becomes the
// nearest step, so that the view never starts blank.
double StartZoom(double lastZoom);

} // namespace zoomSteps
