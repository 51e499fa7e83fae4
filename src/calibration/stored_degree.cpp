#include "calibration/stored_degree.h"

#include "calibration/mat_scaler.h"
#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"

#include <algorithm>

std::string LimitStoredDegree(TScaler& scaler, const std::string& source) {
    const int most = scaler.fit.GetMaxDegree();
    // Within the degrees a fit offers the stored degree stays as written: the fit
    // lowers it to what the points allow, as it always has.
    if (scaler.degree <= std::max(most, TMatScaler::MaxUsableDegree)) return {};
    const int asked = scaler.degree;
    scaler.degree = most;
    return qorUtil::FormatC(LoadStr(strid::CalibrationDegreeLowered).c_str(), source.c_str(), asked,
                            static_cast<int>(scaler.fit.points.size()), most, TMatScaler::MaxUsableDegree,
                            most);
}
