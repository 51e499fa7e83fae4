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
#include "platform/outcome.h"
#include "platform/progress.h"
#include "platform/write_target.h"
#include "route/balise_set.h"
#include "route/change_mark.h"
#include "route/deniv_curve.h"
#include "route/releve.h"
#include "route/route_color.h"
#include "route/waypoint.h"

#include <list>
#include <string>
#include <vector>

class QPagedPaintDevice;
class TCanvas;
class TPrintParams;
class TDocumentReadProgress;
class TSlopeSpeeds;
class TVisitor;
class TtxtFile;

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
    // Every layer, in this order: route points, releves, beacon sets, trips,
    // mobiles; what a new calibration or a recomputation of positions must reach.
    void AcceptAllLayers(TVisitor& v);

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
    // Content from elsewhere (an import, a GPS or handheld transfer) took the
    // place of the document's: it is no longer the content of its file, so Save
    // asks for a name instead of writing over that file, and the title says so.
    void ForgetFile();

    // ---- Document file (document_writer.cpp, document_reader.cpp) ----
    // The whole document into the file; false, the file as it was and the
    // document unchanged, when it cannot be written or the user stopped it.
    // origin: who chose the name (a document saved, or a calibration side file).
    bool WriteDocument(const std::string& fileName, platform::TNameOrigin origin,
                       platform::TProgress& progress = platform::NoProgress());
    // A plug-in map has no picture: the calibration's origin goes to the
    // north-west corner of the route, outward to the grid of the axis length.
    void ComputeGpsOrigin();
    // The calibration as an OziExplorer ".map" or a ".eta" file; a failure carries
    // the text for the command to show.
    platform::TOutcome WriteOziMap(const std::string& fileName, platform::TNameOrigin origin);
    platform::TOutcome WriteEtaCalibration(const std::string& fileName, platform::TNameOrigin origin);
    // Every version of the document format, or a ".gpx" document. A failure
    // carries the message to show (empty when the GPX reader or the text file
    // showed it); the document is then unchanged, as it is when the user stops
    // the read. A damaged file (one that ends inside a line, holds fewer points or
    // releves than it declares, or holds a line too long) is the exception: the
    // document takes what was read before the fault, and the failure, which says
    // so, is KeptWhatWasRead. A trip or beacon file that cannot be read is said at
    // once and kept, empty (a damaged one keeps what was read); the document is
    // still read.
    platform::TOutcome ReadDocument(const std::string& fileName,
                                    platform::TProgress& progress = platform::NoProgress());
    // The header test, the name, the notes and the calibration block.
    platform::TOutcome ReadDocumentHeader(TtxtFile& file, bool& feet, int& version);
    // Another map's calibration under the document, every point re-projected onto
    // it; on failure the document is unchanged and the failure's text is the
    // calibration reader's, for the command to show.
    platform::TOutcome ChangeMap(const std::string& mapFile);
    // ChangeMap to a calibration already read.
    void ChangeMap(const TScaler& map);
    platform::TOutcome ImportCalibration(const std::string& fileName);

    // ---- Editing (route_editing.cpp) ----
    void AddPoint(const TPos& pos, const TAltitude& altitude, bool interp, bool sectionStart,
                  const std::string& name, const std::string& notes);
    // Before the current point, which it replaces as current.
    void InsertPoint(const TPos& pos, const TAltitude& altitude, bool interp, bool sectionStart,
                     const std::string& name);
    bool DeleteSelected();
    // Screen positions of the selected route points (or inline beacons) moved.
    bool OffsetSelection(int dx, int dy, bool balises);
    void Reverse();
    void ChangeStartPoint();
    // Points at the same map position as the point kept before them go.
    void RemoveDuplicatePoints();
    // Points closer than tolerance (metres, 3D) to the point kept before them go;
    // a current point that goes leaves Current on that kept point.
    void RemoveClosePoints(double tolerance);
    void AddTrackPoint(const TWayPoint& point);
    void ClearSectionStarts();
    void Paste(TRoute& source, bool reverse, bool before);
    iterator FindPoint(const TWayPoint* point);

    // ---- Drawing (route_drawing.cpp) ----
    // With a rectangle list nothing is drawn: the rectangles the drawing would touch are appended.
    void Draw(TCanvas* canvas);
    void TraceSelectionXor(TCanvas* canvas);
    void TraceSelectedBalises(TCanvas* canvas, std::vector<TRect>* rects);
    // mode 0: the point; 2: every selected point; 3: each selected point and its
    // segments; other: the point and its segments.
    void TracePoint(TCanvas* canvas, iterator point, int mode, std::vector<TRect>* rects);
    void TraceNeighbourSegments(TCanvas* canvas, iterator point, std::vector<TRect>* rects);
    void TraceCurrentPoint(TCanvas* canvas, int mode, std::vector<TRect>* rects);
    void TraceReleve(TCanvas* canvas, int index, std::vector<TRect>* rects);
    void TraceReleveLabels(TCanvas* canvas, int index, std::vector<TRect>* rects);
    void TraceMobile(TCanvas* canvas, int index, std::vector<TRect>* rects);
    void TracePosition(TCanvas* canvas, std::vector<TRect>* rects);

    // ---- Elevation profile (route_deniv.cpp) and printed title (route_title.cpp) ----
    // params null: a screen rectangle; otherwise a printed page at their scales.
    void ComputeDenivTransform(const TRect& rect, const TPrintParams* params);
    void DrawDeniv(TCanvas& canvas, bool preview);
    bool DrawDenivPage(TCanvas& canvas, const TPrintParams& params);
    // One print job; the printer's own copy count makes the copies.
    bool PrintDeniv(QPagedPaintDevice& printer, TPrintParams& params);
    void GetDenivMarkerRects(TRect& newRect, TRect& oldRect);
    // The point picked at a position of the laid-out profile; end() when none is near.
    iterator NearestProfilePoint(int x, int y);
    // The title block with its left at x, its top line three title heights above y;
    // params (may be null) only choose the part or section texts.
    void DrawTitle(TCanvas* canvas, int x, int y, const TPrintParams* params);

    // ---- Hit tests (route_hit_tests.cpp) ----
    // Metres: 8 view-pixel diagonals at the current zoom.
    double HitTolerance();
    // tolerance 0 or below: HitTolerance().
    TWayPoint* NearestPoint(const TPos& pos, bool searchTrips, bool onSegments, double tolerance);
    TWayPoint* LabelHitTest(TCanvas* canvas, int x, int y);
    int ReleveNear(const TPos& pos);
    int MobileNear(const TPos& pos);
    TWayPoint* BaliseNear(const TPos& pos, bool bySymbolSize);
    bool IsBalisePoint(const TWayPoint* point) const;

    // ---- Releves, beacon sets, trips, mobiles (route_companions.cpp) ----
    void NewReleve(const TPos& start, double distance, double azimuth, const std::string& comment);
    void AddReleve(const TReleve& releve);
    void DeleteCurrentReleve();
    // The set of that file (the same name, or the same file under another) loaded again, or a
    // new one appended; kept whether or not the file could be read, which is said.
    // A Stop changes nothing and gives null.
    TBaliseSet* AddBaliseSet(const std::string& fileName,
                             platform::TProgress& progress = platform::NoProgress());
    // AddBaliseSet in two steps, for a caller that records the document between
    // them: the file read into a set of its own, which takes the display flags of
    // the document's set of that file (false: stopped, nothing said), then put in
    // place of that set or appended.
    bool ReadBaliseSet(const std::string& fileName, TBaliseSet& set,
                       platform::TProgress& progress = platform::NoProgress());
    TBaliseSet* PlaceBaliseSet(TBaliseSet&& set);
    bool HasSelectedBalise() const;
    // The file read into trip as an overlay of this route: its points only, on this calibration.
    platform::TOutcome LoadTrip(TRoute& trip, const std::string& fileName,
                                platform::TProgress& progress = platform::NoProgress());
    // The trip is appended even when it cannot be read (an empty trip of that
    // file name, and the reader's message shown); the result tells whether it was
    // read. A Stop appends nothing.
    bool AddTrip(const std::string& fileName, platform::TProgress& progress = platform::NoProgress());
    TRoute* TripOf(const TWayPoint* point);
    void SelectMobile(int index);
    int SelectedMobile() const;
    TWayPoint* FindMobile(const std::string& name);
    // A station report into the mobiles; the index of the mobile holding it.
    int UpdateMobile(const TWayPoint& report, TCanvas* canvas, std::vector<TRect>* rects);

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
    TDenivCurve Curve;  // not copied: each route lays out its own profile
    std::string Name;
    std::string FileName;
    std::string Notes;
    TChangeMark Modified;
    bool StatsDirty = true;

    // What a document read apart brings (points, releves, beacon sets, trips,
    // name, file name, notes, calibration); the zoom and the rest stay.
    void AdoptDocument(TRoute&& read);

private:
    // False when the user stopped the read.
    bool ReadBaliseSection(TtxtFile& file, int version, bool feet, TDocumentReadProgress& progress);
    // The number of releves that the section's count line declares; -1 without one.
    long long ReadReleveSection(TtxtFile& file, int version);
    void ReadTripSection(TtxtFile& file, platform::TProgress& progress);
    // The set loaded from that file (the same name, or the same file on disk under
    // another: a link, "."); names differing in case are two files. Null when none.
    TBaliseSet* FileBaliseSet(const std::string& fileName);
    // The values and flags that copies and moves carry besides the containers.
    void CopyScalars(const TRoute& source);
};
