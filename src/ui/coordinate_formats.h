#pragma once
// The coordinate systems in which the balise panel and the releve dialog show and
// read positions: the document's own grid, then every other grid (UTM/UPS and
// latitude/longitude also in the default datum and WGS 84) around the map.
// Each element is a calibration used only as a description of a grid system.
#include <memory>
#include <string>
#include <vector>

class TPos;
class TScaler;

using TCoordinateFormats = std::vector<std::unique_ptr<TScaler>>;

// Element 0 is a copy of the document's calibration; an uncalibrated document
// offers only that one. Duplicate grids appear once.
void BuildCoordinateFormats(const TScaler& document, TCoordinateFormats& formats);

// A map position of the document written in a format (the format's datum).
void FormatPosition(const TScaler& document, const TScaler& format, const TPos& pos, std::string& xText,
                    std::string& yText);
// Texts read in a format, as a map position of the document.
void ParsePosition(const TScaler& document, const TScaler& format, const std::string& xText,
                   const std::string& yText, TPos& pos);
// The same, false (pos then undefined) when the texts name no place of the format's
// grid, or a place the document's grid cannot hold (GridPosNamesAPlace).
bool ParsedPositionNamesAPlace(const TScaler& document, const TScaler& format, const std::string& xText,
                               const std::string& yText, TPos& pos);
