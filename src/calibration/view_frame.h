#pragma once
// The map view's picture, grid and document as last painted for the visible
// rectangle, kept between repaints: a repaint that only refreshes what is drawn
// over them (the creation line, the selection rectangle) copies them instead of
// drawing them again. They are kept in two layers, the map with its grid and
// the document over it, so that a change of the document alone (an edit, the
// current point) draws the document again over the kept map and grid. Whatever
// the view shows differently drops the kept pixels: every invalidation of the
// map, another visible rectangle, zoom, picture, document or view size.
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
    // Draws `area` (view pixels) onto a painter clipped to it: the map view's
    // own paint, in two parts. The map part draws onto the background colour,
    // the document part over what the map part drew.
    using TDraw = std::function<void(QPainter& painter, const QRect& area)>;
    struct TLayers {
        TDraw map;      // the picture and the grid
        TDraw document; // what the document draws over them
    };

    // The whole view changed.
    void Invalidate();
    // What lies in `area` (view pixels) changed.
    void Invalidate(const QRect& area);
    // Only what the document draws changed, anywhere in the view.
    void InvalidateDocument();

    // Paints `area` of the view onto `painter` (view coordinates, clipped to
    // `area`): the part inside the visible rectangle from the kept pixels, after
    // drawing what of them is stale exactly as the layers would draw it
    // directly; the rest, and everything on a device the kept pixels cannot
    // stand for, directly. The painter's device needs no filling first.
    void Paint(QPainter& painter, const QRect& area, const TViewFrameKey& key, const TLayers& layers);

    // Paints `area` onto `painter` without kept pixels, as Paint would.
    static void DrawDirectly(QPainter& painter, const QRect& area, const TLayers& layers, QRgb background);

    // Whether the last Paint drew anything anew, and whether that included the
    // map part (for tests and measurements).
    bool DrewLastTime() const { return drew_; }
    bool DrewMapLastTime() const { return drewMap_; }
    // What the last Paint drew anew, in view pixels.
    const QRegion& RedrawnLastTime() const { return redrawn_; }

private:
    QImage map_;   // the picture and grid
    QImage frame_; // with the document over them
    TViewFrameKey key_;
    QRegion mapStale_;
    QRegion stale_; // holds mapStale_: the document is drawn again over a new map
    QRegion redrawn_;
    bool valid_ = false;
    bool drew_ = false;
    bool drewMap_ = false;
};
