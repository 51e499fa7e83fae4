// View changes of a TScaler: the brightness of the map, and the moves, zooms
// and centring that the map plug-in follows.
#include "calibration/map_plugin.h"
#include "calibration/scaler.h"

#include "foundation/options.h"

#include <algorithm>

namespace {

// The plug-in's CenterMap mode for a centring asked by this program.
constexpr int CenterMapMode = 7;

} // namespace

void TScaler::ChangeBrightness(int delta) {
    int value = brightness;
    if (delta == 0)
        value = 0;
    else if (delta > 0)
        value += GetOptions().BrightNessIncrement;
    else
        value -= GetOptions().BrightNessIncrement;
    brightness = static_cast<int16_t>(std::clamp(value, -100, 100));
    if (PluginInUse()) mapPlugin::SetBrightness(brightness);
}

void TScaler::MoveMap(int dx, int dy) {
    if (PluginInUse()) mapPlugin::MoveMap(dx, dy);
}

void TScaler::ZoomMap() {
    if (PluginInUse()) mapPlugin::ZoomMap(zoom);
}

void TScaler::CenterMap(double x, double y) {
    if (PluginInUse()) mapPlugin::CenterMap(x, y, CenterMapMode);
}
