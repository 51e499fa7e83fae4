#pragma once
// A paint box: a plain area whose drawing is a handler of its window. The
// background is the window colour; the handler runs through the exception barrier.
#include <QWidget>

#include <functional>

class QPainter;

class TPaintBox : public QWidget {
    Q_OBJECT
public:
    using PaintHandler = std::function<void(QPainter&)>;
    TPaintBox(QWidget* parent, const char* name);
    void SetPaintHandler(PaintHandler handler) { paint_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaintHandler paint_;
};
