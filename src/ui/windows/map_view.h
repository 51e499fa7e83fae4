#pragma once
// The map view: a paint box (tpbMain) inside a scroll box (scrollMain). The paint
// box is as large as the zoomed map, and its paint handler is given only the
// part that shows, so that a 12,000-pixel map at 2000 % scrolls without drawing
// what is out of sight.
#include <QScrollArea>
#include <QWidget>

#include <functional>

class QMouseEvent;
class QPainter;
class QWheelEvent;

// The map view's mouse as the main window handles it; a handler left empty does nothing.
struct TMapMouseHandlers {
    std::function<void(QMouseEvent*)> press;
    std::function<void(QMouseEvent*)> move;
    std::function<void(QMouseEvent*)> release;
    std::function<void(QMouseEvent*)> doubleClick;
    std::function<void(QWheelEvent*)> wheel;
};

class TMapPaintBox : public QWidget {
    Q_OBJECT
public:
    // paint: the painter and the area to repaint, in view pixels. The paint
    // handler covers the whole area, background included.
    using PaintHandler = std::function<void(QPainter&, const QRect&)>;
    explicit TMapPaintBox(QWidget* parent);
    void SetPaintHandler(PaintHandler handler) { paint_ = std::move(handler); }
    // Drawn after the map on every paint: the drag feedback (selection outline,
    // rubber band, creation line) that is never part of the map itself.
    void SetOverlayHandler(PaintHandler handler) { overlay_ = std::move(handler); }
    void SetMouseHandlers(TMapMouseHandlers handlers) { mouse_ = std::move(handlers); }
    // A wheel turned anywhere over the map view.
    void Wheel(QWheelEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    PaintHandler paint_;
    PaintHandler overlay_;
    TMapMouseHandlers mouse_;
};

class TMapView : public QScrollArea {
    Q_OBJECT
public:
    explicit TMapView(QWidget* parent);
    TMapPaintBox* PaintBox() const { return box_; }
    // Width of a vertical scroll bar (the height of a horizontal one).
    int BarExtent() const;

signals:
    void Resized();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The wheel steps points and zooms (the paint box's handler), never scrolls.
    void wheelEvent(QWheelEvent* event) override;

private:
    TMapPaintBox* box_;
};
