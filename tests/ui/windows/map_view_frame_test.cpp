// The map view keeps the map, grid and route it painted: a repaint that only
// refreshes what lies over them copies them, and every change the user makes
// shows at once, pixel for pixel as a drawing made anew.
#include "map_editing_harness.h"

#include "calibration/windows/grid_overlay_dialog.h"
#include "foundation/options.h"
#include "ui/windows/map_view.h"
#include "ui/zoom_steps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <functional>
#include <iterator>

using namespace mainWindowTest;

namespace {

struct MapViewFrame : ::testing::Test, MapEditingHarness {
    void SetUp() override {
        saved = GetOptions();
        ShowUtmGrid();
        ShowCalibratedRoute({kPoints[0], kPoints[1], kPoints[2]});
        window->InvalidateMap();
    }
    void TearDown() override { GetOptions() = saved; }

    QImage Shown() { return ShownView(); }
    bool Drew() const { return window->MapViewFrame().DrewLastTime(); }
    bool DrewMap() const { return window->MapViewFrame().DrewMapLastTime(); }
    // Whether a repaint of the window itself, on the screen's device, drew anew.
    bool WindowRepaintDrew() {
        Box()->repaint();
        return Drew();
    }
    // The same state drawn without the kept pixels.
    QImage DrawnAnew() {
        window->InvalidateMap();
        QImage image = Shown();
        EXPECT_TRUE(Drew());
        return image;
    }

    // The grid overlay dialog, answered by `answer` and accepted.
    void ChangeGrid(const std::function<void(TfrmSpecialGrid&)>& answer) {
        QTimer::singleShot(0, [answer] {
            auto* dialog = qobject_cast<TfrmSpecialGrid*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            answer(*dialog);
            dialog->btOk->click();
        });
        Item("mnuSpecialGrid")->trigger();
    }

    static constexpr QPoint kPoints[] = {{100, 100}, {200, 100}, {300, 200}};
    TOptions saved;
};

} // namespace

TEST_F(MapViewFrame, ARepaintWithNothingChangedCopiesTheKeptFrame) {
    const QImage first = DrawnAnew();
    const QImage again = Shown();
    EXPECT_FALSE(Drew()) << "nothing changed: the kept frame is copied";
    EXPECT_EQ(again, first);
    // The same on the window's own device, whose pixel format depends on the screen.
    window->InvalidateMap();
    ASSERT_TRUE(WindowRepaintDrew()) << "the window repaints";
    EXPECT_FALSE(WindowRepaintDrew()) << "nothing changed: the kept frame is copied";
    // The selection rectangle is drawn over the kept frame.
    Press(QPoint(560, 380));
    MoveHeld(QPoint(500, 340));
    MoveHeld(QPoint(260, 140));
    EXPECT_FALSE(WindowRepaintDrew()) << "the rectangle is drawn over the kept frame";
    const QImage banded = Shown();
    EXPECT_NE(banded, first) << "the rectangle shows";
    // Released, the rectangle zooms the view onto it.
    Release(QPoint(260, 140));
    ASSERT_GT(window->Document().Scaler.zoom, 1.0);
    const QImage zoomed = Shown();
    EXPECT_TRUE(Drew());
    EXPECT_NE(zoomed, first);
    EXPECT_EQ(zoomed, DrawnAnew());
}

TEST_F(MapViewFrame, AMovedPointShowsAsADrawingMadeAnew) {
    const QImage before = Shown();
    Press(kPoints[1]);
    MoveHeld(kPoints[1] + QPoint(30, 40));
    Release(kPoints[1] + QPoint(30, 40));
    ASSERT_NEAR(std::next(window->Document().Points.begin())->Pos.x, MapAt(kPoints[1]).x + 30, 1e-6);
    const QImage after = Shown();
    EXPECT_TRUE(Drew());
    EXPECT_NE(after, before) << "the point moved on the map";
    EXPECT_EQ(after, DrawnAnew());
}

// The current point moving on and a route operation change only what the
// document draws: it is drawn again over the kept map and grid.
TEST_F(MapViewFrame, ADocumentChangeDrawsTheDocumentAgainOverTheKeptMap) {
    GetOptions().RouteTransparent = true; // the route's pen reads the map under it
    const QImage first = DrawnAnew();
    window->FormKeyDown(Qt::Key_PageDown, Qt::NoModifier);
    const QImage next = Shown();
    EXPECT_TRUE(Drew());
    EXPECT_FALSE(DrewMap()) << "the map and grid are as they were";
    EXPECT_NE(next, first) << "the current point's mark moved on";
    EXPECT_EQ(next, DrawnAnew());

    window->FormKeyDown(Qt::Key_End, Qt::NoModifier);
    Shown();
    Item("mnuReverseRoute")->trigger();
    const QImage reversed = Shown();
    EXPECT_TRUE(Drew());
    EXPECT_FALSE(DrewMap());
    EXPECT_EQ(reversed, DrawnAnew());
    // On the window's own device too, whose pixel format depends on the screen.
    Box()->repaint();
    window->FormKeyDown(Qt::Key_PageUp, Qt::NoModifier);
    EXPECT_TRUE(WindowRepaintDrew());
    EXPECT_FALSE(DrewMap());
    EXPECT_FALSE(WindowRepaintDrew());
}

