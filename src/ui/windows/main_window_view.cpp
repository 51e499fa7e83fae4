// The map view of the main window: painting, the picture in memory, the paint
// box's size, zoom, centring and invalidation.
#include "ui/windows/main_window.h"

#include "calibration/map_plugin.h"
#include "calibration/view_frame.h"
#include "calibration/view_grid.h"
#include "foundation/c_format.h"
#include "foundation/number_format.h"
#include "foundation/options.h"
#include "foundation/picture_file.h"
#include "foundation/pixel.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "foundation/util_messages.h"
#include "foundation/util_paths.h"
#include "route/canvas.h"
#include "ui/grid_labels.h"
#include "ui/view_scroll.h"
#include "ui/windows/map_view.h"
#include "ui/windows/window_progress.h"
#include "ui/zoom_steps.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// A scroll bar counts as shown when it has somewhere to go.
bool BarShown(const QScrollBar* bar) {
    return bar->maximum() > bar->minimum();
}

} // namespace

void TfrmMain::PaintMap(QPainter& painter, const QRect& area) {
    const TMapPaintBox* box = scrollMain->PaintBox();
    const QColor background = box->palette().color(QPalette::Midlight);
    if (busy || !route) {
        painter.fillRect(area, background);
        return;
    }
    const TViewFrame::TLayers layers{[this](QPainter& p, const QRect& a) { DrawMapLayer(p, a); },
                                     [this](QPainter& p, const QRect& a) { DrawDocumentLayer(p, a); }};
    // The plug-in's tiles arrive in their own time: its view is never kept.
    if (route->Scaler.PluginInUse()) {
        TViewFrame::DrawDirectly(painter, area, layers, background.rgba());
        return;
    }
    const TViewFrameKey key{GetVisibleRect(), route->Scaler.zoom,
                            box->size(),      route->Scaler.picture->cacheKey(),
                            route.get(),      background.rgba()};
    viewFrame.Paint(painter, area, key, layers);
}

// The paint is clipped to the area anyway; said to the painter, the grid and
// the document skip what lies outside it.
void TfrmMain::DrawMapLayer(QPainter& painter, const QRect& area) {
    const QRect client = scrollMain->PaintBox()->rect();
    const TRect clip = TRect::FromQRect(area);
    const TRect view = TRect::FromQRect(client);
    painter.setClipRect(area);
    mapPlugin::CallGuarded([&] {
        route->Scaler.DrawMap(painter, clip, view, false);
        DrawSpecialGrid(painter, clip);
    });
}

void TfrmMain::DrawDocumentLayer(QPainter& painter, const QRect& area) {
    painter.setClipRect(area);
    mapPlugin::CallGuarded([&] {
        if (recalcPending) {
            route->RecalcScreen();
            recalcPending = false;
        }
        TCanvas canvas(painter, &route->Scaler);
        route->Draw(&canvas);
    });
}

void TfrmMain::DrawSpecialGrid(QPainter& painter, const TRect& area) {
    const TRect visible = GetVisibleRect();
    std::string error;
    DrawViewGrid(painter, route->Scaler, area, visible, DrawsGridLabels(area, visible), error);
    // No repaint of the status line from inside a paint.
    if (!error.empty()) lbStatus->setText(QStringLiteral(" ") + QString::fromStdString(error));
}

void TfrmMain::ViewScrolled() {
    if (!route) return;
    const TRect visible = GetVisibleRect();
    if (visible.left == lastVisibleRect.left && visible.top == lastVisibleRect.top &&
        visible.right == lastVisibleRect.right && visible.bottom == lastVisibleRect.bottom)
        return;
    lastVisibleRect = visible;
    UpdateGridLabels();
}

// The labels measured for the new visible rectangle replace the old ones; old
// labels that scrolled into the view are repainted away.
void TfrmMain::UpdateGridLabels() {
    if (!GetOptions().ShowSpecialGrid || !route->Scaler.IsCalibrated()) return;
    TScaler grid;
    TScaler::LoadGridOptions(grid);
    const TRect visible = GetVisibleRect();
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter measure(&scratch);
    measure.setFont(scrollMain->PaintBox()->font());
    std::vector<TRect> rects;
    std::string error;
    mapPlugin::CallGuarded(
        [&] { TScaler::DrawGrid(error, route->Scaler, measure, grid, &visible, true, &rects); });
    if (!error.empty()) return;
    InvalidateRects(StaleGridLabels(gridLabelRects, rects));
    gridLabelRects = std::move(rects);
}

