// A map plug-in of the tests: an affine map between map metres and view
// pixels (north up), drawing the visible map as one filled rectangle. Built
// complete, without one function (ScreenToMap, ZoomMap or MoveMap) to
// exercise a missing one at each moment it is first called, and with a ZoomMap
// that throws.
#include "calibration/map_plugin_api.h"
#include "plugin/affine_map_plugin_test_api.h"

#include <QColor>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// One global record holds both what the tests configure and what the exported functions were asked
// to do, and AffinePluginState hands out its address. The conversions read the map corner, the
// scale and the zoom from it at each call, while the moving, centring and dialog functions just
// count calls or store arguments. PrintMap fills a second record that switches MapToScreen and
// ScreenToMap to page coordinates until EndPrint clears its flag. A print that was accepted
// therefore has to be closed with EndPrint before view coordinates are used again.
TAffinePluginState state;

// Between PrintMap and EndPrint, view pixels are pixels of the printed page,
// the area between the two corners stretched over it.
struct TPrintFrame {
    bool active = false;
    // (x1, y1) is the north-west corner in map metres and (x2, y2) the south-east one, so y1 is
    // the greater northing.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    TMapPluginRect page{};
} printing;

void CopyText(char* out, const char* text) {
    // Cuts longer texts to fit and always ends them with a zero, but relies on the caller's buffer
    // having the full TERVOLEN_MAP_PLUGIN_TEXT_SIZE bytes.
    std::snprintf(out, TERVOLEN_MAP_PLUGIN_TEXT_SIZE, "%s", text);
}

} // namespace

