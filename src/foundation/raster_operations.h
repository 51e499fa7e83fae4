#pragma once
// Raster operations (a pen ANDed into what lies under it, so that the map
// shows through) exist on the raster engine only: windows and pictures. A PDF
// (a PDF file, or a printer, which prints one) keeps no raster operation and no
// composition mode but plain drawing over what lies under it; it does keep a
// drawing's opacity, so there the pen is drawn half translucent and the map
// shows through it. Metafiles keep neither: there the pen copies.
#include <QPaintEngine>
#include <QPainter>

inline bool HasRasterOperations(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster;
}

// The opacity of a masking pen on a PDF.
inline constexpr double kMaskOpacity = 0.5;

// Pen mode mask where the device can show the map through the pen, else copy.
inline void SetMaskPenMode(QPainter& painter, bool mask) {
    const QPaintEngine* engine = painter.paintEngine();
    const bool raster = HasRasterOperations(painter);
    painter.setCompositionMode(mask && raster ? QPainter::RasterOp_SourceAndDestination
                                              : QPainter::CompositionMode_SourceOver);
    painter.setOpacity(mask && !raster && engine && engine->type() == QPaintEngine::Pdf ? kMaskOpacity : 1.0);
}