void TfrmMain::ChangeBrightness(int step) {
    mapPlugin::CallGuarded([&] { route->Scaler.ChangeBrightness(step); });
    InvalidateMap();
}

void TfrmMain::InvalidateMap() {
    viewFrame.Invalidate();
    scrollMain->PaintBox()->update();
}

void TfrmMain::InvalidateDocument() {
    viewFrame.InvalidateDocument();
    scrollMain->PaintBox()->update();
}

// The paint box is placed in view pixels, so a rectangle of view pixels is its own.
void TfrmMain::InvalidateMapRect(const TRect& rect) {
    if (rect.IsEmpty()) {
        InvalidateMap();
        return;
    }
    viewFrame.Invalidate(rect.ToQRect());
    scrollMain->PaintBox()->update(rect.ToQRect());
}

void TfrmMain::InvalidateOverlay() {
    scrollMain->PaintBox()->update();
}

void TfrmMain::InvalidateOverlayRect(const TRect& rect) {
    scrollMain->PaintBox()->update(rect.ToQRect());
}

void TfrmMain::InvalidateRects(const std::vector<TRect>& rects) {
    for (const TRect& r : rects)
        InvalidateMapRect(r);
}

TRect TfrmMain::GetVisibleRect() const {
    const QScrollBar* h = scrollMain->horizontalScrollBar();
    const QScrollBar* v = scrollMain->verticalScrollBar();
    const int left = BarShown(h) ? h->value() : 0;
    const int top = BarShown(v) ? v->value() : 0;
    const QSize size = scrollMain->viewport()->size();
    return TRect{left, top, left + size.width(), top + size.height()};
}

void TfrmMain::LoadMapPicture() {
    ShowLoadMessage(ReadMapPicture());
}

void TfrmMain::ShowLoadMessage(const std::string& text) {
    if (!text.empty()) qorUtil::ShowMessageFmt("%s", text.c_str());
}

std::string TfrmMain::ReadMapPicture() {
    // A picture read ahead for this map is taken as it was read, whatever came since: nothing
    // is read once its map is under the document. Taken or not, it goes.
    std::optional<TPictureReadAhead> ahead = std::exchange(pictureReadAhead, std::nullopt);
    TScaler& scaler = route->Scaler;
    QImage& picture = *scaler.picture;
    if (scaler.PluginInUse()) {
        picture = QImage();
    } else if (!scaler.picturePath.empty() && QFileInfo::exists(QString::fromStdString(scaler.picturePath))) {
        // The picture is read again when its file changed on disk since it was loaded; one
        // read ahead keeps the state its file was read in, so that a later look sees a change.
        const bool readAhead = ahead && ahead->path == scaler.picturePath;
        const platform::TFileStamp stamp = readAhead ? ahead->stamp : platform::FileStamp(scaler.picturePath);
        if (readAhead || !ShowsPictureOf(scaler.picturePath, stamp)) {
            platform::TResult<QImage> loaded =
                readAhead ? std::move(ahead->read) : ReadPictureFile(scaler.picturePath);
            if (loaded.Outcome().WasCancelled()) {
                // Stopped: the picture shown stays only where it is this map's own (its
                // file changed since); another map's picture would lie under this calibration.
                if (scaler.picturePath == loadedPicturePath && !picture.isNull()) return {};
                picture = QImage();
                loadedPicturePath.clear();
                LayoutMapView();
                UpdateCaption();
                return {};
            }
            if (loaded && !loaded.Value().isNull()) {
                picture = std::move(loaded.Value());
                loadedPictureStamp = stamp;
            } else {
                // The path stays in the calibration, so that saving keeps the link to the
                // picture; only the picture in memory is gone. One message says so: the
                // window's own, which names the file, with the reader's reason below it
                // (a file that is not a regular one, a picture too large, a decoder's word).
                picture = QImage();
                loadedPicturePath.clear();
                LayoutMapView();
                UpdateCaption();
                return PictureFailureText(scaler.picturePath, loaded.Outcome());
            }
        }
    } else {
        picture = QImage();
    }
    loadedPicturePath = scaler.picturePath;
    LayoutMapView();
    UpdateCaption();
    return {};
}