extern "C" {

// Gives the live record, not a copy: a change made through the pointer counts from the next call
// on, and the caller must not free it.
__attribute__((visibility("default"))) TAffinePluginState* AffinePluginState() {
    return &state;
}

__attribute__((visibility("default"))) int InitDone() {
    return state.initialised;
}

__attribute__((visibility("default"))) int GetAPIVersion() {
    return state.apiVersion;
}

__attribute__((visibility("default"))) void Init(void* window) {
    state.initialised = 1;
    state.window = window;
}

__attribute__((visibility("default"))) void GetGridParams(unsigned char* gridType, int* zone,
                                                          unsigned char* southern, char* datumName,
                                                          char* squareLetters) {
    *gridType = static_cast<unsigned char>(state.gridType);
    *zone = state.zone;
    *southern = static_cast<unsigned char>(state.southern);
    CopyText(datumName, state.datumName);
    CopyText(squareLetters, state.squareLetters);
}

// With the default state, 400500 E 4999500 N lies 500 m from both edges and gives (250, 250), or
// (500, 500) at zoom 2. While printing, the zoom plays no part.
__attribute__((visibility("default"))) void MapToScreen(double x, double y, double* viewX, double* viewY) {
    if (printing.active) {
        const TMapPluginRect& p = printing.page;
        *viewX = p.left + (x - printing.x1) / (printing.x2 - printing.x1) * (p.right - p.left);
        *viewY = p.top + (printing.y1 - y) / (printing.y1 - printing.y2) * (p.bottom - p.top);
        return;
    }
    *viewX = (x - state.westEasting) / state.metresPerPixel * state.zoom;
    *viewY = (state.northNorthing - y) / state.metresPerPixel * state.zoom;
}

#ifndef AFFINE_PLUGIN_WITHOUT_SCREEN_TO_MAP
// Undoes MapToScreen in either mode. The view branch divides by the zoom, which must not be 0; the
// page branch relies on PrintMap having refused an empty page.
__attribute__((visibility("default"))) void ScreenToMap(double viewX, double viewY, double* x, double* y) {
    if (printing.active) {
        const TMapPluginRect& p = printing.page;
        *x = printing.x1 + (viewX - p.left) / (p.right - p.left) * (printing.x2 - printing.x1);
        *y = printing.y1 - (viewY - p.top) / (p.bottom - p.top) * (printing.y1 - printing.y2);
        return;
    }
    *x = state.westEasting + viewX / state.zoom * state.metresPerPixel;
    *y = state.northNorthing - viewY / state.zoom * state.metresPerPixel;
}
#endif

// Tests the west and north edges, both included; to the east and south the map has no end.
__attribute__((visibility("default"))) int IsMapAvailable(double x, double y) {
    return x >= state.westEasting && y <= state.northNorthing;
}

__attribute__((visibility("default"))) void SetBrightness(int brightness) {
    state.brightness = brightness;
}

__attribute__((visibility("default"))) void DrawMap(const TMapPluginCanvas* canvas,
                                                    const TMapPluginRect* clip, const TMapPluginRect* view) {
    // Counted before the checks, so a call without a usable canvas still shows in the state.
    ++state.drawCount;
    // The order matters: a shorter structure might not contain the painter field, so the size is
    // tested before that field is read.
    if (!canvas || canvas->structSize < static_cast<int>(sizeof(TMapPluginCanvas)) || !canvas->painter)
        return;
    auto* painter = static_cast<QPainter*>(canvas->painter);
    const int left = clip->left > view->left ? clip->left : view->left;
    const int top = clip->top > view->top ? clip->top : view->top;
    const int right = clip->right < view->right ? clip->right : view->right;
    const int bottom = clip->bottom < view->bottom ? clip->bottom : view->bottom;
    // Fills the overlap of clip and view. A clip from 0 to 100 and a view from 40 to 200 leave 40
    // to 100; rectangles that do not meet give right <= left and draw nothing.
    if (right > left && bottom > top)
        painter->fillRect(left, top, right - left, bottom - top, QColor(0, 128, 255));
}

__attribute__((visibility("default"))) void PrintMap(const TMapPluginCanvas* canvas, double x1, double y1,
                                                     double x2, double y2, const TMapPluginRect* page) {
    ++state.printCount;
    // Equal corners would make MapToScreen divide by zero, and an empty page would do so in
    // ScreenToMap. A refused call leaves the previous print frame as it was.
    if (x2 == x1 || y2 == y1 || page->right <= page->left || page->bottom <= page->top) return;
    // Set before the canvas is checked, so the conversions follow the page even if nothing can be
    // painted; the MapToScreen calls below need it too.
    printing = TPrintFrame{true, x1, y1, x2, y2, *page};
    if (!canvas || canvas->structSize < static_cast<int>(sizeof(TMapPluginCanvas)) || !canvas->painter)
        return;
    // Squares of 100 map metres, each coloured by the parity of its easting and northing.
    auto* painter = static_cast<QPainter*>(canvas->painter);
    // Starts on a multiple of 100 so that squares keep to the grid: from x1 = 250 the first one
    // begins at 200 and is cut to 250 below.
    for (double e = std::floor(x1 / 100) * 100; e < x2; e += 100)
        for (double n = std::floor(y2 / 100) * 100; n < y1; n += 100) {
            double left = 0, top = 0, right = 0, bottom = 0;
            MapToScreen(std::max(e, x1), std::min(n + 100, y1), &left, &top);
            MapToScreen(std::min(e + 100, x2), std::max(n, y2), &right, &bottom);
            // Asks for the colour at the square's middle, away from the edges where rounding could
            // pick a neighbour.
            painter->fillRect(QRectF(left, top, right - left, bottom - top),
                              AffinePluginSquareColour(e + 50, n + 50));
        }
}

__attribute__((visibility("default"))) void EndPrint() {
    ++state.endPrintCount;
    printing.active = false;
}

#ifndef AFFINE_PLUGIN_WITHOUT_MOVE_MAP
__attribute__((visibility("default"))) void MoveMap(int dx, int dy) {
    // Only sums the requests; the conversions do not use these totals.
    state.movedX += dx;
    state.movedY += dy;
}
#endif

#ifndef AFFINE_PLUGIN_WITHOUT_ZOOM_MAP
__attribute__((visibility("default"))) void ZoomMap(double zoom) {
#ifdef AFFINE_PLUGIN_THROWING_ZOOM_MAP
    // A faulty plug-in: it throws out of its first call at the window's start-up.
    if (zoom > 0) throw std::runtime_error("The map plug-in failed to zoom");
#endif
    state.zoom = zoom;
}
#endif

__attribute__((visibility("default"))) void CenterMap(double x, double y, int mode) {
    state.centerX = x;
    state.centerY = y;
    state.centerMode = mode;
}

__attribute__((visibility("default"))) void ShowConfigurationDialog() {
    ++state.configCount;
}

} // extern "C"
