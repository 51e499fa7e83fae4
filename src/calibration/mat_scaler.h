#pragma once
// The least-squares fit of a calibration given by calibration points: a
// separable polynomial (constant, powers of x, powers of y) fitted in both
// directions, picture -> grid and grid -> picture, so that neither conversion
// iterates. Degree 1 is the affine map.
#include "calibration/cal_point.h"
#include "foundation/rect.h"

#include <Eigen/Core>

#include <vector>

class QPainter;
class TPos;
class TScaler;

class TMatScaler {
public:
    enum class Direction { PixelToGrid, GridToPixel };

    // Coefficients of one direction: 2h values (h = 2d + 1), u's then v's, each
    // in the order x^d, y^d, ..., x, y, 1. Empty when not fitted.
    Eigen::VectorXd pixelToGrid;
    Eigen::VectorXd gridToPixel;
    bool valid = false;
    double residual = 0.0; // mean distance, picture pixels, of the refitted points
    TCalPointList points;
    int selected = -1; // selected point on the calibration page, -1 for none

    // Refits both directions; the grid -> pixel fit only once pixel -> grid stood.
    void Fit(TScaler& scaler);
    // May lower the calibration's degree and change its zone, hemisphere and
    // keeps-geographic flag (latitude/longitude calibrations).
    bool FitDirection(Direction direction, TScaler& scaler);
    // The same fit at the given degree, above the ceiling too (to measure where
    // the fit stops being accurate); the calibration's degree is left alone.
    bool FitDirectionAtDegree(Direction direction, TScaler& scaler, int degree);
    void SetPoints(const TCalPointList& list, TScaler& scaler);
    // Moves every point's pixel and refits; nothing without points.
    void MovePoints(double dx, double dy, TScaler& scaler);
    // No points, no coefficients, not valid; the selection stays.
    void Clear();

    // The highest degree of any fit. Measured on Lambert-drawn pictures fitted
    // to UTM points (a 20000 x 20000 picture with 4096 points, a 2500 x 2700 one
    // with 400, a 1000 x 1000 town plan with 100, the same south of the equator):
    // the residual stops falling after degree 2, degree 3 is as accurate, and at
    // degree 4 the grid -> picture conversion of the southern town plan is already
    // 1.6 pixels off (0.05 at degrees 1 to 3); at 5 it fails there and on the
    // 2500-pixel pictures (50 to 200 pixels), at 8 on the largest. The
    // coefficients over raw kilometres lose what double precision holds.
    static constexpr int MaxUsableDegree = 3;

    // The highest degree the point count allows ((n - 1) / 2), within MaxUsableDegree.
    int GetMaxDegree() const;
    // The highest degree n points allow, without that ceiling (1 under three points).
    static int DegreeForPoints(int n) { return n < 3 ? 1 : (n - 1) / 2; }
    // Valid, and the first point is a plausible position of the grid type.
    bool IsValid(TGridType gridType) const;

    // (u, v) of the polynomial at (x, y); the input itself with no coefficients.
    static void Evaluate(double x, double y, double& u, double& v, const Eigen::VectorXd& coefficients);

    // Map position -> view pixel, and back, at the calibration's zoom.
    void MapToPixel(const TPos& pos, TPixelPos& pixel, const TScaler& scaler) const;
    void PixelToMap(const TPixelPos& pixel, TPos& pos, const TScaler& scaler) const;

    // The first point within the crosses' size of (x, y), view pixels; -1 for none.
    int HitTest(int x, int y, double zoom) const;

    void DrawPoints(QPainter& canvas, double zoom) const;
    void GetPointRects(std::vector<TRect>& rects, double zoom) const;
};
