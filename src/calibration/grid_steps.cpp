// The grid steps the dialogs offer: kilometres for the metric grids, angles
// (degree-minute-second steps, then decimal degrees) for latitude/longitude.
#include "calibration/scaler.h"

#include <iterator>

namespace {

const char* const KilometreSteps[] = {"0.005", "0.01", "0.025", "0.05", "0.10", "0.20", "0.25",
                                      "0.50",  "1",    "2",     "5",    "10",   "20",   "30",
                                      "50",    "70",   "100",   "150",  "200",  "500",  "1000"};

// The spelling matters, not just the value: TGridLabel picks degree-minute-second labels when it
// finds a degree sign, and cuts labels after as many characters as follow the sign or point.
// "0.10" therefore keeps two decimals where "0.1" would keep one.
const char* const AngleSteps[] = {
    "0°00'01", "0°00'05", "0°00'10", "0°00'15", "0°00'20", "0°00'30", "0°01", "0°02", "0°05", "0°10",
    "0°15",    "0°20",    "0°30",    "1°",      "2°",      "4°",      "5°",   "10°",  "15°",  "30°",
    "60°",     "90°",     "0.001",   "0.005",   "0.01",    "0.02",    "0.05", "0.10", "0.15", "0.20",
    "0.30",    "1",       "2",       "4",       "5",       "10",      "15",   "30",   "60",   "90"};

} // namespace

void TScaler::FillGridStepList(std::string& unit, const TScaler& scaler, std::vector<std::string>& list) {
    const bool angles = scaler.GridType() == GridLatLon;
    unit = angles ? "deg." : "km";
    // assign drops whatever the list held before, so a caller can refill the same vector.
    if (angles)
        list.assign(std::begin(AngleSteps), std::end(AngleSteps));
    else
        list.assign(std::begin(KilometreSteps), std::end(KilometreSteps));
}
