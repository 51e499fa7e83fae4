// Calibration points of a TScaler: setting them (and deriving an axis frame
// that approximates the fit), adding one with a guessed grid position, hit
// tests and the error figure.
#include "calibration/point_guess.h"
#include "calibration/scaler.h"

#include "foundation/geometry.h"
#include "foundation/number_format.h"
#include "foundation/options.h"

#include <cmath>

bool IsNearPixel(double a, double b) {
    return std::fabs(a - b) < 150.0;
}

// Rounds a value that lies within a tenth of a step from a multiple and leaves others alone. With
// step 1000, 500080 becomes 500000 and 500950 becomes 501000, but 500300 stays.
double SnapToStep(double value, double step) {
    const double r = std::fabs(std::fmod(value, step));
    if (r <= 0.1 * step || step - r <= 0.1 * step) return qorUtil::RoundToNearestStep(value, step);
    return value;
}

double GetDefaultAngularStep() {
    const int unit = GetOptions().DegreeUnit;
    TGridLen step;
    step.angular = true;
    step.Parse(unit != 0 && unit != 2 ? "0.01" : "0°01");
    return step.angle;
}

bool TScaler::SetCalibrationPoints(const TCalPointList& list) {
    if (list.size() < 2) return false;
    TCalPointList points = list;
    if (points.size() == 2) {
        // Two points calibrate a map whose axes are parallel to the grid's.
        TCalPoint third;
        // The third point takes the column and grid x of the second, the row and grid y of the
        // first. Pixels (100, 200) and (500, 600) at grid (1000, 9000) and (5000, 5000) add pixel
        // (500, 200) at (5000, 9000). Two points that share a grid x or y give no usable third
        // one, and the loop below ends in false.
        third.first = TPixelPos{points[1].first.x, points[0].first.y};
        third.second = points[0].second;
        third.second.x = points[1].second.x;
        third.second.y = points[0].second.y;
        points.push_back(third);
    }
    fit.SetPoints(points, *this);
    fitted = true;
    Recalculate();

    // The axis frame that approximates the fit, so that the calibration can be
    // shown (and switched to) as a frame.
    const TCalPoint& p0 = points[0];
    const TCalPoint& p1 = points[1];
    frame[0] = p0.first;
    origin.x = p0.second.x;
    origin.y = p0.second.y;
    const double g1x = p1.second.x - origin.x;
    const double g1y = p1.second.y - origin.y;
    const double q1x = p1.first.x - frame[0].x;
    const double q1y = p1.first.y - frame[0].y;
    for (size_t j = 2; j < points.size(); ++j) {
        const double g2x = points[j].second.x - origin.x;
        const double g2y = points[j].second.y - origin.y;
        const double q2x = points[j].first.x - frame[0].x;
        const double q2y = points[j].first.y - frame[0].y;
        const double det = g1x * g2y - g1y * g2x;
        // A determinant near zero means that this point lies in line with the first two. The first
        // point that does not lie so settles the frame; later ones count in the fit alone.
        if (std::fabs(det) < 0.0001) continue;
        // Pixels per grid unit.
        const double m11 = (q1x * g2y - g1y * q2x) / det;
        const double m12 = (g1x * q2x - q1x * g2x) / det;
        const double m21 = (q1y * g2y - g1y * q2y) / det;
        const double m22 = (g1x * q2y - q1y * g2x) / det;
        const double scale = std::fabs(m11);
        // The length is picked so that the x axis spans 200 to 2000 pixels over the middle ranges.
        // In the example above m11 is 0.1 and m22 is -0.1, so the length is 10000 and the axes end
        // 1000 pixels right of and 1000 pixels above the origin.
        const double length = scale < 0.02 ? 100000.0 : scale < 0.2 ? 10000.0 : scale < 2.0 ? 1000.0 : 100.0;
        axisLength.angular = false;
        axisLength.distance = TDistance(length, duMeters);
        frame[1] = TPixelPos{frame[0].x + length * m11, frame[0].y + length * m21};
        frame[2] = TPixelPos{frame[0].x + length * m12, frame[0].y + length * m22};
        return true;
    }
    return false;
}

void TScaler::AddCalibrationPoint(const TPixelPos& pixel) {
    TGridPos guess;
    guess.gridType = GridUTM;
    const size_t n = fit.points.size();
    // With a single point one coordinate at most is copied: x when the new pixel is within 150
    // columns of it, otherwise y when it is within 150 rows.
    if (n == 1) {
        const TCalPoint& p0 = fit.points[0];
        if (IsNearPixel(p0.first.x, pixel.x))
            guess.x = p0.second.x;
        else if (IsNearPixel(p0.first.y, pixel.y))
            guess.y = p0.second.y;
    } else if (n == 2) {
        const TCalPoint& p0 = fit.points[0];
        const TCalPoint& p1 = fit.points[1];
        const double dg = qorUtil::Distance2D(p0.second.x, p0.second.y, p1.second.x, p1.second.y);
        const double dp = qorUtil::Distance2D(p0.first.x, p0.first.y, p1.first.x, p1.first.y);
        if (dp > 0.001) {
            // North up, pixel rows growing downwards.
            const double s = dg / dp;
            // If (0, 0) is at 500000, 4000000 and the two points are 500 pixels and 5000 units
            // apart, s is 10 and pixel (100, 50) gives 501000, 3999500.
            guess.x = p0.second.x + (pixel.x - p0.first.x) * s;
            guess.y = p0.second.y - (pixel.y - p0.first.y) * s;
        }
    } else if (n >= 3) {
        TPos pos;
        // The fit takes view pixels, so the picture pixel is multiplied by the zoom first.
        fit.PixelToMap(TPixelPos{pixel.x * zoom, pixel.y * zoom}, pos, *this);
        guess.x = pos.x;
        guess.y = pos.y;
        if (origin.gridType == GridLatLon && !keepsGeographic) UTMToLatLonInPlace(guess.x, guess.y, *this);
    }

    const double step = origin.gridType == GridLatLon ? GetDefaultAngularStep() : 1000.0;
    bool snap = n == 0;
    if (!snap) {
        // Later guesses are rounded if the first point itself sits on a multiple of the step in
        // both coordinates; a first point at 500123 turns rounding off.
        const TGridPos& first = fit.points[0].second;
        snap = std::fabs(qorUtil::RoundToNearestStep(first.x, step) - first.x) < 0.0001 &&
               std::fabs(qorUtil::RoundToNearestStep(first.y, step) - first.y) < 0.0001;
    }
    if (snap) {
        guess.x = SnapToStep(guess.x, step);
        guess.y = SnapToStep(guess.y, step);
    }
    fit.points.emplace_back(pixel, guess);
    Recalculate();
}

// Returns the index of the point under view position x, y. Without a fit the three frame points
// are tested, scaled by the zoom, and the lowest index within the tolerance wins; -1 means no hit.
int TScaler::HitTestCalibrationPoint(int x, int y) const {
    if (fitted) return fit.HitTest(x, y, zoom);
    const double tolerance = GetOptions().ScalerCrosses;
    for (int i = 0; i < 3; ++i)
        if (qorUtil::Distance2D(frame[i].x * zoom, frame[i].y * zoom, x, y) < tolerance) return i;
    return -1;
}

double TScaler::GetCalibrationError() const {
    return fitted ? fit.residual : 0.0;
}
