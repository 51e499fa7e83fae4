// Any text after the head of one of the program's GPX documents: read as a
// document without crash, then turned into GPS data and back, and written as a
// GPX document again.
#include "foundation/options.h"
#include "gps/document_bridge.h"
#include "gps/files/gpx_file.h"
#include "gps/gpx_document.h"
#include "route/route.h"

#include "fuzz_support.h"

#include <QCoreApplication>

#include <string>

namespace {

void SetUp() {
    static const bool done = [] {
        static int argc = 1;
        static char name[] = "fuzz_gpx_document";
        static char* argv[] = {name, nullptr};
        static auto* app = new QCoreApplication(argc, argv);
        (void)app;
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
    // The marker in front, so that the input reaches the element rules.
    const std::string text = "<?xml version=\"1.0\"?>\n<gpx xmlns:vmr=\"x\"><metadata><desc>" +
                             GPXOwnDescription() + "</desc>" +
                             std::string(reinterpret_cast<const char*>(data), size);
    TRoute document;
    document.Clear();
    if (!ParseGPXDocument(document, text, "/nonexistent", false)) return 0;
    TGPSFile gps;
    gps.MaxRoutePoints = 3;
    BuildFromDocument(gps, document);
    TRoute back;
    back.Clear();
    back.Scaler.Assign(document.Scaler);
    ImportIntoDocument(gps, back, 0, true, false, false, 0.0, nullptr);
    RoutesToReleves(gps, back);
    (void)GPXDocumentText(back, "", true);
    return 0;
}
