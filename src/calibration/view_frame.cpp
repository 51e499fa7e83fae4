#include "calibration/view_frame.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace {

struct TKeptDevice {
    QImage::Format format = QImage::Format_Invalid;
    int ratio = 1; // device pixels a view pixel
};

// The kept pixels are blended exactly as the device would blend them only in its
// own format, at a whole number of device pixels a view pixel (a fractional ratio
// would move the drawing by fractions of a device pixel).
TKeptDevice KeptDevice(QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()) return {};
    const QPaintDevice* device = engine->paintDevice();
    const double ratio = device->devicePixelRatio();
    if (device->devType() != QInternal::Image || ratio < 1.0 || ratio > 4.0 || ratio != std::floor(ratio))
        return {};
    const QImage::Format format = static_cast<const QImage*>(device)->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) return {};
    return {format, static_cast<int>(ratio)};
}

// Only a plain painter, moved by whole pixels at most, copies the kept pixels
// as they were drawn.
bool PlainPainter(const QPainter& painter) {
    const QTransform& t = painter.worldTransform();
    return painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0 &&
           t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
           t.dy() == std::floor(t.dy());
}

// A painter onto kept pixels, set up as `like` is and placed in view pixels.
void Begin(QPainter& kept, const QPainter& like, const QRect& visible) {
    kept.setFont(like.font());
    kept.setPen(like.pen());
    kept.setBrush(like.brush());
    kept.setBackground(like.background());
    kept.setRenderHints(like.renderHints());
    kept.translate(-visible.left(), -visible.top());
}

// Copies `area` (view pixels) of `from` onto the same place of `to`, both kept
// for `visible`.
void CopyArea(QImage& to, const QImage& from, const QRect& area, const QRect& visible, int ratio) {
    const QRect source = area.translated(-visible.topLeft());
    QPainter painter(&to);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(source.topLeft(), from, QRect(source.topLeft() * ratio, source.size() * ratio));
}

} // namespace

void TViewFrame::DrawDirectly(QPainter& painter, const QRect& area, const TLayers& layers, QRgb background) {
    painter.fillRect(area, QColor::fromRgba(background));
    // The document part starts from the painter as given, as it does over kept pixels.
    painter.save();
    layers.map(painter, area);
    painter.restore();
    painter.save();
    layers.document(painter, area);
    painter.restore();
}

void TViewFrame::Invalidate() {
    valid_ = false;
}

void TViewFrame::Invalidate(const QRect& area) {
    mapStale_ += area;
    stale_ += area;
}

void TViewFrame::InvalidateDocument() {
    stale_ = key_.visible.ToQRect();
}

void TViewFrame::Paint(QPainter& painter, const QRect& area, const TViewFrameKey& key,
                       const TLayers& layers) {
    drew_ = true;
    drewMap_ = true;
    redrawn_ = area;
    const QRect visible = key.visible.ToQRect();
    const TKeptDevice device = KeptDevice(painter);
    if (device.format == QImage::Format_Invalid || !PlainPainter(painter) || !visible.contains(area) ||
        area.isEmpty()) {
        DrawDirectly(painter, area, layers, key.background);
        return;
    }
    const QSize size = visible.size() * device.ratio;
    if (!valid_ || !(key == key_) || frame_.size() != size || frame_.format() != device.format) {
        const QPaintDevice* target = painter.device();
        for (QImage* image : {&map_, &frame_}) {
            if (image->size() != size || image->format() != device.format) {
                *image = QImage(size, device.format);
                image->setDevicePixelRatio(device.ratio);
            }
            // Text in points takes the device's resolution: a window's may not be a picture's.
            if (target) {
                image->setDotsPerMeterX(static_cast<int>(std::lround(target->logicalDpiX() / 0.0254)));
                image->setDotsPerMeterY(static_cast<int>(std::lround(target->logicalDpiY() / 0.0254)));
            }
        }
        key_ = key;
        mapStale_ = visible;
        stale_ = visible;
        valid_ = true;
    }
    const QRegion redraw = stale_ & area;
    drew_ = !redraw.isEmpty();
    redrawn_ = drew_ ? QRegion(redraw.boundingRect()) : QRegion();
    const QRegion mapRedraw = mapStale_ & (drew_ ? redraw.boundingRect() : QRect());
    drewMap_ = !mapRedraw.isEmpty();
    if (drewMap_) {
        // As a repaint of the stale part's bounds would draw it on the device.
        const QRect bounds = mapRedraw.boundingRect();
        QPainter kept(&map_);
        Begin(kept, painter, visible);
        kept.fillRect(bounds, QColor::fromRgba(key.background));
        kept.setClipRect(bounds);
        layers.map(kept, bounds);
        mapStale_ -= bounds;
    }
    if (drew_) {
        const QRect bounds = redraw.boundingRect();
        CopyArea(frame_, map_, bounds, visible, device.ratio);
        QPainter kept(&frame_);
        Begin(kept, painter, visible);
        kept.setClipRect(bounds);
        layers.document(kept, bounds);
        stale_ -= bounds;
    }
    const QRect source = area.translated(-visible.topLeft());
    painter.drawImage(area.topLeft(), frame_,
                      QRect(source.topLeft() * device.ratio, source.size() * device.ratio));
}
