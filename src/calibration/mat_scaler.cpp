#include "calibration/mat_scaler.h"

#include "calibration/map_position.h"
#include "calibration/scaler.h"
#include "foundation/geometry.h"
#include "foundation/options.h"
#include "geodesy/utm.h"

#include <Eigen/LU>

#include <algorithm>
#include <cmath>

namespace {

// Grid coordinates enter and leave the polynomials in thousands (metres ->
// kilometres), picture pixels in hundreds, to keep the systems well scaled.
constexpr double GridScale = 1000.0;
constexpr double PixelScale = 100.0;
// A fit whose refitted points lie this far from their own pixels on average is refused.
constexpr double MaxResidual = 100.0;

// x^d, y^d, x^(d-1), y^(d-1), ..., x, y, 1.
Eigen::RowVectorXd PowerRow(double x, double y, int degree) {
    Eigen::RowVectorXd row(2 * degree + 1);
    int j = 0;
    for (int k = degree; k >= 1; --k) {
        row(j++) = std::pow(x, k);
        row(j++) = std::pow(y, k);
    }
    row(j) = 1.0;
    return row;
}

// Inputs are centred on their mean and divided by their spread before the
// solve: the same polynomial space, but powers of coordinates far from zero
// (UTM kilometres) no longer make the system look singular when it is not.
// The solution is then expanded back into powers of the raw inputs.
struct Normalisation {
    double mean = 0.0;
    double spread = 1.0;
};

Normalisation Normalise(const std::vector<double>& values) {
    Normalisation n;
    if (values.empty()) return n;
    for (double v : values)
        n.mean += v;
    n.mean /= static_cast<double>(values.size());
    double spread = 0.0;
    for (double v : values)
        spread = std::max(spread, std::fabs(v - n.mean));
    n.spread = spread > 0.0 ? spread : 1.0;
    return n;
}

double Binomial(int n, int k) {
    double r = 1.0;
    for (int i = 1; i <= k; ++i)
        r = r * (n - k + i) / i;
    return r;
}

// One output's coefficients (layout x^d, y^d, ..., x, y, 1) over normalised
// inputs, rewritten over the raw inputs.
Eigen::VectorXd Denormalise(const Eigen::VectorXd& c, int d, const Normalisation& nx,
                            const Normalisation& ny) {
    std::vector<double> xs(static_cast<size_t>(d) + 1, 0.0);
    std::vector<double> ys(static_cast<size_t>(d) + 1, 0.0);
    for (int k = 1; k <= d; ++k) {
        const double ak = c(2 * (d - k));
        const double bk = c(2 * (d - k) + 1);
        // ((x - m) / s)^k = sum over j of C(k, j) x^j (-m)^(k-j) / s^k
        for (int j = 0; j <= k; ++j) {
            const double b = Binomial(k, j);
            xs[static_cast<size_t>(j)] += ak * b * std::pow(-nx.mean, k - j) / std::pow(nx.spread, k);
            ys[static_cast<size_t>(j)] += bk * b * std::pow(-ny.mean, k - j) / std::pow(ny.spread, k);
        }
    }
    Eigen::VectorXd out(2 * d + 1);
    for (int k = 1; k <= d; ++k) {
        out(2 * (d - k)) = xs[static_cast<size_t>(k)];
        out(2 * (d - k) + 1) = ys[static_cast<size_t>(k)];
    }
    out(2 * d) = c(2 * d) + xs[0] + ys[0];
    return out;
}

// Solves m * x = rhs; false when m is singular.
bool SolveInvertible(const Eigen::MatrixXd& m, const Eigen::MatrixXd& rhs, Eigen::MatrixXd& x) {
    Eigen::FullPivLU<Eigen::MatrixXd> lu(m);
    if (!lu.isInvertible()) return false;
    x = lu.solve(rhs);
    return true;
}

} // namespace

void TMatScaler::Fit(TScaler& scaler) {
    valid = FitDirection(Direction::PixelToGrid, scaler) && FitDirection(Direction::GridToPixel, scaler);
}

bool TMatScaler::FitDirection(Direction direction, TScaler& scaler) {
    // Under three points nothing is fitted and the degree stays as asked.
    if (points.size() >= 3) {
        // A degree below 1 (from a damaged file) would give an empty polynomial.
        scaler.degree = std::clamp(scaler.degree, 1, GetMaxDegree());
    }
    return FitDirectionAtDegree(direction, scaler, scaler.degree);
}

