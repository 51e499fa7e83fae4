// The elevation-profile window opened from the Display menu: its legend panel,
// picking a point, the marker following the current point without a full
// repaint, Escape, and the printed page checked with poppler's pdfinfo and pdftotext.
#include "main_window_harness.h"
#include "window_shown.h"

#include "foundation/print_params.h"
#include "foundation/services/main_window_services.h"
#include "route/canvas.h"
#include "ui/windows/deniv_opener.h"
#include "ui/windows/deniv_window.h"

#include <QKeyEvent>
#include <QPrinter>

#include <iterator>

namespace {

using mainWindowTest::Harness;
using testing_support::RunPeer;

// The route is built by hand, without a map: the points get altitudes and distances but no
// positions, which is enough for the profile. The tests open the window through Open and find a
// point's pixel with At.
struct DenivWindow : ::testing::Test, Harness {
    void SetUp() override {
        // The options are global and decide the colours and the units of the texts, so they are
        // fixed before anything is drawn or printed.
        GetOptions().CurvePalette = 0;
        GetOptions().Feet = false;
        GetOptions().DistanceUnit = duKilometers;
        TRoute& route = window->Document();
        route.Name = "Ridge walk";
        route.Notes = "Water at the hut";
        // Distances are counted from the start, so the last one is the length, 4200 m or "4 km
        // 200". The climbs are 190 + 450 + 450 = 1090 m and the one descent, from 1460 to 1190, is
        // -270 m. The printing test looks for these figures, so a change here must be carried over
        // there.
        const struct {
            double metres;
            float altitude;
            const char* name;
        } points[] = {{0, 820, "Village"},
                      {900, 1010, ""},
                      {2100, 1460, "Col du Loup"},
                      {3300, 1190, ""},
                      {4200, 1640, "Summit"}};
        for (const auto& p : points) {
            TWayPoint w;
            w.Altitude = p.altitude;
            w.Name = p.name;
            w.Dist2D = TDistance(p.metres, duMeters);
            w.Dist3D = TDistance(p.metres, duMeters);
            route.Points.push_back(w);
        }
        // Set after the last push_back, so that the iterator is taken from the finished list.
        route.SetCurrent(route.Points.begin());
    }
    // One test switches the palette to 4, and the global option would carry over to whatever runs
    // next.
    void TearDown() override { GetOptions().CurvePalette = 0; }

