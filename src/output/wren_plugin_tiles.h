#pragma once
// Handheld tiles of a map drawn by the map plug-in: there is no picture to cut,
// so each tile's area is printed by the plug-in into a picture of its own,
// calibrated on that picture's corners, and resampled as a picture map's tiles are.
#include "output/wren_tiles.h"

class TScaler;

namespace wren {

// The plan's tiles from the plug-in's drawing, one after the other on the
// calling thread (the plug-in is not to be called from several threads); the
// names, reuse, partial tiles, progress and Stop are those of ExportTiles.
TTileExportResult ExportPluginTiles(TScaler& scaler, const TTilePlan& plan, const std::string& folder,
                                    const std::string& extension, platform::TProgress& progress,
                                    const TTileShown& shown = {});

// The tile's area, a tenth of a tile wider on every side, printed by the
// plug-in into a picture at the view's resolution; source gets that picture
// and a calibration on its corners (no plug-in). False when the area has no
// size on the view.
bool PrintTileSource(TScaler& scaler, const TTilePlan& plan, const TTile& tile, TScaler& source);

} // namespace wren
