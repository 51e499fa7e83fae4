#pragma once
// One point placed on a calibrated map: a route point, a beacon, a releve point,
// a mobile or the live position. A plain value, held by value in its containers.
#include "calibration/map_position.h"
#include "foundation/altitude.h"
#include "foundation/compact_text.h"
#include "foundation/distance.h"
#include "foundation/rect.h"
#include "geodesy/grid_pos.h"
#include "route/route_color.h"

#include <cstdint>
#include <string>
#include <vector>

class QImage;
class TCanvas;
class TFillBatch;
class TScaler;

inline constexpr int kNoSymbol = -1;
inline constexpr double kNoDate = 0.0;

class TWayPoint {
public:
    TWayPoint() = default;
    // Selected false, no date, no symbol, default colour; Screen computed through scaler.
    TWayPoint(const TPos& pos, TAltitude altitude, bool interp, bool sectionStart, const std::string& name,
              const std::string& notes, const std::string& picture, const TScaler& scaler);

    // Screen from Pos under the calibration and its zoom.
    void RecalcScreen(const TScaler& scaler);
    // Pos from Screen.
    void RecalcMap(const TScaler& scaler);

    // Metres: map distance with the altitudes, or without them when either point is off the grid.
    double Distance3D(const TWayPoint& other) const;

    bool HasSymbol() const { return Symbol > kNoSymbol; }
    bool HasDate() const { return Date != kNoDate; }
    // A picture path; a mobile's course-and-speed text starts with "*" instead.
    bool HasPicture() const { return !Picture.empty() && Picture[0] != '*'; }

    // Picture = "*course/speed" ("%.1lf" and "%.2lf"), or empty when the speed is not above 0.001.
    void SetCourseSpeed(double course, double speed);
    // Both 0.0 unless Picture holds "*course/speed"; a part that does not read stays 0.0.
    void GetCourseSpeed(double& course, double& speed) const;

    TWayPoint& MoveLabel(std::int16_t dx, std::int16_t dy);
    bool IsSelected() const { return Selected; }

    // ---- Drawing (waypoint_drawing.cpp) ----
    // With a rectangle list nothing is drawn: the screen rectangles the drawing
    // would touch are appended instead. Speed vectors, releve arrow heads and APRS
    // area objects convert through the canvas's calibration.

    // A route point: its marker or symbol, a frame when it has notes or a picture, its label.
    // With `markers`, a point that draws its marker alone leaves it there to be
    // filled with the others; any other point flushes them before it draws.
    void DrawPoint(TCanvas& canvas, bool current, std::vector<TRect>* rects = nullptr,
                   TRect* labelRect = nullptr, TFillBatch* markers = nullptr) const;
    // The label's rectangle as DrawPoint, or DrawBalise with names shown, would draw it.
    void GetLabelRect(TCanvas& canvas, bool current, bool balise, TRect& rect) const;
    // A beacon: its symbol, or a circle and a cross; its label when names are shown.
    void DrawBalise(TCanvas& canvas, bool showName, std::vector<TRect>* rects = nullptr,
                    bool labelOnly = false) const;
    // An APRS station: speed vector, symbol or triangle, label.
    void DrawMobile(TCanvas& canvas, std::vector<TRect>* rects = nullptr) const;
    // The live GPS position: a circle with a cross, and its speed vector.
    void DrawPosition(TCanvas& canvas, std::vector<TRect>* rects = nullptr) const;
    void DrawSpeedVector(TCanvas& canvas, std::vector<TRect>* rects = nullptr) const;
    // The releve leg ending at this point, as an arrow from previous.
    void DrawReleveLeg(TCanvas& canvas, const TPixelPos* previous, TColor colour,
                       std::vector<TRect>* rects = nullptr) const;
    // The symbol picture centred on (x, y); with symbolRect, only its rectangle is given.
    void DrawSymbol(TCanvas& canvas, int x, int y, TColor frame, TColor tint, TRect* symbolRect, bool aprs,
                    double zoom) const;
    void DrawXorMarker(TCanvas& canvas) const;
    // The rectangle of the segment to next, unless next opens a section.
    void DrawSegmentRect(const TWayPoint& next, std::vector<TRect>& rects) const;
    // The Garmin picture of the symbol; false when there is none.
    bool GetSymbolBitmap(QImage& bitmap) const;

    // The small members fill the padding at the ends of Pos and of the two
    // distances: a document holds millions of points.
    TPixelPos Screen;                       // view pixels under the owning route's calibration and zoom
    [[no_unique_address]] TPos Pos;         // map position in the owning route's calibration
    bool Selected = false;                  // beside the two flags below, where it takes no room of its own
    bool Interp = true;                     // altitude interpolated from the neighbours
    [[no_unique_address]] TDistance Dist2D; // cumulative from the route's first point
    bool SectionStart = false;              // route: opens a section; mobile: no speed vector or label box
    std::int16_t LabelDx = 0;               // label offset from its default place, screen pixels
    TAltitude Altitude;                     // in the altitude display unit
    [[no_unique_address]] TDistance Dist3D;
    std::int16_t LabelDy = 0;
    std::int32_t Symbol = kNoSymbol; // Garmin code; for mobiles the APRS index (overlay in bits 8..15)
    double Date = kNoDate;           // days since 1899-12-30, local time
    TColor Color = clDefaultColor;
    TCompactText Name;
    TCompactText Notes;   // "\n" between lines
    TCompactText Picture; // picture path, or a mobile's "*course/speed"

private:
    bool DrawAreaObject(TCanvas& canvas, TRect* shapeRect) const;
};

// An arrow from (x0, y0) towards (x1, y1), ratio of that length long, with a filled head.
void DrawArrow(TCanvas& canvas, int x0, int y0, int x1, int y1, double ratio, TColor colour,
               double headLength, double headWidth, int penWidth, std::vector<TRect>* rects);
// An upward triangle around (x, y) reaching r above it; returns r / 2.
int DrawTriangle(TCanvas* canvas, int x, int y, int r, TRect* rect);
