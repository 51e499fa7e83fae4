// A map plug-in of the tests: an affine map between map metres and view
// pixels (north up), drawing the visible map as one filled rectangle. Built
// complete, and without one function (ScreenToMap, ZoomMap or MoveMap) to
// exercise a missing one at each moment it is first called.
#include "calibration/map_plugin_api.h"
#include "plugin/affine_map_plugin_test_api.h"

#include <QColor>
#include <QPainter>

#include <cstdio>

namespace {

TAffinePluginState state;

void CopyText(char* out, const char* text) {
    std::snprintf(out, TERVOLEN_MAP_PLUGIN_TEXT_SIZE, "%s", text);
}

} // namespace

extern "C" {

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

__attribute__((visibility("default"))) void MapToScreen(double x, double y, double* viewX, double* viewY) {
    *viewX = (x - state.westEasting) / state.metresPerPixel * state.zoom;
    *viewY = (state.northNorthing - y) / state.metresPerPixel * state.zoom;
}

#ifndef AFFINE_PLUGIN_WITHOUT_SCREEN_TO_MAP
__attribute__((visibility("default"))) void ScreenToMap(double viewX, double viewY, double* x, double* y) {
    *x = state.westEasting + viewX / state.zoom * state.metresPerPixel;
    *y = state.northNorthing - viewY / state.zoom * state.metresPerPixel;
}
#endif

__attribute__((visibility("default"))) int IsMapAvailable(double x, double y) {
    return x >= state.westEasting && y <= state.northNorthing;
}

__attribute__((visibility("default"))) void SetBrightness(int brightness) {
    state.brightness = brightness;
}

__attribute__((visibility("default"))) void DrawMap(const TMapPluginCanvas* canvas,
                                                    const TMapPluginRect* clip, const TMapPluginRect* view) {
    ++state.drawCount;
    if (!canvas || canvas->structSize < static_cast<int>(sizeof(TMapPluginCanvas)) || !canvas->painter)
        return;
    auto* painter = static_cast<QPainter*>(canvas->painter);
    const int left = clip->left > view->left ? clip->left : view->left;
    const int top = clip->top > view->top ? clip->top : view->top;
    const int right = clip->right < view->right ? clip->right : view->right;
    const int bottom = clip->bottom < view->bottom ? clip->bottom : view->bottom;
    if (right > left && bottom > top)
        painter->fillRect(left, top, right - left, bottom - top, QColor(0, 128, 255));
}

__attribute__((visibility("default"))) void PrintMap(const TMapPluginCanvas* canvas, double x1, double y1,
                                                     double x2, double y2, const TMapPluginRect* page) {
    ++state.printCount;
}

__attribute__((visibility("default"))) void EndPrint() {
    ++state.endPrintCount;
}

#ifndef AFFINE_PLUGIN_WITHOUT_MOVE_MAP
__attribute__((visibility("default"))) void MoveMap(int dx, int dy) {
    state.movedX += dx;
    state.movedY += dy;
}
#endif

#ifndef AFFINE_PLUGIN_WITHOUT_ZOOM_MAP
__attribute__((visibility("default"))) void ZoomMap(double zoom) {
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
