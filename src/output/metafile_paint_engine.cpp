/*
 * Turns QPainter calls into filled polygons, thin lines and pictures for a metafile sink, in whole
 * device pixels. QPainter opens the engine with begin and reports state changes through
 * updateState; the draw methods work from the pen, brush, transform and clip copied there. Shapes
 * pass through drawPath, which fills the interior and then draws the pen, while pixmaps and images
 * go through drawImage. The sink knows no clip and no page edge, so both are applied here before
 * anything reaches it. The device owns the engine, but the sink is held by reference and must
 * outlive both.
 */
#include "output/metafile_paint_engine.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPixmap>

#include <cmath>

namespace {

constexpr int kDpi = 96; // the metafiles' reference resolution: one pixel is one logical unit

// Curves are flattened and corners rounded to whole pixels, so the path must already be in device
// pixels. A subpath of a single point is dropped.
std::vector<QPolygon> ToPolygons(const QPainterPath& path) {
    std::vector<QPolygon> polygons;
    for (const QPolygonF& polygon : path.toSubpathPolygons())
        if (polygon.size() >= 2) polygons.push_back(polygon.toPolygon());
    return polygons;
}

bool Visible(const QColor& colour) {
    return colour.isValid() && colour.alpha() > 0;
}

} // namespace

TMetafilePaintEngine::TMetafilePaintEngine(TMetafileSink& sink)
    : QPaintEngine(QPaintEngine::AllFeatures), sink_(sink) {}

bool TMetafilePaintEngine::begin(QPaintDevice* device) {
    bounds_ = QRectF(0, 0, device->width(), device->height());
    setActive(true);
    return true;
}

bool TMetafilePaintEngine::end() {
    setActive(false);
    return true;
}

void TMetafilePaintEngine::updateState(const QPaintEngineState& state) {
    const QPaintEngine::DirtyFlags flags = state.state();
    if (flags & DirtyPen) pen_ = state.pen();
    if (flags & DirtyBrush) brush_ = state.brush();
    if (flags & DirtyTransform) transform_ = state.transform();
    // QPainter gives the clip path in logical coordinates, hence the mapping to device pixels,
    // where it meets the mapped shapes. The flag is kept beside the path because an empty clip_
    // with clipping_ set hides everything, while without it nothing is clipped.
    if (flags & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled | DirtyTransform)) {
        QPainter* p = painter();
        clipping_ = p && p->hasClipping();
        clip_ = clipping_ ? p->combinedTransform().map(p->clipPath()) : QPainterPath();
    }
}

void TMetafilePaintEngine::Fill(const QPainterPath& devicePath, const QBrush& brush) {
    if (brush.style() == Qt::NoBrush || !Visible(brush.color())) return;
    QPainterPath shape = clipping_ ? devicePath.intersected(clip_) : devicePath;
    // Nothing outside the picture: readers that frame a metafile by what it
    // draws (libwmf) would shrink it.
    if (!bounds_.contains(shape.controlPointRect())) {
        QPainterPath all;
        all.addRect(bounds_);
        shape = shape.intersected(all);
    }
    const std::vector<QPolygon> polygons = ToPolygons(shape);
    if (!polygons.empty())
        sink_.FillPolygons(polygons, brush.color().rgb(), shape.fillRule() == Qt::WindingFill);
}

