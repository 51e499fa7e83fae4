// Any bytes as a document whose calibration block is read: no version, no
// block, a truncated block or absurd numbers never crash nor show a message
// box, and whatever was read can be written again.
#include "calibration/scaler.h"
#include "calibration/scaler_section.h"
#include "foundation/options.h"
#include "foundation/txt_file.h"
#include "platform/ui_provider.h"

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

const std::string& InputPath() {
    static const std::string path = [] {
        char name[] = "/tmp/fuzz_scaler_section_XXXXXX";
        const char* made = mkdtemp(name);
        platform::SetUi(std::make_unique<QuietUi>());
        GetOptions().SetDefault();
        GetOptions().UseMapPlugin = false;
        return std::string(made ? made : "/tmp") + "/fuzz.vmr";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string& path = InputPath();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    TScaler scaler(TScaler::WithoutPlugin{});
    {
        TtxtFile in;
        if (!in.OpenRead(path)) return 0;
        bool feet = false;
        int version = 0;
        ReadScalerSection(scaler, in, feet, version);
    }
    std::string block;
    TtxtFile out;
    out.OpenString(block);
    WriteScalerSection(scaler, out, false);
    if (block.find("#REFERENCE") != 0) std::abort();
    return 0;
}
