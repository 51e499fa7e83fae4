#pragma once
// Colours stored as 0x00BBGGRR values (red in the low byte) for Qt's painting.
#include <QColor>

#include <cstdint>

inline QColor ToQColor(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}
