// Any bytes as a document file: random bytes, truncated files and absurd
// numbers (datum 9999, grid type 200, negative counts, a file naming itself as
// beacon file or trip) are read without crash and without a message box, and
// whatever was read is written and read again.
#include "foundation/options.h"
#include "route/balise_set.h"
#include "route/route.h"

#include "fuzz_support.h"

#include <string>

namespace {

void SetUp() {
    static const bool done = [] {
        fuzz::BeQuiet();
        GetOptions().SetDefault();
        GetOptions().UseMapPlugin = false;
        DocumentReader().Install(
            [](TRoute& document, const std::string& fileName) { return document.ReadDocument(fileName); });
        return true;
    }();
    (void)done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    SetUp();
    const std::string path = fuzz::WriteInput("fuzz.vmr", data, size);
    TRoute document;
    if (!document.ReadDocument(path)) return 0;
    // A plug-in calibration cannot be drawn here; the writer would move its origin.
    document.Scaler.usePlugin = false;
    const std::string again = fuzz::Folder() + "again.vmr";
    if (!document.WriteDocument(again)) return 0;
    TRoute reread;
    reread.ReadDocument(again);
    return 0;
}
