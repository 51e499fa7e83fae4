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
    void SetPoints(const TCalPointList& list, TScaler& scaler);
    // Moves every point's pixel and refits; nothing without points.
    void MovePoints(double dx, double dy, TScaler& scaler);
    // No points, no coefficients, not valid; the selection stays.
    void Clear();

    // The highest degree the point count allows.
    int GetMaxDegree() const;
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
