#include "ui/windows/main_window_link.h"

#include "foundation/pixel.h"
#include "ui/windows/deniv_opener.h"
#include "ui/windows/main_window.h"
#include "ui/windows/map_view.h"

#include <iterator>

TMainWindowLink::TMainWindowLink(TfrmMain& window) : window_(window) {
    MainWindowServices().Install(this);
}

TMainWindowLink::~TMainWindowLink() {
    if (MainWindowServices() == this) MainWindowServices().Install(nullptr);
}

// Null once the window has closed.
TRoute* TMainWindowLink::Document() {
    return window_.HasDocument() ? &window_.Document() : nullptr;
}

void TMainWindowLink::OpenDocument(const std::string& fileName) {
    window_.OpenDocument(fileName);
}

bool TMainWindowLink::OpenMap(const std::string& fileName) {
    return window_.HasDocument() && window_.OpenMap(fileName);
}

void TMainWindowLink::InvalidateMap() {
    window_.InvalidateMap();
}

void TMainWindowLink::InvalidateMapRect(const TRect& rect) {
    window_.InvalidateMapRect(rect);
}

void TMainWindowLink::InvalidateRects(const std::vector<TRect>& rects) {
    window_.InvalidateRects(rects);
}

// The window has no calibration page yet: no control shows a calibration.
void TMainWindowLink::RefreshScalerPage(const TScaler*) {}

// The window has no calibration page yet: there is no Apply button to enable.
void TMainWindowLink::EnableCalibrationApply() {}

void TMainWindowLink::SetCurrentPoint(int index) {
    if (!window_.HasDocument()) return;
    TRoute& document = window_.Document();
    if (index < 0 || index >= static_cast<int>(document.Points.size())) return;
    document.SetCurrent(std::next(document.Points.begin(), index));
    window_.EnsureVisible(ToPixel(document.Current->Screen.x), ToPixel(document.Current->Screen.y));
    window_.InvalidateMap();
    DenivWindowUpdateMarker();
}

void TMainWindowLink::RefreshDenivWindow() {
    DenivWindowRefresh();
}

QFont TMainWindowLink::CanvasFont() const {
    return window_.findChild<TMapView*>(QStringLiteral("scrollMain"))->PaintBox()->font();
}
