#include "output/gdi_sink.h"

void TGdiSink::SelectBrush(QRgb colour) {
    if (!brush_ || brushColour_ != colour) {
        SelectNullBrush();
        if (brush_) DeleteObject(brush_);
        brush_ = CreateBrush(colour);
        brushColour_ = colour;
    }
    SelectObject(brush_);
}

void TGdiSink::SelectPen(QRgb colour, int width) {
    if (!pen_ || penColour_ != colour || penWidth_ != width) {
        SelectNullPen();
        if (pen_) DeleteObject(pen_);
        pen_ = CreatePen(colour, width);
        penColour_ = colour;
        penWidth_ = width;
    }
    SelectObject(pen_);
}

void TGdiSink::ReleaseObjects() {
    SelectNullPen();
    SelectNullBrush();
    if (pen_) DeleteObject(pen_);
    if (brush_) DeleteObject(brush_);
    pen_ = brush_ = 0;
}
