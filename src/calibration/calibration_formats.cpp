/*
 * Keeps the table of calibration formats and answers lookups and dialog filters from it, so that a
 * format added as a row reaches both without other changes here. The table has static storage: the
 * span and the pointers handed out stay valid for the whole run.
 */
#include "calibration/calibration_formats.h"

#include "calibration/cal_file.h"
#include "calibration/car_file.h"
#include "calibration/eta_file.h"
#include "calibration/mapinfo_tab_file.h"
#include "calibration/ozi_map_file.h"
#include "calibration/scaler_section.h"
#include "calibration/uiview_inf_file.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"

#include <array>
#include <vector>

namespace {

// Two layouts share the extension "inf"; the choice between them is made here, so that the table
// needs a single row for both.
platform::TOutcome ReadUiViewInf(TScaler& scaler, const std::string& fileName) {
    return IsUiViewCalibrateForm(fileName) ? ReadUiViewInfCalibrate(scaler, fileName)
                                           : ReadUiViewInfCorners(scaler, fileName);
}

// A null after the reader means that the format can be read but not written. Row order is also the
// order of the filter entries.
constexpr TCalibrationFormat kFormats[] = {
    {"vmr", strid::FileTypeFilter, nullptr, ReadDocumentCalibration, nullptr, 0},
    {"eta", strid::EtaFilter, nullptr, ReadEtaCalibration, WriteEtaCalibration, CalFormatPictureBeside},
    {"car", strid::CarFilter, nullptr, ReadCarCalibration, nullptr, CalFormatPictureBeside},
    // pByo files find their picture beside them, TTQV files name it.
    {"cal", strid::CalFilter, nullptr, ReadCalFile, nullptr, 0},
    {"inf", strid::InfFilter, nullptr, ReadUiViewInf, nullptr, CalFormatPictureBeside},
    {"map", strid::OziMapFilter, nullptr, ReadOziMap, WriteOziMap, 0},
    {"tab", strid::MapInfoTabFilter, nullptr, ReadMapInfoTab, nullptr, 0},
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
    return fileFormats::CombinedFilter(LoadStr(strid::MapAndCalibrationFilter), extensions);
}

std::string CalibrationFormatFilters() {
    return fileFormats::Filters(CalibrationFormats());
}
