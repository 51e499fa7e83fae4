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
// The zoom the view starts with for the stored LastZoom: 1 for zero or a value
// that is no number; a value beyond the steps (negative, huge) becomes the
// nearest step, so that the view never starts blank.
double StartZoom(double lastZoom);

} // namespace zoomSteps
