// Any bytes as a TIFF file: the directory, the strips and the LZW codes are
// read without crashing and without reading or writing outside their buffers.
#include "foundation/tiff/bitmap.h"
#include "foundation/tiff/lzw.h"
#include "platform/ui_provider.h"

#include <memory>
#include <vector>

namespace {

// The reader's messages would flood the fuzzer's output.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    static const bool quiet = [] {
        platform::SetUi(std::make_unique<QuietUi>());
        return true;
    }();
    (void)quiet;
    TTIFFBitMap tiff;
    tiff.LoadFromTifData({data, size});
    // The bytes as one LZW strip too; the output buffer is guarded by the sanitizer.
    std::vector<std::uint8_t> out(size * 4 + 1);
    TLZW().DecodeLZW(data, size, out.data(), out.size());
    return 0;
}
