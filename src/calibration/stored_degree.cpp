#include "calibration/stored_degree.h"

#include "calibration/mat_scaler.h"
#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"

std::string LimitStoredDegree(TScaler& scaler, const std::string& source) {
    const int most = scaler.fit.GetMaxDegree();
    if (scaler.degree <= most) return {};
    const int asked = scaler.degree;
    scaler.degree = most;
    return qorUtil::FormatC(LoadStr(strid::CalibrationDegreeLowered).c_str(), source.c_str(), asked,
                            static_cast<int>(scaler.fit.points.size()), most, TMatScaler::MaxUsableDegree,
                            most);
}
