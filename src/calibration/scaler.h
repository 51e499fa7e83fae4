#pragma once
// The calibration of one map picture: the grid system the map uses and how
// picture pixels relate to its coordinates, by an axis frame, by fitted
// calibration points or through the map plug-in.
//
// Map coordinates: the grid's easting and northing in metres; for a
// latitude/longitude calibration (grid type 2) UTM metres in the calibration's
// zone and hemisphere, unless it keeps geographic coordinates (then longitude
// and latitude in degrees). Calibration points and the frame origin always hold
// the grid's own coordinates (degrees for grid type 2).
#include "calibration/cal_point.h"
#include "calibration/map_position.h"
#include "calibration/mat_scaler.h"
#include "foundation/rect.h"
#include "geodesy/grid_len.h"
#include "geodesy/grid_pos.h"
#include "platform/progress.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class TMapViewCache;

class TScaler {
public:
    TScaler();
    // A calibration that never consults the map plug-in, whatever the options
    // say: the module-level scratch calibrations.
    struct WithoutPlugin {};
    explicit TScaler(WithoutPlugin);
    ~TScaler();
    TScaler(const TScaler&) = delete;
    TScaler& operator=(const TScaler&) = delete;

    int16_t zone = 0; // UTM zone 1..60, 0 for the polar UPS grid
    bool southern = false;
    int16_t datum = 0;
    std::unique_ptr<TScaler> editCopy; // the calibration being edited, created on demand
    TMatScaler fit;
    std::unique_ptr<QImage> picture; // never null after construction
    int16_t brightness = 0;          // -100..100, 0 = picture unchanged
    double metersPerPixel = 1.0;     // ground length of one picture pixel's diagonal
    double zoom = 1.0;               // view pixels per picture pixel
    TPixelPos frame[3];              // picture pixels: origin, X axis end, Y axis end
    TGridPos origin;                 // grid position of the frame origin; its type is the calibration's
    TGridLen axisLength;             // what each frame axis stands for
    bool editing = false;
    bool picking = false;         // a calibration point is being picked (marks drawn faded)
    bool frameAdjusting = false;  // the axis-frame tool is open (frame grid drawn)
    bool fitted = false;          // calibration points rather than the axis frame
    int32_t degree = 1;           // polynomial degree of the fit
    bool keepsGeographic = false; // grid type 2 only: map coordinates in degrees
    bool usePlugin = false;
    std::string gridStep; // step of the coordinate grid
    std::string picturePath;

    // ---- The object ----
    void Reset();
    TScaler& Assign(const TScaler& source);
    TScaler* GetEditScaler();
    bool IsCalibrated() const;
    bool IsSameGrid(const TScaler& other) const;
    bool GridDiffers(const TScaler& other) const;
    std::string GetGridDescription() const;
    bool ChangeGridType(TGridType oldType, TGridType newType);
    static void ConvertOrigin(const TGridPos& from, TGridPos& to, const TScaler& scaler);
    void Recalculate();
    void MoveCalibration(double dx, double dy);
    // Takes the grid system from the map plug-in; false when the plug-in fails.
    bool ReadPluginGridParams();

    TGridType GridType() const { return origin.gridType; }
    TGridSystem GridSystem() const { return TGridSystem{zone, southern, datum}; }
    // The plug-in converts and draws: this calibration uses it and it has not
    // been switched off (a plug-in failure switches the option off for the run).
    bool PluginInUse() const;

    // Longitude x and latitude y in the datum -> UTM in the calibration's zone and hemisphere.
    static void ProjectToFitUTM(double& x, double& y, const TScaler& scaler);
    // The reverse.
    static void UTMToLatLonInPlace(double& x, double& y, const TScaler& scaler);

    // ---- Calibration points ----
    bool SetCalibrationPoints(const TCalPointList& points);
    void AddCalibrationPoint(const TPixelPos& pixel);
    int HitTestCalibrationPoint(int x, int y) const;
    double GetCalibrationError() const;

