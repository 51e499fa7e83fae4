#pragma once
// Raster operations (a pen ANDed into what lies under it, so that the map
// shows through) exist on the raster engine only: windows and pictures. On
// printers and vector files the pen copies.
#include <QPaintEngine>
#include <QPainter>

inline bool HasRasterOperations(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster;
}

// Pen mode mask where raster operations exist, else copy.
inline void SetMaskPenMode(QPainter& painter, bool mask) {
    painter.setCompositionMode(mask && HasRasterOperations(painter) ? QPainter::RasterOp_SourceAndDestination
                                                                    : QPainter::CompositionMode_SourceOver);
}
