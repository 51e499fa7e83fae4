#include "calibration/calibration_formats.h"

#include "calibration/cal_file.h"
#include "calibration/car_file.h"
#include "calibration/eta_file.h"
#include "calibration/mapinfo_tab_file.h"
#include "calibration/ozi_map_file.h"
#include "calibration/scaler_section.h"
#include "calibration/uiview_inf_file.h"
#include "foundation/string_table.h"

#include <array>
#include <vector>

namespace {

constexpr int StrDocumentFilter = 40007;
constexpr int StrEtaFilter = 40021;
constexpr int StrCarFilter = 40024;
constexpr int StrMapAndCalibrationFilter = 40050;
constexpr int StrCalFilter = 40051;
constexpr int StrInfFilter = 40052;
constexpr int StrMapFilter = 40053;
constexpr int StrTabFilter = 40062;

platform::TOutcome ReadUiViewInf(TScaler& scaler, const std::string& fileName) {
    return IsUiViewCalibrateForm(fileName) ? ReadUiViewInfCalibrate(scaler, fileName)
                                           : ReadUiViewInfCorners(scaler, fileName);
}

constexpr TCalibrationFormat kFormats[] = {
    {"vmr", StrDocumentFilter, nullptr, ReadDocumentCalibration, nullptr, 0},
    {"eta", StrEtaFilter, nullptr, ReadEtaCalibration, WriteEtaCalibration, CalFormatPictureBeside},
    {"car", StrCarFilter, nullptr, ReadCarCalibration, nullptr, CalFormatPictureBeside},
    // pByo files find their picture beside them, TTQV files name it.
    {"cal", StrCalFilter, nullptr, ReadCalFile, nullptr, 0},
    {"inf", StrInfFilter, nullptr, ReadUiViewInf, nullptr, CalFormatPictureBeside},
    {"map", StrMapFilter, nullptr, ReadOziMap, WriteOziMap, 0},
    {"tab", StrTabFilter, nullptr, ReadMapInfoTab, nullptr, 0},
};

} // namespace

std::span<const TCalibrationFormat> CalibrationFormats() {
    return kFormats;
}

const TCalibrationFormat* FindCalibrationFormat(const std::string& fileName) {
    return fileFormats::Find(CalibrationFormats(), fileName);
}

std::string CalibrationFilesFilter() {
    std::vector<const char*> extensions;
    for (const TCalibrationFormat& format : CalibrationFormats())
        extensions.push_back(format.extension);
    return fileFormats::CombinedFilter(LoadStr(StrMapAndCalibrationFilter), extensions);
}

std::string CalibrationFormatFilters() {
    return fileFormats::Filters(CalibrationFormats());
}
