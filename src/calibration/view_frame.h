#pragma once
// The map view's picture, grid and document as last painted for the visible
// rectangle, kept between repaints: a repaint that only refreshes what is drawn
// over them (the creation line, the selection rectangle) copies them instead of
// drawing them again. Whatever the view shows differently drops the kept
// pixels: every invalidation of the map, another visible rectangle, zoom,
// picture, document or view size.
#include "foundation/rect.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QSize>

#include <functional>

class QPainter;

// What the kept pixels were drawn for, besides the invalidations.
struct TViewFrameKey {
    TRect visible; // in view pixels
    double zoom = 0;
    QSize box;          // the whole paint area, in view pixels
    qint64 picture = 0; // QImage::cacheKey of the map picture
    const void* document = nullptr;
    QRgb background = 0; // where no map lies
    friend bool operator==(const TViewFrameKey&, const TViewFrameKey&) = default;
};

class TViewFrame {
public:
    // Draws `area` (view pixels) onto a painter clipped to it and already
    // filled with the background: the map view's own paint.
    using TDraw = std::function<void(QPainter& painter, const QRect& area)>;

    // The whole view changed.
    void Invalidate();
    // What lies in `area` (view pixels) changed.
    void Invalidate(const QRect& area);

    // Paints `area` of the view onto `painter` (view coordinates, clipped to
    // `area`): the part inside the visible rectangle from the kept pixels, after
    // drawing what of it is stale into them exactly as `draw` would draw it
    // directly; the rest, and everything on a device the kept pixels cannot
    // stand for, directly.
    void Paint(QPainter& painter, const QRect& area, const TViewFrameKey& key, const TDraw& draw);

    // Whether the last Paint drew anything anew (for tests and measurements).
    bool DrewLastTime() const { return drew_; }

private:
    QImage frame_;
    TViewFrameKey key_;
    QRegion stale_;
    bool valid_ = false;
    bool drew_ = false;
};
