#pragma once
// The lines of one route pass, gathered by colour and drawn together. A route
// at a small zoom is thousands of wide, round-ended lines a pixel or less long,
// each of which the painter strokes and fills on its own; in a window or a
// picture drawn without antialiasing, where a pixel is either covered or not,
// the lines of one colour are instead filled as one shape: every pixel whose
// centre lies within half the pen's width of one of the lines, row by row.
// That is the shape the painter strokes, and a pixel's colour depends on the
// lines near it alone, so that a part of the view drawn again matches the
// whole view drawn anew. Anywhere else (printers, vector files, antialiased or
// scaled pictures, pens one or an odd number of pixels wide) each line is
// drawn as it comes, but for a translucent pen, whose lines of one colour are
// stroked together as one path.
#include "route/canvas.h"
#include "route/segment_rows.h"

#include <QLine>
#include <QPainterPath>

#include <optional>
#include <vector>

class TLineBatch {
public:
    explicit TLineBatch(TCanvas& canvas) : Canvas(canvas) {}
    // Draws what is left.
    ~TLineBatch();
    TLineBatch(const TLineBatch&) = delete;
    TLineBatch& operator=(const TLineBatch&) = delete;

    // A line from `from` to `to` in `colour` and the canvas's pen otherwise.
    void Add(TColor colour, QPoint from, QPoint to);
    // Draws the lines gathered so far.
    void Flush();

private:
    TCanvas& Canvas;
    std::vector<QLine> Lines;
    QPainterPath Path;              // the lines of a translucent pen
    std::optional<TColor> Colour;   // the pen's, that of every line gathered
    std::optional<bool> AsOneShape; // asked at the first line
};
