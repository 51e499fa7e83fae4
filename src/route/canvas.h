#pragma once
// The drawing surface of the route layers: a QPainter with the state the route
// drawing relies on (pen, brush, text colour) and the calibration the points'
// screen positions come from. The calibration travels with the canvas, so that
// speed vectors, releve arrow heads and APRS area objects convert through the
// document being drawn, never through a calibration kept from an earlier call.
#include "foundation/rect.h"
#include "route/route_color.h"

#include <QFont>
#include <QPainter>

#include <optional>
#include <string>
#include <vector>

class TScaler;

enum class TPenMode { Copy, Mask, Xor };

class TCanvas {
public:
    TCanvas(QPainter& painter, const TScaler* scaler);

    QPainter& Painter;
    const TScaler* Scaler; // the drawing calibration; null when there is none
    TColor FontColor = 0;  // colour of text
    bool Metafile = false; // the device records a metafile: no meaningful clip box

    TColor PenColor() const;
    void SetPenColor(TColor colour);
    int PenWidth() const;
    void SetPenWidth(int width);
    TPenMode PenMode() const { return Mode; }
    void SetPenMode(TPenMode mode);
    TColor BrushColor() const { return Brush; }
    void SetBrushColor(TColor colour);
    bool BrushClear() const { return NoBrush; }
    void SetBrushClear(bool clear);
    int FontSize() const;
    void SetFontSize(int points);
    void SetBold(bool bold);

    // The visible part of the device, in the painter's coordinates.
    TRect ClipRect() const;

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void FillRect(const TRect& r, TColor colour);
    // The rectangle's outline in the pen, filled with the brush unless it is clear.
    void Rectangle(const TRect& r);
    void Ellipse(const TRect& r);
    void Polygon(const QPoint* points, int count);
    // The text measured on one line: its width and the font's line height.
    TRect TextRect(int x, int y, const std::string& text) const;
    // One line of text with its top-left at (x, y), in the text colour (or the given one).
    void TextOut(int x, int y, const std::string& text);
    void TextOut(int x, int y, const std::string& text, TColor colour);

private:
    friend class TClipHold;
    void ApplyPen(QPen pen);
    std::optional<TRect> HeldClip;
    TPenMode Mode = TPenMode::Copy;
    TColor Brush = 0xFFFFFF;
    bool NoBrush = false;
    QPoint Cursor;
};

// The clip rectangle asked once and answered by ClipRect while the guard lives:
// a pass over thousands of points asks for it at each, and the painter takes
// longer to answer than a point takes to draw. Nothing may change the
// painter's clip meanwhile.
class TClipHold {
public:
    explicit TClipHold(TCanvas& canvas);
    ~TClipHold();
    TClipHold(const TClipHold&) = delete;
    TClipHold& operator=(const TClipHold&) = delete;

private:
    TCanvas& Canvas;
    std::optional<TRect> Previous;
};

// Rectangles filled one after another, drawn together: the thousands of point
// markers of a long route cost the painter one call, not one each. Where the
// painter fills rectangles through the same pixels either way (a window or a
// picture, moved by whole pixels, without antialiasing) they wait for Flush or
// a fill in another colour; elsewhere each is filled as it comes. Whoever
// draws anything else on the canvas, or changes how it fills, flushes first.
class TFillBatch {
public:
    explicit TFillBatch(TCanvas& canvas) : Canvas(canvas) {}
    ~TFillBatch() { Flush(); }
    TFillBatch(const TFillBatch&) = delete;
    TFillBatch& operator=(const TFillBatch&) = delete;

    void FillRect(const TRect& r, TColor colour);
    void Flush();

private:
    TCanvas& Canvas;
    std::vector<QRect> Rects;
    TColor Colour = 0; // of every rectangle waiting
};

// A saved pen width, colour and brush colour put back when the guard leaves.
class TCanvasStateSaver {
public:
    explicit TCanvasStateSaver(TCanvas& canvas);
    ~TCanvasStateSaver();
    TCanvasStateSaver(const TCanvasStateSaver&) = delete;
    TCanvasStateSaver& operator=(const TCanvasStateSaver&) = delete;

private:
    TCanvas& Canvas;
    TColor Pen;
    int Width;
    TColor Brush;
    bool NoBrush;
    int FontSize;
};
