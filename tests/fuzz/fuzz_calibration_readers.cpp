// Any bytes as a calibration file of every kind the program reads, and as a map
// catalogue: no reader crashes, hangs or shows a message box.
#include "calibration/calibration_import.h"
#include "calibration/map_catalogue.h"
#include "calibration/scaler.h"
#include "foundation/options.h"
#include "platform/ui_provider.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

class QuietUi : public platform::UiProvider {
public:
    void ShowMessage(const std::string&, const std::string&, platform::MessageIcon) override {}
    platform::Answer Ask(const std::string&, const std::string&, platform::MessageIcon,
                         platform::Buttons) override {
        return platform::Answer::Cancel;
    }
    std::vector<std::string> ChooseFile(const platform::FileDialogRequest&) override { return {}; }
    bool PickColor(std::uint32_t&, const std::vector<std::uint32_t>&) override { return false; }
    std::string BrowseForFolder(const std::string&, const std::string&) override { return {}; }
    void SetBusyCursor(bool) override {}
    bool OpenWithShell(const std::string&) override { return false; }
};

// A folder holding the picture every calibration file of the run names ("fuzz").
const std::string& Folder() {
    static const std::string folder = [] {
        char name[] = "/tmp/fuzz_calibration_XXXXXX";
        const char* made = mkdtemp(name);
        const std::string path = std::string(made ? made : "/tmp") + "/";
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(0xFFFFFF);
        picture.save(QString::fromStdString(path + "fuzz.png"));
        platform::SetUi(std::make_unique<QuietUi>());
        GetOptions().SetDefault();
        GetOptions().UseMapPlugin = false;
        return path;
    }();
    return folder;
}

void WriteInput(const std::string& path, const unsigned char* data, size_t size) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string& folder = Folder();
    for (const char* extension : {"map", "eta", "car", "cal", "tab", "inf"}) {
        const std::string path = folder + "fuzz." + extension;
        WriteInput(path, data, size);
        TScaler scaler(TScaler::WithoutPlugin{});
        ImportCalibration(scaler, path);
        std::remove(path.c_str());
    }
    const std::string catalogue = folder + "maps.dat";
    WriteInput(catalogue, data, size);
    TMapArchive archive(catalogue);
    for (const TMapInfo& map : archive.maps)
        archive.FindMap(map.outline.empty() ? TMapInfo::lat_lon{0.0, 0.0} : map.outline.front(),
                        map.precision, 0);
    return 0;
}
