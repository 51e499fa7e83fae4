#include "ui/windows/main_window_link.h"

#include "calibration/scaler.h"
#include "foundation/pixel.h"
#include "ui/windows/calibration_page.h"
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

// The calibrations the page edits are the document's and its edit copy; any other
// one (none is handed today) shows the document's.
void TMainWindowLink::RefreshScalerPage(const TScaler* scaler) {
    if (!window_.HasDocument()) return;
    TScaler& document = window_.Document().Scaler;
    TScaler* edit = document.editCopy.get();
    window_.CalibrationPage().Refresh(scaler && scaler == edit ? edit : nullptr);
}

void TMainWindowLink::EnableCalibrationApply() {
    if (window_.HasDocument()) window_.CalibrationPage().EnableApply();
}

// The elevation window's pick goes through the window's one place, as a map pick does.
void TMainWindowLink::SetCurrentPoint(int index) {
    if (!window_.HasDocument()) return;
    TRoute& document = window_.Document();
    if (index < 0 || index >= static_cast<int>(document.Points.size())) return;
    window_.SetCurrentPoint(std::next(document.Points.begin(), index));
    window_.EnsureVisible(ToPixel(document.Current->Screen.x), ToPixel(document.Current->Screen.y));
}

void TMainWindowLink::RefreshDenivWindow() {
    DenivWindowRefresh();
}

QFont TMainWindowLink::CanvasFont() const {
    return window_.findChild<TMapView*>(QStringLiteral("scrollMain"))->PaintBox()->font();
}
