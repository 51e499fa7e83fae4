// Any bytes as a document file: random bytes, truncated files and absurd
// numbers (datum 9999, grid type 200, negative counts, far coordinates, a file
// naming itself as beacon file or trip) are read without crash and without a
// message box; whatever was read is laid out (extents) and drawn into a small
// picture, then written and read again.
#include "foundation/options.h"
#include "route/balise_set.h"
#include "route/canvas.h"
#include "route/route.h"

#include "fuzz_support.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <string>

// What the font machinery behind text drawing keeps for the life of the process
// is no leak of ours (the same list as scripts/lsan.supp, for runs without it).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libQt6Gui\nleak:libQt6Core\nleak:libdbus\nleak:libglib-2.0\n";
}

namespace {

void SetUp() {
    static const bool done = [] {
        // Text is drawn: fonts need an application object, which needs no screen offscreen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_document_reader";
        static char* argv[] = {name, nullptr};
        static auto* app = new QGuiApplication(argc, argv);
        (void)app;
        fuzz::BeQuiet();
        GetOptions().SetDefault();
        GetOptions().UseMapPlugin = false;
        // The route's layers only: the calibration marks belong to the calibration's own target.
        GetOptions().ShowRef = false;
        GetOptions().ScalerPageActive = false;
        DocumentReader().Install(
            [](TRoute& document, const std::string& fileName, platform::TProgress& progress) {
                return document.ReadDocument(fileName, progress);
            });
        return true;
    }();
    (void)done;
}

// The extents the view is sized from, and the drawing of every layer around the first point.
void LayOutAndDraw(TRoute& document) {
    TRect extent;
    document.PixelExtent(extent, false);
    document.PixelExtent(extent, true);
    document.PixelExtentInBitmap(extent);
    document.PixelExtentInPart(extent, 1, 2);
    document.SectionPixelExtent(extent, 1);
    TPos topLeft, bottomRight;
    document.MapExtent(topLeft, bottomRight);
    document.PixelExtent(extent, false);

    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    if (!document.Points.empty()) {
        const TPixelPos& first = document.Points.front().Screen;
        // Near points are looked at; far ones are drawn off the picture, as a view scrolled elsewhere does.
        constexpr double kNear = 1 << 24;
        if (std::fabs(first.x) < kNear && std::fabs(first.y) < kNear)
            painter.translate(32 - first.x, 24 - first.y);
    }
    TCanvas canvas(painter, &document.Scaler);
    document.Draw(&canvas);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    SetUp();
    const std::string path = fuzz::WriteInput("fuzz.vmr", data, size);
    TRoute document;
    if (!document.ReadDocument(path)) return 0;
    // A plug-in calibration cannot be drawn here; the writer would move its origin.
    document.Scaler.usePlugin = false;
    document.RecalcScreen();
    LayOutAndDraw(document);
    const std::string again = fuzz::Folder() + "again.vmr";
    if (!document.WriteDocument(again, platform::TNameOrigin::User)) return 0;
    TRoute reread;
    reread.ReadDocument(again);
    return 0;
}
