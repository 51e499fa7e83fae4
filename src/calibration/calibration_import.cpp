#include "calibration/calibration_import.h"

#include "calibration/cal_file.h"
#include "calibration/calibration_file_support.h"
#include "calibration/car_file.h"
#include "calibration/eta_file.h"
#include "calibration/mapinfo_tab_file.h"
#include "calibration/ozi_map_file.h"
#include "calibration/scaler_section.h"
#include "calibration/uiview_inf_file.h"
#include "foundation/util_paths.h"

namespace {

bool ReadUiViewInf(TScaler& scaler, const std::string& fileName) {
    return IsUiViewCalibrateForm(fileName) ? ReadUiViewInfCalibrate(scaler, fileName)
                                           : ReadUiViewInfCorners(scaler, fileName);
}

struct TReader {
    const char* extension;
    bool (*read)(TScaler&, const std::string&);
};

constexpr TReader kReaders[] = {
    {"eta", ReadEtaCalibration},
    {"car", ReadCarCalibration},
    {"cal", ReadCalFile},
    {"tab", ReadMapInfoTab},
    {"inf", ReadUiViewInf},
    {"map", ReadOziMap},
    // The program's own documents.
    {"vmr", ReadDocumentCalibration},
};

} // namespace

bool ImportCalibration(TScaler& scaler, const std::string& fileName) {
    const std::string extension = calFile::Lower(qorUtil::GetExtension(fileName));
    for (const TReader& reader : kReaders)
        if (extension == reader.extension) return reader.read(scaler, fileName);
    return false;
}
