#pragma once
// Font metrics on the device being painted: a printer or PDF page has other
// pixels per point than the screen, so texts are measured where they are drawn.
#include <QFontMetrics>
#include <QPainter>

inline QFontMetrics DeviceFontMetrics(const QFont& font, const QPainter& painter) {
    QPaintDevice* device = painter.device();
    return device ? QFontMetrics(font, device) : QFontMetrics(font);
}

inline QFontMetrics DeviceFontMetrics(const QPainter& painter) {
    return DeviceFontMetrics(painter.font(), painter);
}
