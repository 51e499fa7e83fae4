#pragma once
// The document, and every trip overlay it holds: on one calibrated map, the
// route points in order, the releves, the beacon sets, the trips, the APRS
// stations (mobiles) and the live GPS position, with the document's name, path,
// notes and flags.
//
// Points is a list so that positions stay valid while other points come and go.
// Copies and moves keep Current on the point at the same place of the new list.
#include "calibration/scaler.h"
#include "foundation/altitude.h"
#include "foundation/rect.h"
#include "route/balise_set.h"
#include "route/releve.h"
#include "route/route_color.h"
#include "route/waypoint.h"

#include <list>
#include <string>
#include <vector>

class TCanvas;
class TSlopeSpeeds;
class TVisitor;

class TRoute {
public:
    using iterator = std::list<TWayPoint>::iterator;

    TRoute();
    TRoute(const TRoute& source);
    TRoute(TRoute&& source) noexcept;
    TRoute& operator=(const TRoute& source);
    TRoute& operator=(TRoute&& source) noexcept;
    ~TRoute() = default;

    // Clear, then no map picture and no picture path; the rest of the calibration stays.
    void Reset();
    // "(untitled)", no points, releves, trips or mobiles, one empty inline beacon set.
    void Clear();

    // ---- Current point, current releve, selection ----
    // The point becomes current and the only selected one.
    void SetCurrent(iterator point);
    void SetCurrentReleve(int index);
    // Current when nothing is selected.
    iterator FirstSelected();
    iterator LastSelected();
    int SelectedCount();
    // Rubber-band selection: points in rect (all points with none; the current point
    // always) are selected, the others deselected unless addOnly; every point whose
    // flag changes is redrawn on canvas (when given), or its rectangles collected into rects.
    void SelectInRect(bool addOnly, const TRect* rect, std::vector<TRect>* rects, TCanvas* canvas);
    // Summary of the selection: values of the first selected point, and in same a
    // mark per field telling whether every selected point agrees on it.
    void GetSelectionProperties(TWayPoint& values, TWayPoint& same);

    // ---- Sections ----
    int SectionCount() const;
    void FindSection(iterator point, iterator& first, iterator& last);
    // Section index counted from 1; the whole route for a number naming none.
    void GetSection(int index, iterator& first, iterator& last);

    // ---- Colour ----
    TColor GetColor() const;
    void SetColor(TColor colour);

    // ---- Traversals ----
    void AcceptRange(TVisitor& v, iterator first, iterator last);
    void Accept(TVisitor& v);
    // From the first to the last selected point, both included; nothing without points.
    void AcceptSelection(TVisitor& v);
    void AcceptSelected(TVisitor& v);
    bool AcceptSelectedBalises(TVisitor& v);
    // mode 1: the current releve only; 2: every releve but the current one; else every releve.
    void AcceptReleves(TVisitor& v, int mode, bool firstPointOnly);
    void AcceptMobiles(TVisitor& v);
    void AcceptBaliseSets(TVisitor& v, bool visibleOnly);
    void AcceptInlineBaliseSets(TVisitor& v);
    void AcceptTrips(TVisitor& v);

    // ---- Positions and units ----
    void RecalcScreen();
    void RecalcMap(bool selectedOnly);
    // After the Feet option changed: route altitudes into the new display unit.
    void ConvertAltitudeUnits();
    // After the map plug-in's grid may have changed: every point re-projected onto it.
    void ReloadGridParams();

    // ---- Labels, dates, live position ----
    std::string PointLabel(iterator point);
    bool HasDates() const;
    // Null hides the live position.
    void SetPosition(const TWayPoint* point);

    // ---- Distances, durations and statistics ----
    void ComputeDistances();
    bool ComputeDeniv(TAltitude& gain, TAltitude& loss, TAltitude& net, iterator first, iterator last);
    double ComputeDuration(iterator first, iterator last, const TSlopeSpeeds* profile);
    void SetTimes(const TSlopeSpeeds* profile, double start, bool nextDayPerSection);
    // Square metres on a metric grid, whatever the calibration keeps its coordinates in.
    double ComputeArea(iterator first, iterator last);
    double MaxSpeed();
    double MaxSpeedInRange(iterator first, iterator last);
    void ZExtent(TAltitude& min, TAltitude& max);
    void ZExtentInRange(TAltitude& min, TAltitude& max, TAltitude& firstZ, TAltitude& lastZ, TAltitude& mean,
                        iterator first, iterator last);
    void InflateExtent(TRect& rect, const TScaler& scaler) const;
    void PixelExtent(TRect& rect, bool selectionOnly);
    void PixelExtentInBitmap(TRect& rect);
    void PixelExtentInPart(TRect& rect, int part, int partCount);
    void SectionPixelExtent(TRect& rect, int section);
    void MapExtent(TPos& topLeft, TPos& bottomRight);
    // The mean altitude of the point and up to (window - 1) / 2 points on each side.
    TAltitude MovingAverageAltitude(iterator point, iterator end, int window);
    bool SmoothAltitudes(int window);
    bool HasBalises() const;

    std::list<TWayPoint> Points;
    std::vector<TReleve> Releves;
    std::vector<TBaliseSet> BaliseSets; // element 0: the inline set
    std::vector<TRoute> Trips;
    std::vector<TWayPoint> Mobiles;
    iterator Current;
    std::int32_t CurrentReleve = 0;
    TScaler Scaler;
    TColor Color = clDefaultColor;
    bool IsTrip = false;
    bool NamesVisible = true;
    TWayPoint Position; // the live GPS position; shown while selected
    std::string Name;
    std::string FileName;
    std::string Notes;
    bool Modified = false;
    bool StatsDirty = true;

private:
    // The values and flags that copies and moves carry besides the containers.
    void CopyScalars(const TRoute& source);
};
