#pragma once
// Edits of a range palette's interval list made by the palettes dialog.
#include "route/range_palette.h"

#include <vector>

using TIntervalList = std::vector<TRangePalette::TInterval>;

// The new interval of "Add": 0 to 0, grey.
inline constexpr TRangePalette::TInterval kNewInterval{0.0, 0.0, 0x808080};

// Splits the interval at index in two halves of the same colour, the lower one
// inserted before it; returns the lower half (nothing for an index outside the list).
TRangePalette::TInterval SplitInterval(TIntervalList& intervals, int index);
// By increasing lower bound.
void SortIntervals(TIntervalList& intervals);
// The index of the first interval equal to value; -1 when none.
int FindInterval(const TIntervalList& intervals, const TRangePalette::TInterval& value);

class TRoute;
// The preview's sample profile: 800 points on 100 km, one summit of 7990 m in
// the middle (-10 m far from it), dated from now with 0.2 s between points near
// the summit and up to 1.2 s far from it.
void BuildSampleProfile(TRoute& route);
