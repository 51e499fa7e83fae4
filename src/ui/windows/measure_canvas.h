#pragma once
// A canvas for measuring: hit tests and collected rectangles need one, and draw nothing.
#include "route/canvas.h"

#include <QFont>
#include <QImage>
#include <QPainter>

class TMeasureCanvas {
public:
    TMeasureCanvas(const QFont& font, const TScaler* scaler)
        : image_(1, 1, QImage::Format_RGB32), painter_(&image_), canvas_(painter_, scaler) {
        painter_.setFont(font);
    }
    TCanvas* operator->() { return &canvas_; }
    TCanvas* get() { return &canvas_; }

private:
    QImage image_;
    QPainter painter_;
    TCanvas canvas_;
};
