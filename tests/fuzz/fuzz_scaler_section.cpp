// Any bytes as a document whose calibration block is read: no version, no
// block, a truncated block or absurd numbers never crash nor show a message
// box, and whatever was read can be written again.
#include "calibration/scaler.h"
#include "calibration/scaler_section.h"
#include "foundation/options.h"
#include "foundation/txt_file.h"

#include "fuzz_support.h"

#include <cstdlib>
#include <string>

namespace {

void SetUp() {
    static const bool done = [] {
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
    const std::string path = fuzz::WriteInput("fuzz.vmr", data, size);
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