void TMetafilePaintEngine::drawPath(const QPainterPath& path) {
    const QPainterPath device = transform_.map(path);
    // The interior goes first, so that the pen lies over its edge.
    Fill(device, brush_);
    if (pen_.style() == Qt::NoPen || !Visible(pen_.color())) return;
    // A cosmetic pen keeps its width in device pixels; any other scales with the drawing.
    const double scale = pen_.isCosmetic() ? 1.0 : std::sqrt(std::abs(transform_.determinant()));
    const double width = std::max(1.0, pen_.widthF() * scale);
    // A polyline reaches the sink uncut, so this short way is taken only when neither the clip nor
    // the device edge could cut the line.
    if (pen_.style() == Qt::SolidLine && width <= 1.5 && !clipping_ &&
        bounds_.contains(device.controlPointRect())) {
        for (const QPolygon& line : ToPolygons(device))
            sink_.Polyline(line, pen_.color().rgb(), 1);
        return;
    }
    QPainterPathStroker stroker(QPen(pen_.brush(), width, pen_.style(), pen_.capStyle(), pen_.joinStyle()));
    // The pen rebuilt above carries the style but not a custom pattern. Dash lengths count in pen
    // widths, so they grow with the scaled width by themselves.
    if (pen_.style() == Qt::CustomDashLine) stroker.setDashPattern(pen_.dashPattern());
    QPainterPath outline = stroker.createStroke(device);
    // An outline overlaps itself where the line crosses or turns; odd-even filling would leave
    // holes there.
    outline.setFillRule(Qt::WindingFill);
    Fill(outline, QBrush(pen_.color()));
}

void TMetafilePaintEngine::drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) {
    if (pointCount < 2) return;
    QPainterPath path;
    path.moveTo(points[0]);
    for (int i = 1; i < pointCount; ++i)
        path.lineTo(points[i]);
    if (mode == PolylineMode) {
        // drawPath fills with brush_, so an open line needs it empty for the call. It must be put
        // back, as updateState renews it only when the painter's brush changes.
        const QBrush brush = brush_;
        brush_ = Qt::NoBrush;
        drawPath(path);
        brush_ = brush;
        return;
    }
    path.closeSubpath();
    path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
    drawPath(path);
}

void TMetafilePaintEngine::drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) {
    drawImage(r, pm.toImage(), sr);
}

void TMetafilePaintEngine::drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                                     Qt::ImageConversionFlags) {
    // Pictures are placed, not turned: the drawings rotate no picture.
    QRectF target = transform_.mapRect(r);
    QRectF source = sr;
    const QRectF shown = clipping_ ? clip_.boundingRect().intersected(bounds_) : bounds_;
    if (!shown.contains(target)) {
        const QRectF visible = target.intersected(shown);
        if (visible.isEmpty()) return;
        // The source is cut in the same proportion as the target. A 100 wide source on a target
        // from -50 to 150 has sx 0.5: 50 hidden pixels move the source start by 25 and leave 75 of
        // its width. An empty target has already returned, so neither division is by zero.
        const double sx = source.width() / target.width();
        const double sy = source.height() / target.height();
        source = QRectF(source.left() + (visible.left() - target.left()) * sx,
                        source.top() + (visible.top() - target.top()) * sy, visible.width() * sx,
                        visible.height() * sy);
        target = visible;
    }
    const QRect part = source.toAlignedRect().intersected(image.rect());
    const QRect placed = target.toAlignedRect();
    if (part.isEmpty() || placed.isEmpty()) return;
    // Transparent parts are shown on white, as on the exported pictures.
    QImage opaque(part.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        // The inner block ends this painter before the sink reads the picture.
        QPainter p(&opaque);
        p.drawImage(QPoint(0, 0), image, part);
    }
    sink_.Image(placed, opaque);
}

TMetafilePaintDevice::TMetafilePaintDevice(int width, int height, TMetafileSink& sink)
    : width_(width), height_(height), engine_(std::make_unique<TMetafilePaintEngine>(sink)) {}

TMetafilePaintDevice::~TMetafilePaintDevice() = default;

int TMetafilePaintDevice::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return width_;
    case PdmHeight:
        return height_;
    case PdmWidthMM:
        // At 96 dots per inch, 960 pixels are 254 mm. Size and resolution must agree, since Qt
        // turns font points into pixels by the latter: 12 points make 16 pixels.
        return static_cast<int>(std::lround(width_ * 25.4 / kDpi));
    case PdmHeightMM:
        return static_cast<int>(std::lround(height_ * 25.4 / kDpi));
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return kDpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    default:
        return 0;
    }
}
