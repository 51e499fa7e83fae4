#pragma once
// Map tiles for the handheld: the calibrated map cut into pictures that each
// cover an exact rectangle of WGS 84 latitude and longitude on a world grid
// whose step follows the zoom, named after that rectangle so that the handheld
// places them without calibration and a later export finds them again.
// Tiles render in parallel on every core; names, files and reuse stay as if
// they were made one after the other.
#include "calibration/map_position.h"
#include "platform/outcome.h"
#include "platform/progress.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TScaler;

namespace wren {

// The zoom items of the window, in list order.
inline constexpr const char* kZoomItems[] = {"0.1 %", "0.25 %", "0.5 %", "1 %",  "1.25 %", "2.5 %",
                                             "5 %",   "10 %",   "25 %",  "50 %", "100 %"};
inline constexpr int kZoomItemCount = 11;

// A WGS 84 latitude and longitude as a position in the calibration's grid.
TPos PosOf(double lat, double lon, const TScaler& scaler);

// The number of an item text ("2.5 %") times 0.01.
double GetZoomFactor(std::string_view item);
// Tile width w and height h in degrees at the zoom factor z around a middle
// latitude: h = heightDegrees / z; w = h, 2h or 4h below 30, below 60 and from 60 degrees.
void ComputeTileSize(double middleLatitude, double zoom, double heightDegrees, double& w, double& h);

// The weighted mean of 0x00BBGGRR colours; grey 0x808080 when the weights sum to zero.
std::uint32_t BlendColors(const std::uint32_t* colours, const double* weights, int count);
// The picture (RGB32) at a fractional pixel by bilinear weights; pixels outside
// the picture count as white.
std::uint32_t SampleBilinear(const QImage& picture, double x, double y);

// "west_north_east_south.ext", each number in the shortest text.
std::string TileFileName(double west, double north, double east, double south, const std::string& extension);
// The name of a tile only partly on the map: the file name in upper case.
std::string PartialTileFileName(const std::string& name);
// Whether an existing tile file is reused: one exists (existingName, as the
// folder stores it, empty when none) and the tile is not fully on the map, or
// it is and the existing file was not written as a partial tile (lower case).
bool TileFileUpToDate(const std::string& existingName, bool fullyOnMap);
// The name under which folder holds the tile named name (TileFileName): name
// itself, or its partial form (PartialTileFileName), as the folder stores it;
// empty when neither leads to a regular file. The file system decides: where
// both names lead to one file (a case-blind card), the folder's entry of that
// very file gives the case it was written in; elsewhere they are two names,
// and a file of any other case (a user's "1_2_3_4.Jpg") is not the tile.
std::string StoredTileName(const std::string& folder, const std::string& name);

struct TTile {
    double west = 0, east = 0, south = 0, north = 0;
    bool fullyOnMap = false; // its four corners lie on the map
    bool overlaps = false;   // any part of it lies on the map
};

struct TTilePlan {
    double w = 0, h = 0;                                   // tile size in degrees
    double widthPixels = 0, heightPixels = 0;              // tile size in pixels (truncated when made)
    double lonMin = 0, lonMax = 0, latMin = 0, latMax = 0; // the area snapped to the grid
    double widthMetres = 0, heightMetres = 0;              // of the snapped area, for the preview
    std::vector<TTile> tiles;                              // rows south to north, west to east
    platform::TOutcome outcome; // why there are no tiles: a tile size of no use, or too many tiles
};

// The most tiles one export makes.
inline constexpr double kMaxTiles = 100000;

// The tiles of the area between the corners tl (north-west) and br (south-east)
// of the calibration (unzoomed), at the zoom factor z. A tile size that is not
// a positive number, or more than kMaxTiles tiles, gives none and the outcome's message.
TTilePlan PlanTiles(const TScaler& scaler, const TPos& tl, const TPos& br, double zoom, double heightDegrees,
                    int heightPixels);

// What an export did.
struct TTileExportResult {
    int written = 0, reused = 0, skipped = 0;
    bool stopped = false;
    platform::TOutcome outcome; // the first tile that could not be written
};

// Called on the calling thread for each tile made or reused, with its picture.
using TTileShown = std::function<void(const TTile& tile, const QImage& picture)>;

// Makes the tiles of the plan in folder (with "/") from the calibration's
// picture, on `threads` threads (0: every core). The progress counts tile rows
// and is asked on the calling thread; Stop abandons the tiles being drawn (no
// file is left for them) and starts no other. extension: the mapFormat setting.
// Without a map picture (none, or drawn by the plug-in) the outcome is "No map !".
TTileExportResult ExportTiles(const TScaler& scaler, const TTilePlan& plan, const std::string& folder,
                              const std::string& extension, int threads, platform::TProgress& progress,
                              const TTileShown& shown = {});

// Renders one tile (bilinear, each pixel sampling its north-west corner);
// false when stopped (the picture is then incomplete) or when the picture
// cannot be allocated (out is then null).
bool RenderTile(const TScaler& scaler, const QImage& picture, const TTile& tile, int width, int height,
                QImage& out, const std::function<bool()>& stopped = {});

} // namespace wren
