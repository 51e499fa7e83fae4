#pragma once
// The size block of the options (pens, marks, fonts, in screen pixels) rescaled
// for a printer page or a small preview. Callers save the sizes first
// (TOptions::SizeSaver) and get them back afterwards.
class TCanvas;
class TOptions;
class TPrintParams;
class TRoute;

// A line of one screen pixel becomes 0.2 mm on paper, grown with the size
// percentage; pixelsPerMm is the device's resolution.
void ScaleSizesForPrinter(TOptions& options, int sizePercent, double pixelsPerMm);

// The sizes for a picture drawn factor times larger than the map view, as on
// paper: pens, marks, symbols, fonts and label offsets grow with it. A picture
// at or below the view's size keeps the screen sizes.
void ScaleSizesForPicture(TOptions& options, double factor);

// The sizes for a preview previewWidth pixels wide at the params' size percentage.
void ScaleSizesForPreview(TOptions& options, int previewWidth, const TPrintParams& params);

// The route map drawn on a preview of width x height pixels, the sizes rescaled
// for that width during the drawing only; false as for DrawRouteMap.
bool DrawRouteMapPreview(TRoute& route, TCanvas& canvas, int width, int height, const TPrintParams& params);

// The route map drawn on the print dialog's sheet, which shows the page as it
// prints: its fonts take the printed size, in points, and the caller's device
// gives the sheet's resolution on paper, so that text takes the share of the
// sheet it takes on the page. The other sizes are the preview's.
bool DrawRouteMapOnSheet(TRoute& route, TCanvas& canvas, int width, int height, const TPrintParams& params);