TEST_F(MapViewFrame, AGridChangeShowsAsADrawingMadeAnew) {
    const QImage before = Shown();
    ChangeGrid([](TfrmSpecialGrid& dialog) {
        const int step = dialog.cbStep->findText(QStringLiteral("0.25"));
        ASSERT_GE(step, 0);
        dialog.cbStep->setCurrentIndex(step);
    });
    ASSERT_EQ(GetOptions().SpecialGridStep, "0.25");
    const QImage wider = Shown();
    EXPECT_NE(wider, before) << "lines every 250 m instead of 100 m";
    EXPECT_EQ(wider, DrawnAnew());

    ChangeGrid([](TfrmSpecialGrid& dialog) { dialog.chkSpecialGrid->setChecked(false); });
    const QImage none = Shown();
    EXPECT_NE(none, wider) << "the grid is gone";
    EXPECT_EQ(none, DrawnAnew());
}

TEST_F(MapViewFrame, AScrollRepaintsTheViewItMovedTo) {
    window->SetZoomStep(zoomSteps::IndexOfZoom(2.0));
    const QImage before = Shown();
    QScrollBar* bar = window->MapView()->verticalScrollBar();
    ASSERT_GE(bar->value(), 60);
    bar->setValue(bar->value() - 60);
    const QImage scrolled = Shown();
    EXPECT_TRUE(Drew());
    EXPECT_NE(scrolled, before);
    EXPECT_EQ(scrolled, DrawnAnew());
}

// The window moves the pixels it shows and repaints what the scroll uncovered
// and the grid labels that follow the view: what is on the screen is then the
// view drawn anew, labels along the new top and left edges included.
TEST_F(MapViewFrame, AfterAScrollTheScreenShowsTheViewDrawnAnew) {
    window->SetZoomStep(zoomSteps::IndexOfZoom(2.0));
    QWidget* viewport = window->MapView()->viewport();
    const auto onScreen = [&] {
        QApplication::processEvents();
        return viewport->screen()
            ->grabWindow(viewport->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto drawnAnew = [&] {
        QImage image(viewport->size(), QImage::Format_RGB32);
        window->InvalidateMap();
        viewport->render(&image);
        QApplication::processEvents(); // the screen too, before the next scroll
        return image;
    };
    // The screen holds only the part of the view that lies on it (the window is larger
    // than a small screen): that part is compared.
    const QRect onTheScreen = QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size())
                                  .intersected(viewport->screen()->geometry());
    const QRect compared = onTheScreen.translated(-viewport->mapToGlobal(QPoint(0, 0)));
    ASSERT_GE(compared.width(), 200);
    ASSERT_GE(compared.height(), 200);
    onScreen();
    for (QScrollBar* bar :
         {window->MapView()->verticalScrollBar(), window->MapView()->horizontalScrollBar()}) {
        for (const int step : {-40, 40}) {
            SCOPED_TRACE(testing::Message()
                         << (bar->orientation() == Qt::Vertical ? "vertical " : "horizontal ") << step);
            ASSERT_GE(bar->value() + step, bar->minimum());
            ASSERT_LE(bar->value() + step, bar->maximum());
            bar->setValue(bar->value() + step);
            const QImage shown = onScreen().copy(compared);
            EXPECT_EQ(shown, drawnAnew().copy(compared));
        }
    }
}

// The kept frame of a window must give what the window itself draws with a
// transparent route, whose masking pen and labels are drawn on both alike, and
// with the grid, whose labels run along the visible part's edges.
TEST_F(MapViewFrame, TheKeptFrameOfAWindowDrawsAsTheWindowDoes) {
    GetOptions().RouteTransparent = true;
    ASSERT_TRUE(GetOptions().ShowSpecialGrid);
    window->SetZoomStep(zoomSteps::IndexOfZoom(2.0));
    const QRect visible = window->GetVisibleRect().ToQRect();
    const QRect beyond = visible.adjusted(-1, -1, 0, 0);
    ASSERT_TRUE(Box()->rect().contains(beyond)) << "the picture reaches past the view";
    // A pixmap is painted as the window is, through the raster engine.
    const auto onPixmap = [&](const QRect& area) {
        QPixmap pixmap(area.size());
        pixmap.fill(Qt::black);
        Box()->render(&pixmap, QPoint(), QRegion(area));
        return pixmap.toImage().copy(QRect(visible.topLeft() - area.topLeft(), visible.size()));
    };
    window->InvalidateMap();
    const QImage kept = onPixmap(visible);
    EXPECT_TRUE(Drew());
    const QImage direct = onPixmap(beyond); // reaches past the kept rectangle: drawn directly
    EXPECT_EQ(kept, direct);
    EXPECT_EQ(onPixmap(visible), direct) << "copied from the kept frame";
}

// "Use transparency" on: the route's pen is ANDed into the map on screen, so
// that what lies under the route shows through; off: the pen covers it.
TEST_F(MapViewFrame, UseTransparencyLetsTheMapShowThroughTheRouteOnScreen) {
    GetOptions().ShowSpecialGrid = false;
    const QPoint onRoute = (kPoints[0] + kPoints[1]) / 2;
    const auto shownAt = [&](bool transparent) {
        GetOptions().RouteTransparent = transparent;
        window->InvalidateMap();
        return Box()->grab().toImage().pixel(onRoute) & 0xFFFFFF;
    };
    const QRgb map = qRgb(230, 225, 200) & 0xFFFFFF; // the harness's plain picture
    const QRgb covered = shownAt(false);
    const QRgb masked = shownAt(true);
    ASSERT_NE(covered, map) << "the route lies there";
    EXPECT_EQ(masked, covered & map);
    EXPECT_NE(masked, covered);
}