bool TMatScaler::FitDirectionAtDegree(Direction direction, TScaler& scaler, int degree) {
    Eigen::VectorXd& coefficients = direction == Direction::PixelToGrid ? pixelToGrid : gridToPixel;
    coefficients.resize(0);
    const int n = static_cast<int>(points.size());
    bool geographic = scaler.origin.gridType == GridLatLon;

    if (geographic && n > 0) {
        // Fit in the UTM zone in the middle of the points' zones; over more than
        // three zones UTM distorts too much and the fit works on the degrees.
        int zmin = 1000;
        int zmax = -1;
        bool southern = false;
        for (const TCalPoint& p : points) {
            TSemicircle s;
            LatLonToSemicircle(s, p.second.y, p.second.x, scaler.datum);
            double easting = 0.0;
            double northing = 0.0;
            int16_t zone = 0;
            SemicircleToUTM(s, easting, northing, zone, southern, scaler.datum);
            zmin = std::min(zmin, static_cast<int>(zone));
            zmax = std::max(zmax, static_cast<int>(zone));
        }
        scaler.zone = static_cast<int16_t>((zmin + zmax) / 2);
        scaler.southern = southern;
        scaler.keepsGeographic = false;
        if (zmax - zmin + 1 > 3) {
            scaler.keepsGeographic = true;
            geographic = false;
        }
    }
    if (n < 3) return false;
    const int d = std::max(1, degree);
    const int h = 2 * d + 1;

    auto gridOf = [&](const TCalPoint& p, double& x, double& y) {
        x = p.second.x;
        y = p.second.y;
        if (geographic) TScaler::ProjectToFitUTM(x, y, scaler);
    };

    // Inputs and targets of every point, in the polynomials' units.
    std::vector<double> inX(static_cast<size_t>(n)), inY(static_cast<size_t>(n));
    Eigen::MatrixXd targets(n, 2);
    for (int i = 0; i < n; ++i) {
        const TCalPoint& p = points[static_cast<size_t>(i)];
        double gx = 0.0;
        double gy = 0.0;
        gridOf(p, gx, gy);
        const size_t k = static_cast<size_t>(i);
        if (direction == Direction::PixelToGrid) {
            inX[k] = p.first.x / PixelScale;
            inY[k] = p.first.y / PixelScale;
            targets(i, 0) = gx / GridScale;
            targets(i, 1) = gy / GridScale;
        } else {
            inX[k] = gx / GridScale;
            inY[k] = gy / GridScale;
            targets(i, 0) = p.first.x / PixelScale;
            targets(i, 1) = p.first.y / PixelScale;
        }
    }

    // The design matrix is block-diagonal with the same block for both
    // outputs: one block, two right-hand sides.
    const Normalisation nx = Normalise(inX);
    const Normalisation ny = Normalise(inY);
    Eigen::MatrixXd block(n, h);
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        block.row(i) = PowerRow((inX[k] - nx.mean) / nx.spread, (inY[k] - ny.mean) / ny.spread, d);
    }
    Eigen::MatrixXd solution;
    bool solved = false;
    if (n == h && d < 2) solved = SolveInvertible(block, targets, solution);
    if (!solved) {
        const Eigen::MatrixXd bt = block.transpose();
        if (!SolveInvertible(bt * block, bt * targets, solution)) return false;
    }
    coefficients.resize(2 * h);
    coefficients.head(h) = Denormalise(solution.col(0), d, nx, ny);
    coefficients.tail(h) = Denormalise(solution.col(1), d, nx, ny);

    if (direction == Direction::PixelToGrid) return true;

    double sum = 0.0;
    for (const TCalPoint& p : points) {
        TPos pos;
        gridOf(p, pos.x, pos.y);
        TPixelPos pixel;
        MapToPixel(pos, pixel, scaler);
        sum += qorUtil::Distance2D(pixel.x / scaler.zoom, pixel.y / scaler.zoom, p.first.x, p.first.y);
    }
    residual = sum / n;
    return residual < MaxResidual;
}

void TMatScaler::SetPoints(const TCalPointList& list, TScaler& scaler) {
    points = list;
    Fit(scaler);
}

void TMatScaler::MovePoints(double dx, double dy, TScaler& scaler) {
    if (points.empty()) return;
    for (TCalPoint& p : points) {
        p.first.x += dx;
        p.first.y += dy;
    }
    Fit(scaler);
}

void TMatScaler::Clear() {
    valid = false;
    points.clear();
    pixelToGrid.resize(0);
    gridToPixel.resize(0);
    residual = 0.0;
}

int TMatScaler::GetMaxDegree() const {
    return std::min(DegreeForPoints(static_cast<int>(points.size())), MaxUsableDegree);
}

bool TMatScaler::IsValid(TGridType gridType) const {
    if (!valid || points.empty()) return false;
    TGridPos first = points.front().second;
    first.gridType = gridType;
    return first.IsPlausible();
}

void TMatScaler::Evaluate(double x, double y, double& u, double& v, const Eigen::VectorXd& c) {
    const Eigen::Index n = c.size();
    if (n == 0) {
        u = x;
        v = y;
        return;
    }
    const Eigen::Index h = n / 2;
    const int d = static_cast<int>((h - 1) / 2);
    // Positions are 0-based here: u's constant is c(h - 1), v's c(n - 1).
    u = c(h - 1);
    v = c(n - 1);
    Eigen::Index j = 0;
    for (int k = d; k >= 1; --k) {
        const double xk = std::pow(x, k);
        const double yk = std::pow(y, k);
        u += c(j) * xk;
        v += c(h + j) * xk;
        u += c(j + 1) * yk;
        v += c(h + j + 1) * yk;
        j += 2;
    }
}

void TMatScaler::MapToPixel(const TPos& pos, TPixelPos& pixel, const TScaler& scaler) const {
    double u = 0.0;
    double v = 0.0;
    Evaluate(pos.x / GridScale, pos.y / GridScale, u, v, gridToPixel);
    pixel.x = PixelScale * u * scaler.zoom;
    pixel.y = PixelScale * v * scaler.zoom;
}

void TMatScaler::PixelToMap(const TPixelPos& pixel, TPos& pos, const TScaler& scaler) const {
    double u = 0.0;
    double v = 0.0;
    Evaluate(pixel.x / scaler.zoom / PixelScale, pixel.y / scaler.zoom / PixelScale, u, v, pixelToGrid);
    pos.x = GridScale * u;
    pos.y = GridScale * v;
    pos.ClearCache();
}

int TMatScaler::HitTest(int x, int y, double zoom) const {
    const double tolerance = GetOptions().ScalerCrosses;
    for (size_t i = 0; i < points.size(); ++i) {
        const TPixelPos& p = points[i].first;
        if (qorUtil::Distance2D(p.x * zoom, p.y * zoom, x, y) <= tolerance) return static_cast<int>(i);
    }
    return -1;
}