bool TfrmMain::ShowsPictureOf(const std::string& path, const platform::TFileStamp& stamp) const {
    return path == loadedPicturePath && stamp == loadedPictureStamp && !route->Scaler.picture->isNull();
}

platform::TResult<QImage> TfrmMain::ReadPictureFile(const std::string& path) {
    const qorUtil::TWaitCursor wait;
    SetStatusText(qorUtil::FormatC(LoadStr(strid::LoadingFile).c_str(), qorUtil::FileNamePart(path).c_str()));
    TWindowProgress progress(
        *this, [this, path](std::int64_t done, std::int64_t total) { PictureProgress(path, done, total); });
    platform::TResult<QImage> loaded = LoadPictureFile(path, progress);
    SetStatusText("");
    return loaded;
}

std::string TfrmMain::PictureFailureText(const std::string& path, const platform::TOutcome& failure) {
    std::string text = qorUtil::FormatC(LoadStr(strid::CanNotLoadPicture).c_str(), path.c_str());
    const std::string& reason = failure.Unnamed();
    if (!reason.empty()) text += "\n" + reason;
    return text;
}

// The picture read is named, not the document's: one read ahead is not the document's yet.
void TfrmMain::PictureProgress(const std::string& path, std::int64_t done, std::int64_t total) {
    SetStatusText(PictureLoadingText(route->FileName, path, done, total));
}

void TfrmMain::LayoutMapView() {
    if (!route) return;
    TMapPaintBox* box = scrollMain->PaintBox();
    TRect extent{0, 0, 0, 0};
    if (!route->Points.empty()) route->PixelExtent(extent, false);
    int w = std::max(extent.right, 0);
    int h = std::max(extent.bottom, 0);
    int mapW = 0;
    int mapH = 0;
    if (route->Scaler.GetMapSize(mapW, mapH, true) && !route->Scaler.PluginInUse()) {
        w = std::max(w, mapW);
        h = std::max(h, mapH);
    } else {
        w *= 2;
        h *= 2;
    }
    const QSize visible = scrollMain->viewport()->size();
    const bool plugin = route->Scaler.PluginInUse();
    panScrollHor->setVisible(plugin);
    panScrollVer->setVisible(plugin);
    if (plugin) {
        recalcPending = true;
        const int extent = scrollMain->BarExtent();
        panScrollHor->setFixedHeight(extent);
        panScrollVer->setFixedWidth(extent);
        panJoli->setFixedWidth(extent);
        box->resize(visible);
        // The thumbs rest in the middle of a range twice the view's size.
        scrollVer->setPageStep(400);
        scrollVer->setMaximum(2 * box->height());
        scrollVer->setValue(scrollVer->maximum() / 2);
        scrollHor->setMaximum(2 * box->width());
        scrollHor->setPageStep(400);
        scrollHor->setValue(scrollHor->maximum() / 2);
        return;
    }
    if (w == 0 || h == 0) {
        box->resize(visible);
        return;
    }
    box->resize(std::max(w, visible.width()), std::max(h, visible.height()));
}

void TfrmMain::RefreshZoomControls() {
    const qorUtil::TBoolSaver guard(updatingControls, true);
    const double zoom = route->Scaler.zoom;
    btNoZoom->setEnabled(!qorUtil::IsZero(zoom - 1.0));
    btZoom50->setEnabled(!qorUtil::IsZero(zoom - 0.5));
    btZoom200->setEnabled(!qorUtil::IsZero(zoom - 2.0));
    cbZoom->setCurrentIndex(zoomSteps::IndexOfZoom(zoom));
}

void TfrmMain::ZoomBy(int steps) {
    ApplyZoom(zoomSteps::Clamp(cbZoom->currentIndex() + steps), false);
}

void TfrmMain::SetZoomStep(int index) {
    ApplyZoom(zoomSteps::Clamp(index), false);
}

