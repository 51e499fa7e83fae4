#pragma once
// The map picture onto a printer canvas: in one scaled drawing, or in bands of
// 32 source pixels square for printers that cannot take a large picture at once.
#include "platform/progress.h"

#include <QImage>
#include <QRect>

#include <cstdint>

class QPainter;

// Draws the src part of the picture scaled onto dest. clustered prints in bands
// straight away. The brightness applies to the single drawing only; bands are
// drawn plain. The progress counts bands (0 of n first, n of n when done); Stop
// ends the printing after the band being drawn, with false. True when the
// (last) drawing reached the canvas.
bool PrintBitmap(QPainter& canvas, const QRect& dest, const QRect& src, const QImage& bitmap, bool clustered,
                 std::int16_t brightness, platform::TProgress& progress = platform::NoProgress());
