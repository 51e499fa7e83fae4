#pragma once
// The map view: a paint box (tpbMain) inside a scroll box (scrollMain). The paint
// box is as large as the zoomed map, and its paint handler is given only the
// part that shows, so that a 12,000-pixel map at 2000 % scrolls without drawing
// what is out of sight.
#include <QScrollArea>
#include <QWidget>

#include <functional>

class QPainter;

class TMapPaintBox : public QWidget {
    Q_OBJECT
public:
    // paint: the painter and the area to repaint, in view pixels.
    using PaintHandler = std::function<void(QPainter&, const QRect&)>;
    explicit TMapPaintBox(QWidget* parent);
    void SetPaintHandler(PaintHandler handler) { paint_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaintHandler paint_;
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

private:
    TMapPaintBox* box_;
};
