/*
 * Draws the route's lines, shapes and text through a QPainter it refers to but does not own. The
 * painter holds the pen, and the pen setters read it, change one property and put it back. The
 * canvas keeps its own record of the brush colour, so that a clear brush can regain it later. The
 * guards and the fill batch work on the same painter, so a waiting batch must be flushed before
 * anything else is drawn.
 */
#include "route/canvas.h"

#include "foundation/device_metrics.h"
#include "foundation/raster_operations.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>

#include <cmath>

TCanvas::TCanvas(QPainter& painter, const TScaler* scaler) : Painter(painter), Scaler(scaler) {
    Painter.setBackgroundMode(Qt::TransparentMode);
    Painter.setBrush(ToQColor(Brush));
}

TColor TCanvas::PenColor() const {
    // Red goes into the low byte: pure red gives 0x0000FF, pure blue 0xFF0000.
    const QColor c = Painter.pen().color();
    return static_cast<TColor>(c.red()) | static_cast<TColor>(c.green()) << 8 |
           static_cast<TColor>(c.blue()) << 16;
}

// The pen setters end here, so a change of colour or width also renews the round caps and joins.
void TCanvas::ApplyPen(QPen pen) {
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    Painter.setPen(pen);
}

void TCanvas::SetPenColor(TColor colour) {
    QPen pen = Painter.pen();
    pen.setColor(ToQColor(colour));
    ApplyPen(pen);
}

int TCanvas::PenWidth() const {
    return std::max(1, Painter.pen().width());
}

void TCanvas::SetPenWidth(int width) {
    QPen pen = Painter.pen();
    pen.setWidth(std::max(1, width));
    ApplyPen(pen);
}

void TCanvas::SetPenMode(TPenMode mode) {
    Mode = mode;
    // Runs for every mode, with false for the others, before Xor sets its composition mode. Where
    // the painter has no raster operations, Xor is recorded in Mode but sets no composition mode.
    SetMaskPenMode(Painter, mode == TPenMode::Mask);
    if (mode == TPenMode::Xor && HasRasterOperations(Painter))
        Painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
}

void TCanvas::SetBrushColor(TColor colour) {
    Brush = colour;
    // While the brush is clear the colour is only remembered; SetBrushClear(false) applies it.
    if (!NoBrush) Painter.setBrush(ToQColor(colour));
}

void TCanvas::SetBrushClear(bool clear) {
    NoBrush = clear;
    if (clear)
        Painter.setBrush(Qt::NoBrush);
    else
        Painter.setBrush(ToQColor(Brush));
}

int TCanvas::FontSize() const {
    return Painter.font().pointSize();
}

void TCanvas::SetFontSize(int points) {
    QFont font = Painter.font();
    font.setPointSize(std::max(1, points));
    Painter.setFont(font);
}

void TCanvas::SetBold(bool bold) {
    QFont font = Painter.font();
    font.setBold(bold);
    Painter.setFont(font);
}

TRect TCanvas::ClipRect() const {
    if (HeldClip) return *HeldClip;
    if (Painter.hasClipping()) return TRect::FromQRect(Painter.clipBoundingRect().toAlignedRect());
    const QPaintDevice* device = Painter.device();
    if (!device) return TRect{};
    const QRectF all(0, 0, device->width(), device->height());
    // With no clip, the whole device is taken back through the transform: a painter moved 100 to
    // the right has its left edge at -100.
    return TRect::FromQRect(Painter.transform().inverted().mapRect(all).toAlignedRect());
}

TClipHold::TClipHold(TCanvas& canvas) : Canvas(canvas), Previous(canvas.HeldClip) {
    // An outer hold must be dropped first, or ClipRect would answer with its rectangle instead of
    // asking the painter; the destructor brings it back from Previous.
    Canvas.HeldClip.reset();
    Canvas.HeldClip = Canvas.ClipRect();
}

TClipHold::~TClipHold() {
    Canvas.HeldClip = Previous;
}

