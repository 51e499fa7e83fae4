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

} // namespace

void TViewFrame::Invalidate() {
    valid_ = false;
}

void TViewFrame::Invalidate(const QRect& area) {
    stale_ += area;
}

void TViewFrame::Paint(QPainter& painter, const QRect& area, const TViewFrameKey& key, const TDraw& draw) {
    drew_ = true;
    const QRect visible = key.visible.ToQRect();
    const TKeptDevice device = KeptDevice(painter);
    if (device.format == QImage::Format_Invalid || !PlainPainter(painter) || !visible.contains(area) ||
        area.isEmpty()) {
        draw(painter, area);
        return;
    }
    const QSize size = visible.size() * device.ratio;
    if (!valid_ || !(key == key_) || frame_.size() != size || frame_.format() != device.format) {
        if (frame_.size() != size || frame_.format() != device.format) {
            frame_ = QImage(size, device.format);
            frame_.setDevicePixelRatio(device.ratio);
        }
        const QPaintDevice* target = painter.device();
        // Text in points takes the device's resolution: a window's may not be a picture's.
        if (target) {
            frame_.setDotsPerMeterX(static_cast<int>(std::lround(target->logicalDpiX() / 0.0254)));
            frame_.setDotsPerMeterY(static_cast<int>(std::lround(target->logicalDpiY() / 0.0254)));
        }
        key_ = key;
        stale_ = visible;
        valid_ = true;
    }
    const QRegion redraw = stale_ & area;
    drew_ = !redraw.isEmpty();
    if (drew_) {
        // As a repaint of the stale part's bounds would draw it on the device.
        const QRect bounds = redraw.boundingRect();
        QPainter kept(&frame_);
        kept.setFont(painter.font());
        kept.setPen(painter.pen());
        kept.setBrush(painter.brush());
        kept.setBackground(painter.background());
        kept.setRenderHints(painter.renderHints());
        kept.translate(-visible.left(), -visible.top());
        kept.fillRect(bounds, QColor::fromRgba(key.background));
        kept.setClipRect(bounds);
        draw(kept, bounds);
        stale_ -= bounds;
    }
    const QRect source = area.translated(-visible.topLeft());
    painter.drawImage(area.topLeft(), frame_,
                      QRect(source.topLeft() * device.ratio, source.size() * device.ratio));
}
