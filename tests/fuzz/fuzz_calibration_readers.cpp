// Any bytes as a calibration file of every format of the table, and as a map
// catalogue: no reader crashes, hangs or shows a message box.
#include "calibration/calibration_formats.h"
#include "calibration/map_catalogue.h"
#include "calibration/scaler.h"
#include "foundation/options.h"

#include "fuzz_support.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The run's folder holds the picture every calibration file names ("fuzz").
void SetUp() {
    static const bool done = [] {
        const std::string path = fuzz::Folder();
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(0xFFFFFF);
        picture.save(QString::fromStdString(path + "fuzz.png"));
        fuzz::BeQuiet();
        GetOptions().SetDefault();
        GetOptions().UseMapPlugin = false;
        return true;
    }();
    (void)done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    SetUp();
    for (const TCalibrationFormat& format : CalibrationFormats()) {
        const std::string path = fuzz::WriteInput(std::string("fuzz.") + format.extension, data, size);
        TScaler scaler(TScaler::WithoutPlugin{});
        format.read(scaler, path);
        std::remove(path.c_str());
    }
    const std::string catalogue = fuzz::WriteInput("maps.dat", data, size);
    TMapArchive archive(catalogue);
    for (const TMapInfo& map : archive.maps)
        archive.FindMap(map.outline.empty() ? TMapInfo::lat_lon{0.0, 0.0} : map.outline.front(),
                        map.precision, 0);
    return 0;
}