void TCanvas::MoveTo(int x, int y) {
    Cursor = QPoint(x, y);
}

void TCanvas::LineTo(int x, int y) {
    Painter.drawLine(Cursor, QPoint(x, y));
    Cursor = QPoint(x, y);
}

void TCanvas::FillRect(const TRect& r, TColor colour) {
    Painter.fillRect(r.ToQRect(), ToQColor(colour));
}

void TCanvas::Rectangle(const TRect& r) {
    // The outline lies inside the rectangle, right and bottom edges excluded.
    Painter.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
}

void TCanvas::Ellipse(const TRect& r) {
    // As in Rectangle, a width of 10 from column 0 passes 9 to Qt, whose one-pixel outline then
    // covers columns 0 to 9.
    Painter.drawEllipse(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
}

void TCanvas::Polygon(const QPoint* points, int count) {
    Painter.drawPolygon(points, count);
}

TRect TCanvas::TextRect(int x, int y, const std::string& text) const {
    const QFontMetrics metrics = DeviceFontMetrics(Painter);
    return TRect{x, y, x + metrics.horizontalAdvance(QString::fromStdString(text)), y + metrics.height()};
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    TextOut(x, y, text, FontColor);
}

void TCanvas::TextOut(int x, int y, const std::string& text, TColor colour) {
    const QPen saved = Painter.pen();
    // The pen mode is for lines and shapes: text is always drawn as it is.
    const QPainter::CompositionMode mode = Painter.compositionMode();
    const double opacity = Painter.opacity();
    Painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    Painter.setOpacity(1.0);
    Painter.setPen(ToQColor(colour));
    Painter.drawText(QRect(x, y, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                     QString::fromStdString(text));
    Painter.setPen(saved);
    Painter.setCompositionMode(mode);
    Painter.setOpacity(opacity);
}

namespace {

// QPainter::fillRect and drawRects reach the same span filler only on the
// raster engine, for rectangles moved by whole pixels at most, unblended.
bool FillsTogether(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    const QTransform t = painter.deviceTransform();
    return engine && engine->type() == QPaintEngine::Raster &&
           !painter.testRenderHint(QPainter::Antialiasing) && painter.opacity() == 1.0 &&
           t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
           t.dy() == std::floor(t.dy());
}

} // namespace

void TFillBatch::FillRect(const TRect& r, TColor colour) {
    if (!Rects.empty() && colour != Colour) Flush();
    // The painter is asked only when a batch starts; later rectangles join on that answer, hence
    // the flush before its state changes.
    if (Rects.empty() && !FillsTogether(Canvas.Painter)) {
        Canvas.FillRect(r, colour);
        return;
    }
    Colour = colour;
    if (Rects.capacity() == 0) Rects.reserve(256);
    Rects.push_back(r.ToQRect());
}

void TFillBatch::Flush() {
    if (Rects.empty()) return;
    QPainter& painter = Canvas.Painter;
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    // Without a pen, drawRects fills exactly the rectangles; an outline would widen them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(Colour));
    painter.drawRects(Rects.data(), static_cast<int>(Rects.size()));
    painter.setPen(pen);
    painter.setBrush(brush);
    Rects.clear();
}

TCanvasStateSaver::TCanvasStateSaver(TCanvas& canvas)
    : Canvas(canvas), Pen(canvas.PenColor()), Width(canvas.PenWidth()), Brush(canvas.BrushColor()),
      NoBrush(canvas.BrushClear()), FontSize(canvas.FontSize()) {}

TCanvasStateSaver::~TCanvasStateSaver() {
    Canvas.SetPenColor(Pen);
    Canvas.SetPenWidth(Width);
    // The colour comes before the clear flag: if the brush is clear now, the colour is only
    // recorded, and SetBrushClear then applies it or keeps the brush clear.
    Canvas.SetBrushColor(Brush);
    Canvas.SetBrushClear(NoBrush);
    // Qt reports -1 points for a font sized in pixels, and such a size is not put back.
    if (FontSize > 0) Canvas.SetFontSize(FontSize);
}