    // ---- Conversions (view pixels: picture pixels times the zoom) ----
    // With the plug-in in use these throw TMapPluginFailure when it fails.
    void MapToScreen(const TPos& pos, TPixelPos& screen) const;
    void ScreenToMap(const TPixelPos& screen, TPos& pos) const;
    bool IsUnzoomed() const;
    // Ground distance between two view pixels; with either missing, the length
    // of one view pixel's diagonal.
    double ScreenDistance(const TPixelPos* a, const TPixelPos* b) const;
    void GetOrthogonalYAxis(double& x, double& y) const;
    bool IsMapAvailable(const TPos& pos) const;
    // x, y of a position of this calibration in the other's grid, and back.
    void PosToGridXY(const TPos& pos, double& x, double& y, const TScaler& other) const;
    void GridXYToPos(TPos& pos, double x, double y, const TScaler& other) const;
    // The length L of each frame axis in grid units: degrees for grid type 2, else metres.
    double AxisLengthInGridUnits() const;

    // ---- View ----
    void ChangeBrightness(int delta);
    void MoveMap(int dx, int dy);
    void ZoomMap();
    void CenterMap(double x, double y);

    // ---- Drawing of the calibration marks ----
    void DrawCalibration(QPainter& canvas);
    // Appends the view rectangles the marks cover; an empty one means the whole view.
    void GetCalibrationRects(std::vector<TRect>& rects) const;
    void DrawCalibrationFrame(QPainter& canvas);
    void DrawFrameGrid(QPainter& canvas) const;
    // The frame tool's view of a fitted calibration: its own coordinate grid.
    void DrawOwnGrid(QPainter& canvas);
    // index 0, 1, 2: frame origin, X end, Y end; -n: calibration point n.
    static void DrawCalibrationMark(QPainter& canvas, int index, const TPixelPos& pixel, double zoom);
    // Draws the line a·x + b·y + c = 0 across the canvas's clip box; false when
    // it does not cross it.
    static bool DrawClippedLine(QPainter& canvas, double a, double b, double c);

    // ---- The map picture ----
    // Draws the part of the picture under the clip rectangle (view pixels),
    // scaled to the zoom and brightened; view is the whole map view (for the
    // plug-in). The palette flag is kept for callers: pictures are true colour.
    void DrawMap(QPainter& canvas, const TRect& clip, const TRect& view, bool realizePalette);
    // The picture file's name without folder and extension; "" without a picture.
    std::string GetMapName() const;
    // The picture's size (zoomed on request); the screen's size with the plug-in.
    // False without a picture.
    bool GetMapSize(int& width, int& height, bool zoomed) const;
    // The picture becomes a copy of the other calibration's, or empty for null.
    void AssignBitmap(const TScaler* other);
    // Prints the map area between corners a and b fitted and centred into the
    // page (printer pixels), then maps positions to printer pixels until
    // EndPrint. Without a canvas only the mapping is prepared. The progress
    // counts the bands of a picture printed in bands; Stop ends them (the
    // mapping is prepared all the same).
    void PrintMap(QPainter* canvas, const TRect& page, const TPos& a, const TPos& b,
                  platform::TProgress& progress = platform::NoProgress());
    // Puts the calibration back as it was before PrintMap.
    void EndPrint();

    // ---- The coordinate grid ----
    // DrawGridLines in the SpecialGridColor option's colour.
    static void DrawGrid(std::string& error, const TScaler& view, QPainter& canvas, const TScaler& grid,
                         const TRect* area, bool labels, std::vector<TRect>* labelRects);
    // Draws the lines of the grid system of `grid` at its grid step over the map
    // drawn through `view`, and the labels; with labelRects nothing is drawn and
    // the label rectangles are collected. error: "" or the "step too small/large" text.
    static void DrawGridLines(std::string& error, const TScaler& view, QPainter& canvas, const TScaler& grid,
                              const TRect* area, std::uint32_t colour, bool labels,
                              std::vector<TRect>* labelRects);
    // The special grid of the options into a grid calibration, and back. Square
    // letters outside the British grid's tables are refused (false, the square
    // left as it was).
    static bool LoadGridOptions(TScaler& grid);
    static void SaveGridOptions(const TScaler& grid);
    // The grid steps offered for the calibration's grid type, and their unit.
    static void FillGridStepList(std::string& unit, const TScaler& scaler, std::vector<std::string>& list);

private:
    // The picture as drawn (brightness applied, true colour), built tile by tile on demand.
    std::shared_ptr<TMapViewCache> viewCache_;

    // Reset without the plug-in: the uncalibrated default.
    void ResetToDefault();
};

// Whether the last calibration drawn was drawn faded (grey, thin, no labels).
bool CalibrationDrawnFaded();
