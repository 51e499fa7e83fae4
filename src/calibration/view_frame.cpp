#include "calibration/view_frame.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace {

// The kept pixels are blended exactly as the device would blend them only in its
// own format, at one device pixel per view pixel.
QImage::Format KeptFormat(QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice())
        return QImage::Format_Invalid;
    const QPaintDevice* device = engine->paintDevice();
    if (device->devType() != QInternal::Image || device->devicePixelRatio() != 1.0)
        return QImage::Format_Invalid;
    const QImage::Format format = static_cast<const QImage*>(device)->format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied
               ? format
               : QImage::Format_Invalid;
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
    const QImage::Format format = KeptFormat(painter);
    if (format == QImage::Format_Invalid || !PlainPainter(painter) || !visible.contains(area) ||
        area.isEmpty()) {
        draw(painter, area);
        return;
    }
    if (!valid_ || !(key == key_) || frame_.size() != visible.size() || frame_.format() != format) {
        if (frame_.size() != visible.size() || frame_.format() != format)
            frame_ = QImage(visible.size(), format);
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
    painter.drawImage(area.topLeft(), frame_, area.translated(-visible.topLeft()));
}
