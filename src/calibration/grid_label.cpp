#include "calibration/grid_label.h"

#include "calibration/scaler.h"
#include "foundation/number_format.h"
#include "geodesy/angle_text.h"

#include <cmath>

namespace {

const QChar DegreeSign(0xB0);

} // namespace

TGridLabel::TGridLabel(const TScaler& grid, double step)
    : angles_(grid.GridType() == GridLatLon && grid.keepsGeographic) {
    if (angles_) {
        // "0°10" labels 45°10, "0.05" labels 45.15: as many characters after
        // the sign as the step has (all of them when it has no sign).
        const QString text = QString::fromStdString(grid.gridStep);
        dms_ = text.contains(DegreeSign);
        sign_ = dms_ ? DegreeSign : QChar('.');
        const qsizetype at = text.indexOf(sign_);
        digits_ = at < 0 ? text.size() : text.size() - at - 1;
        return;
    }
    // The first of 0, 1, 2 decimals of kilometres that shows the step whole.
    decimals_ = 3;
    const double units[] = {1000.0, 100.0, 10.0};
    for (int n = 0; n < 3; ++n) {
        if (std::fabs(std::fmod(step, units[n])) < 0.0001) {
            decimals_ = n;
            break;
        }
    }
}

QString TGridLabel::operator()(double v) const {
    if (!angles_) return QString::fromStdString(qorUtil::FormatFixed(v * 0.001, decimals_));
    QString text = QString::fromStdString(AngleToText(v, dms_ ? DegreeFormatDMS : DegreeFormatDecimal));
    const qsizetype at = text.indexOf(sign_);
    if (at >= 0) text.truncate(at + 1 + digits_);
    return text;
}
