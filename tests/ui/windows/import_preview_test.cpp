// The import dialog's preview in the whole program: the main window installs
// the route map drawing into the dialog's hook, so the preview is painted as the
// printed map is, and the dialog's own fitted drawing is only the fallback.
#include "../../route/route_test_support.h"
#include "foundation/print_params.h"
#include "gps/windows/import_dialog.h"
#include "main_window_harness.h"
#include "output/print_sizes.h"
#include "output/route_map.h"
#include "route/canvas.h"
#include "ui/windows/import_preview.h"

namespace mainWindowTest {
namespace {

// A widget painted by the printing code's route map, as a print preview is.
class PrintedMapBox : public QWidget {
public:
    explicit PrintedMapBox(TRoute& route) : route_(route) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        TCanvas canvas(painter, &route_.Scaler);
        TPrintParams params;
        params.ShowTitle = false;
        const TOptions::SizeSaver sizes(&GetOptions());
        ScaleSizesForPreview(GetOptions(), width(), params);
        DrawRouteMap(route_, &canvas, width(), height(), params);
    }

private:
    TRoute& route_;
};

struct ImportPreview : MainWindow {
    ImportPreview() {
        // Picture pixel (px, py) is the UTM position (499800 + px, 4983600 - py), zone 31.
        TScaler& scaler = window->Document().Scaler;
        MakeUtmFrame(scaler, 499800, 4982600, 1000);
        scaler.frame[0] = {0, 1000};
        scaler.frame[1] = {1000, 1000};
        scaler.frame[2] = {0, 0};
        scaler.Recalculate();
        *scaler.picture = PositionPicture(1000, 1000);
        WriteBytes(track, "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                          "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>Walk</name><trkseg>"
                          "<trkpt lat=\"45.0\" lon=\"3.0\"/><trkpt lat=\"45.002\" lon=\"3.001\"/>"
                          "<trkpt lat=\"45.004\" lon=\"3.004\"/></trkseg></trk></gpx>\n");
        dialog.resize(640, 520);
        dialog.show();
        dialog.Setup(&window->Document(), &window->Undo(), track);
    }

    QImage Shown() {
        QImage image(dialog.ptbPreview->size(), QImage::Format_RGB32);
        dialog.ptbPreview->render(&image);
        return image;
    }

    std::string track = folder + "walk.gpx";
    TfrmImport dialog{window.get()};
};

TEST_F(ImportPreview, InstalledRouteMapPaintsThePreview) {
    EXPECT_EQ(ImportPreviewDrawing().Get(), &DrawImportPreview);
    ASSERT_NE(dialog.Preview(), nullptr);
    ASSERT_EQ(dialog.Preview()->Points.size(), 3u);
    const QImage shown = Shown();

    // What the printing code draws on a widget of that size: the default
    // settings without a title, the sizes of a preview that wide.
    TRoute& preview = const_cast<TRoute&>(*dialog.Preview());
    PrintedMapBox printed(preview);
    printed.resize(dialog.ptbPreview->size());
    QImage expected(shown.size(), QImage::Format_RGB32);
    printed.render(&expected);
    EXPECT_EQ(shown, expected);

    // Without the hook (as in the GPS area's own tests) the dialog fits the whole picture itself.
    {
        const platform::TScopedHook<TImportPreviewDrawing> none(ImportPreviewDrawing(), nullptr);
        EXPECT_NE(Shown(), shown);
    }
    EXPECT_EQ(Shown(), shown);
}

TEST_F(ImportPreview, ClosingTheMainWindowUninstallsTheDrawing) {
    dialog.setParent(nullptr);
    window.reset();
    EXPECT_EQ(ImportPreviewDrawing().Get(), nullptr);
}

} // namespace
} // namespace mainWindowTest