// Changes the zoom keeping the map position at the centre of the view where it is.
void TfrmMain::ApplyZoom(int index, bool keepCentre) {
    if (updatingControls) return;
    const qorUtil::TBoolSaver guard(updatingControls, true);
    cbZoom->setCurrentIndex(index);
    const double zoom = zoomSteps::FactorOf(index);
    TScaler& scaler = route->Scaler;
    if (std::fabs(zoom - scaler.zoom) < 1e-5 && !keepCentre) return;
    const bool ok = mapPlugin::CallGuarded([&] {
        if (scaler.PluginInUse()) {
            scaler.zoom = zoom;
            scaler.ZoomMap();
            return;
        }
        const TRect visible = GetVisibleRect();
        TPos centre;
        scaler.ScreenToMap(TPixelPos{double(visible.left + (visible.right - visible.left) / 2),
                                     double(visible.top + (visible.bottom - visible.top) / 2)},
                           centre);
        scaler.zoom = zoom;
        route->RecalcScreen();
        LayoutMapView();
        TPixelPos screen;
        scaler.MapToScreen(centre, screen);
        CenterOn(ToPixel(screen.x / zoom), ToPixel(screen.y / zoom));
    });
    if (ok) route->RecalcScreen();
    InvalidateMap();
    updatingControls = false;
    RefreshZoomControls();
}

void TfrmMain::ScrollTo(int hPos, int vPos, bool hMoved, bool vMoved) {
    if (hMoved) scrollMain->horizontalScrollBar()->setValue(hPos);
    if (vMoved) scrollMain->verticalScrollBar()->setValue(vPos);
}

void TfrmMain::CenterOn(int x, int y) {
    TScaler& scaler = route->Scaler;
    const int halfW = (scrollMain->width() - scrollMain->BarExtent()) / 2;
    const int halfH = (scrollMain->height() - scrollMain->BarExtent()) / 2;
    const int px = ToPixel(x * scaler.zoom);
    const int py = ToPixel(y * scaler.zoom);
    if (scaler.PluginInUse()) {
        if (std::abs(px - halfW) < 19 && std::abs(py - halfH) < 19) return;
        mapPlugin::CallGuarded([&] {
            TPos pos;
            scaler.ScreenToMap(TPixelPos{double(px), double(py)}, pos);
            scaler.CenterMap(pos.x, pos.y);
            route->RecalcScreen();
        });
        InvalidateMap();
        return;
    }
    const QScrollBar* h = scrollMain->horizontalScrollBar();
    const QScrollBar* v = scrollMain->verticalScrollBar();
    viewScroll::TScrollBox box{scrollMain->width(),
                               scrollMain->height(),
                               scrollMain->BarExtent(),
                               h->value(),
                               v->value(),
                               BarShown(h),
                               BarShown(v),
                               scrollMain->PaintBox()->width(),
                               scrollMain->PaintBox()->height()};
    const viewScroll::TScrollMove move = viewScroll::CenterOn(box, px, py);
    ScrollTo(move.hPos, move.vPos, move.hMoved, move.vMoved);
}

void TfrmMain::EnsureVisible(int x, int y) {
    TScaler& scaler = route->Scaler;
    if (scaler.PluginInUse()) {
        const QRect inner = scrollMain->PaintBox()->rect().adjusted(10, 10, -10, -10);
        if (!inner.contains(x, y)) CenterOn(ToPixel(x / scaler.zoom), ToPixel(y / scaler.zoom));
        return;
    }
    const QScrollBar* h = scrollMain->horizontalScrollBar();
    const QScrollBar* v = scrollMain->verticalScrollBar();
    viewScroll::TScrollBox box{scrollMain->width(),
                               scrollMain->height(),
                               scrollMain->BarExtent(),
                               BarShown(h) ? h->value() : 0,
                               BarShown(v) ? v->value() : 0,
                               BarShown(h),
                               BarShown(v),
                               scrollMain->PaintBox()->width(),
                               scrollMain->PaintBox()->height()};
    const viewScroll::TScrollMove move = viewScroll::EnsureVisible(box, x, y);
    ScrollTo(move.hPos, move.vPos, move.hMoved, move.vMoved);
}

void TfrmMain::EnsureCurrentPointVisible() {
    if (route->Points.empty() || route->Current == route->Points.end()) return;
    EnsureVisible(ToPixel(route->Current->Screen.x), ToPixel(route->Current->Screen.y));
}
