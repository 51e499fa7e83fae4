#pragma once
// The status line's tail with the ShowGpsFeature option: the mouse position in
// every other grid system, in the default datum.
#include <string>

class TPos;
class TScaler;

// " ; " and the position in each other grid ("UTM x=..., y=... z31", "BNG ... TQ"),
// or the invalid-coordinates text for an uncalibrated map or a failed conversion.
std::string OtherGridsText(const TScaler& document, const TPos& pos);
