/*
 * Converts pictures to the bitmap form libuemf records take, and keeps one pen and one brush for
 * drawing into a metafile. Repeated calls with the same colour and width reuse the handle, where 0
 * means that none exists yet.
 */
#include "output/gdi_sink.h"

#include <cstdlib>

TDib::TDib(const QImage& image, int bits) {
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    width = rgba.width();
    height = rgba.height();
    int tableSize = 0;
    if (RGBA_to_DIB(&pixels, &size, &table_, &tableSize, reinterpret_cast<const char*>(rgba.constBits()),
                    width, height, static_cast<int>(rgba.bytesPerLine()), static_cast<uint32_t>(bits), 0,
                    1) != 0) {
        // Leaves pixels and info null, so Ok() is false although width and height are set.
        std::free(pixels);
        pixels = nullptr;
        return;
    }
    info = bitmapinfo_set(
        bitmapinfoheader_set(width, height, 1, static_cast<uint16_t>(bits), U_BI_RGB, 0, 0, 0, 0, 0),
        nullptr);
}

TDib::~TDib() {
    std::free(info);
    std::free(pixels);
    std::free(table_);
}

void TGdiSink::SelectBrush(QRgb colour) {
    if (!brush_ || brushColour_ != colour) {
        // A GDI object must not be deleted while it is selected, hence the null brush first.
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
    // Zeroed so that a later select makes a new object instead of using a deleted handle.
    pen_ = brush_ = 0;
}
