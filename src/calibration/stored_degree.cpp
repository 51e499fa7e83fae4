#include "calibration/stored_degree.h"

#include "calibration/mat_scaler.h"
#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"

#include <algorithm>

std::string LimitStoredDegree(TScaler& scaler, const std::string& source) {
    const int points = static_cast<int>(scaler.fit.points.size());
    // Under three points nothing is fitted, and the degree stays as written.
    if (points < 3) return {};
    const int most = scaler.fit.GetMaxDegree();
    // Within the degrees a fit offers the stored degree stays as written: the fit
    // lowers it to what the points allow, as it always has.
    if (scaler.degree <= std::max(most, TMatScaler::MaxUsableDegree)) return {};
    const int asked = scaler.degree;
    scaler.degree = most;
    const int allowed = TMatScaler::DegreeForPoints(points);
    // Said for what stops it: the points, or the ceiling of every fit.
    if (allowed > TMatScaler::MaxUsableDegree)
        return qorUtil::FormatC(LoadStr(strid::CalibrationDegreeCeiling).c_str(), source.c_str(), asked,
                                points, allowed, TMatScaler::MaxUsableDegree, most);
    return qorUtil::FormatC(LoadStr(strid::CalibrationDegreeLowered).c_str(), source.c_str(), asked, points,
                            most, most);
}