    // Returns a value, so it cannot use ASSERT: a missing window is reported here, and the callers
    // must check for null before going on.
    TfrmDeniv* Open() {
        Item("mnuDeniv")->trigger();
        auto* deniv = window->findChild<TfrmDeniv*>();
        EXPECT_NE(deniv, nullptr);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        if (deniv) testing_support::WaitUntilShown(*deniv);
        return deniv;
    }
    QWidget* Box(TfrmDeniv* deniv) { return deniv->findChild<QWidget*>(QStringLiteral("tpbDeniv")); }
    // Where a point is drawn in the window's paint box.
    QPoint At(TfrmDeniv* deniv, int index) {
        // The transform is computed for the box's present size, so At has to be called after Open,
        // and its result holds until the window is resized.
        TRoute& route = window->Document();
        route.ComputeDenivTransform(TRect::FromQRect(Box(deniv)->rect()), nullptr);
        int x, y;
        route.Curve.CurvePosition(*std::next(route.Points.begin(), index), x, y);
        return {x, y};
    }
};

TEST_F(DenivWindow, OpensFromTheMenuWithTheLegendOnlyForAPalette) {
    ASSERT_TRUE(Item("mnuDeniv")->isEnabled());
    EXPECT_EQ(Item("mnuDeniv")->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    TfrmDeniv* deniv = Open();
    ASSERT_NE(deniv, nullptr);
    EXPECT_TRUE(deniv->isVisible());
    EXPECT_EQ(deniv->windowTitle(), QStringLiteral("Elevation"));
    // The window works on the document itself, not on a copy, which is why later changes of the
    // route reach it.
    EXPECT_EQ(deniv->m_pRoute, &window->Document());
    auto* legend = deniv->findChild<QWidget*>(QStringLiteral("panLegend"));
    EXPECT_FALSE(legend->isVisible()) << "palette 0: the curve takes the whole window";
    GetOptions().CurvePalette = 4;
    // Writing the option tells the window nothing; the refresh makes it read the palette again.
    DenivWindowRefresh();
    EXPECT_TRUE(legend->isVisible()) << "the speed palette's legend";
    // The picture is saved beside the test program for a person to look at; no check depends on
    // it.
    deniv->grab().save(QCoreApplication::applicationDirPath() + "/deniv_window.png");
}

TEST_F(DenivWindow, ClickingNearANamedPointMakesItCurrentAndMovesTheMarker) {
    TfrmDeniv* deniv = Open();
    ASSERT_NE(deniv, nullptr);
    TRoute& route = window->Document();
    const QPoint col = At(deniv, 2);
    // Far from the curve: nothing changes.
    deniv->tpbDenivMouseDown(col.x(), Box(deniv)->height() - 2);
    // That click had the same x as the point but was two pixels from the bottom, so being in line
    // with a point is not enough to pick it.
    EXPECT_EQ(route.Current, route.Points.begin());
    // Counted just before the click, as showing the window has already painted it.
    const int paints = deniv->PaintCount();
    // One pixel off both ways: the click has to be near the point, not exactly on it.
    deniv->tpbDenivMouseDown(col.x() + 1, col.y() + 1);
    ASSERT_NE(route.Current, route.Points.end());
    EXPECT_EQ(route.Current->Name, "Col du Loup");
    EXPECT_EQ(deniv->PaintCount(), paints + 1) << "one quick repaint of the two marker squares";
    // The quick mode must be over after its one repaint, or a later full repaint could be cut down
    // to the markers.
    EXPECT_FALSE(deniv->QuickRepaint());
    const QImage shown = Box(deniv)->grab().toImage();
    EXPECT_EQ(shown.pixelColor(col), ToQColor(GetOptions().CurrentPointColor));
}

TEST_F(DenivWindow, TheCurrentPointSetElsewhereIsFollowed) {
    TfrmDeniv* deniv = Open();
    ASSERT_NE(deniv, nullptr);
    const QPoint summit = At(deniv, 4);
    // The point is given by its index, 4 being the summit, and no mouse event reaches the window.
    MainWindowServices()->SetCurrentPoint(4);
    const QImage shown = Box(deniv)->grab().toImage();
    EXPECT_EQ(shown.pixelColor(summit), ToQColor(GetOptions().CurrentPointColor));
}

TEST_F(DenivWindow, EscapeClosesTheWindow) {
    TfrmDeniv* deniv = Open();
    ASSERT_NE(deniv, nullptr);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the window, so the test does not depend on which widget has the focus.
    QApplication::sendEvent(deniv, &escape);
    // Closing hides the window without destroying it, so the same pointer can still be used below.
    EXPECT_FALSE(deniv->isVisible());
    Item("mnuDeniv")->trigger();
    EXPECT_TRUE(deniv->isVisible()) << "the same window shown again";
}

TEST_F(DenivWindow, PrintsOneLandscapePageTitledAfterTheRoute) {
    REQUIRE_PEER("pdfinfo");
    REQUIRE_PEER("pdftotext");
    TRoute& route = window->Document();
    // A selection of three points, which printing must leave as it is.
    for (auto it = route.Points.begin(); it != std::next(route.Points.begin(), 3); ++it)
        it->Selected = true;
    const std::string pdf = folder + "profile.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    // A4 is given without an orientation, and upright it would be 595 x 842 points. The 842 x 595
    // expected below shows that the printing turns the page.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(300);
    TPrintParams params;
    params.PaperScale = 2.0;
    params.ScaleX = 1.0;
    params.ScaleXUnit = duKilometers;
    params.ScaleY = 200.0f;
    params.ShowNotes = true;
    params.ShowPalette = true;
    const auto curveWidth = GetOptions().CurveWidth;
    ASSERT_TRUE(PrintDenivPage(printer, route, params));
    EXPECT_EQ(GetOptions().CurveWidth, curveWidth) << "the sizes are restored";
    EXPECT_EQ(route.SelectedCount(), 3);
    EXPECT_EQ(route.Current, route.Points.begin());

    const auto info = RunPeer("pdfinfo", {pdf});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("Title:           Tervolen - Ridge walk\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("842 x 595 pts (A4)"), std::string::npos) << "landscape\n" << info.out;
    // With -raw the text comes in the order it was drawn, and "-" sends it to the standard output,
    // where RunPeer collects it.
    const auto text = RunPeer("pdftotext", {"-raw", pdf, "-"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // None of the points is 1500 m high, so that label has to come from the altitude scale.
    for (const char* label :
         {"Ridge walk", "Distance : 4 km 200", "Positive elevation: 1090 m, negative elevation: -270 m",
          "Village", "Col du Loup", "Summit", "Water at the hut", "km", "1500"})
        EXPECT_NE(text.out.find(label), std::string::npos) << label << "\n" << text.out;
}

} // namespace
