// The 3D view window. Under a real X server (the Xvfb pass of the test command)
// the rendering context must exist and the tests read the drawing back; under
// the offscreen platform without OpenGL they check that the window says so.
#include "main_window_harness.h"

#include "route/gps_symbols.h"
#include "route/range_palette.h"
#include "ui/windows/view_3d_surface.h"
#include "ui/windows/view_3d_window.h"
#include "x_server.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSpinBox>
#include <QTimer>

namespace {

using mainWindowTest::Harness;
using testing_support::RecordingUi;
using testing_support::ScopedRecordingUi;
using testing_support::TempFolder;

// Compared whole with the recorded messages, so it must match the window's wording to the letter.
constexpr char kOpenGLError[] = "Error initializing Open GL drivers";

// Four points spanning 0 to 6000 in x and 0 to 3600 in y, of which two have names. The symbol test
// depends on both facts: it works out the middle of this extent and counts the labels that are
// left.
TRoute MakeRoute() {
    TRoute route;
    const struct {
        double x, y;
        float z;
        const char* name;
    } points[] = {
        {0, 0, 200, "start"}, {2400, 1200, 950, ""}, {4800, 800, 1700, "pass"}, {6000, 3600, 600, ""}};
    for (const auto& p : points) {
        TPos pos;
        pos.x = p.x;
        pos.y = p.y;
        route.AddPoint(pos, p.z, false, false, p.name, "");
    }
    return route;
}

// Handling one event can post others, as showing a window does, so the queue is run several times.
// The fixed number of rounds also ends the wait when a window keeps posting.
void RunEvents() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Counts exact matches over all the messages recorded so far. The tests here do not clear the
// list, so a second report of the same error gives 2, not 1.
int CountMessages(const RecordingUi& ui, const std::string& text) {
    int n = 0;
    for (const auto& m : ui.messages)
        n += m.text == text;
    return n;
}

// Bounds instead of one exact colour leave room for shading and smoothing: (230, 20, 20) counts as
// red, while an edge pixel half blended into black, (128, 0, 0), does not.
bool IsRouteRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

// Adds the test's bool as 0 or 1 for each pixel. A null image has no rows and gives 0.
int CountPixels(const QImage& image, bool (*test)(QRgb)) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(image.pixel(x, y));
    return n;
}

// A window on a small route of its own, not yet shown, so that a test can change the route or
// install symbol pictures before calling Open. Tests that read the drawing back first ask
// RenderAvailable and leave out that part when there is no context.
struct View3DWindow : ::testing::Test {
    View3DWindow() {
        // The options and symbol set are shared by the whole program, so they are set here for
        // each test. Without a palette the route is drawn in the single red that IsRouteRed looks
        // for.
        GetOptions().CurvePalette = pmNone;
        GetGPSSymbols().SetSymbolSet(ssAll);
        // The window gets a pointer, not a copy: what a test changes in route before opening is
        // what gets drawn.
        window.m_pRoute = &route;
        window.setWindowTitle(QStringLiteral("3D View"));
    }
    // The symbol test installs the address of a list local to it, so the pointer is taken out
    // before another test can draw with it.
    ~View3DWindow() override { GarminSymbolImages().Install(nullptr); }

    void Open() {
        window.show();
        RunEvents();
    }

    // True with a rendering context. Without one: only where no OpenGL can be
    // had (never in a real X server), and the window said so once.
    bool RenderAvailable() {
        // Holds before the context is looked at: offscreen there must be no surface at all, even
        // where a context could be made.
        if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
            EXPECT_EQ(window.Surface(), nullptr) << "the offscreen platform composes no OpenGL into a window";
        if (window.HasContext()) {
            EXPECT_EQ(CountMessages(*ui, kOpenGLError), 0);
            return true;
        }
        EXPECT_NE(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "no OpenGL context in a real X server (Mesa's llvmpipe should give one)";
        // Exactly one message, so call this after Open and before any export, which reports the
        // same text again.
        EXPECT_EQ(CountMessages(*ui, kOpenGLError), 1) << "a context that cannot be made is reported";
        EXPECT_TRUE(window.RenderPicture().isNull());
        return false;
    }

    // Finds a control by object name and type together; null when no child has both.
    template <class T> T* Child(const char* name) { return window.findChild<T*>(QLatin1String(name)); }

    // Sends a press and one move straight to the widget, so the handlers have run when this
    // returns. No release follows; the next drag starts with a press of its own, which gives it a
    // new starting point.
    void Drag(int x0, int y0, int x1, int y1) {
        QWidget* surface = window.Surface();
        // Without OpenGL there is no surface and the holder takes the mouse, so the drag tests
        // also run on the offscreen platform.
        if (!surface) surface = Child<QWidget>("surfaceHolder");
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x0, y0), surface->mapToGlobal(QPointF(x0, y0)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &press);
        // Qt reports a move with no button as its cause and the held ones in the button state; the
        // left button has to be in the second of these for the move to count as a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(x1, y1), surface->mapToGlobal(QPointF(x1, y1)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &move);
    }

    // The order matters: members are destroyed in reverse, so the window goes first, while the
    // route it points to and the recorder of its messages still exist.
    ScopedRecordingUi ui;
    TRoute route = MakeRoute();
    Tfrm3D window;
};

TEST_F(View3DWindow, ControlsCarryTheirNamesTextsAndFirstValues) {
    Open();
    EXPECT_EQ(Child<QPushButton>("btReset")->text(), QStringLiteral("Initial &view"));
    EXPECT_EQ(Child<QPushButton>("btExport")->text(), QStringLiteral("E&xport"));
    EXPECT_EQ(Child<QPushButton>("btClose")->text(), QStringLiteral("&Close"));
    EXPECT_EQ(Child<QLabel>("Label3")->text(), QStringLiteral("&Mouse :"));
    EXPECT_EQ(Child<QLabel>("Label4")->text(), QStringLiteral("Bac&k color :"));
    EXPECT_EQ(Child<QLabel>("Label6")->text(), QStringLiteral("Text size :"));
    EXPECT_EQ(Child<QLabel>("Label7")->text(), QStringLiteral("Angle :"));
    auto* cbMouse = Child<QComboBox>("cbMouse");
    ASSERT_EQ(cbMouse->count(), 5);
    EXPECT_EQ(cbMouse->itemText(3), QStringLiteral("Move origin"));
    // The starting mode is turning around Z, which is why the drag test can turn the view before
    // it has chosen a mode.
    EXPECT_EQ(cbMouse->currentIndex(), 2);
    auto* cbPalette = Child<QComboBox>("cbPalette");
    ASSERT_EQ(cbPalette->count(), 5);
    EXPECT_EQ(cbPalette->itemText(2), QStringLiteral("Rel. altitudes"));
    EXPECT_EQ(Child<QSpinBox>("txZfactor")->value(), 100);
    EXPECT_EQ(Child<QSpinBox>("txTextFactor")->value(), 70);
    EXPECT_EQ(Child<QSpinBox>("txTextAngle")->value(), 30);
    EXPECT_TRUE(Child<QCheckBox>("chkSupport")->isChecked());
    EXPECT_EQ(Child<QWidget>("panControls")->height(), 56);
    // The result is not needed; the call is made for the checks inside it, which hold with or
    // without a context.
    RenderAvailable();
}

TEST_F(View3DWindow, DragFollowsTheMouseModeAndResetRestoresTheView) {
    Open();
    // exp(0.6 * 0.25) = exp(0.15), about 1.1618. Ten pixels to the left then turn the view by
    // about 11.618, and four pixels upwards zoom from -9.6 to about -9.3676.
    const double k = std::exp((-9.0 + 9.6) * 0.25);
    Drag(100, 100, 90, 100); // turn around Z
    EXPECT_NEAR(window.View().rotZ, 10 * k, 1e-9);
    // The mode's value serves as the list index, so the entries of the list must keep the order of
    // the modes.
    Child<QComboBox>("cbMouse")->setCurrentIndex(TView3D::mmZoom);
    Drag(50, 50, 50, 46);
    EXPECT_NEAR(window.View().viewZ, -9.6 + 4 * k * 0.05, 1e-9);
    // A move without the left button changes nothing.
    const double viewZ = window.View().viewZ;
    QMouseEvent hover(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(
        window.Surface() ? static_cast<QWidget*>(window.Surface()) : Child<QWidget>("surfaceHolder"), &hover);
    EXPECT_EQ(window.View().viewZ, viewZ);

    // The box holds a percentage: 250 gives the factor 2.5.
    Child<QSpinBox>("txZfactor")->setValue(250);
    EXPECT_FLOAT_EQ(window.ZFactor(), 2.5f);
    Child<QPushButton>("btReset")->click();
    EXPECT_EQ(window.View().rotZ, 0.0);
    EXPECT_EQ(window.View().viewZ, -9.6);
    EXPECT_EQ(Child<QComboBox>("cbMouse")->currentIndex(), TView3D::mmTurnZ);
    EXPECT_FLOAT_EQ(window.ZFactor(), 2.5f) << "the reset keeps the z factor";

    // Closing and opening again keeps the view and the factor.
    Drag(0, 0, 20, 0);
    // The reset brought back turning around Z, so the drag has moved the angle away from 0. A view
    // set up afresh on reopening would therefore be noticed.
    const double rotZ = window.View().rotZ;
    window.close();
    window.show();
    RunEvents();
    EXPECT_EQ(window.View().rotZ, rotZ);
    EXPECT_EQ(Child<QSpinBox>("txZfactor")->value(), 250);
    EXPECT_EQ(Child<QComboBox>("cbMouse")->count(), 5) << "the lists are filled once";
}

TEST_F(View3DWindow, BackgroundColourFromTheChooserAndTheKeyboard) {
    Open();
    // The answer has to be queued before the key press that opens the chooser. The number keeps
    // red in its lowest byte: 0x336699 is red 0x99, green 0x66 and blue 0x33, as the checks below
    // spell out.
    ui->colourAnswers.push_back(0x336699);
    QWidget* panBack = Child<QWidget>("panBack");
    // Sent directly to the panel, so the test does not depend on which widget has the focus.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(panBack, &space);
    EXPECT_EQ(window.BackColor(), 0x336699u);
    EXPECT_EQ(panBack->palette().color(QPalette::Window), QColor(0x99, 0x66, 0x33));
    // The colour kept and the panel's own colour are checked on every platform; just the drawn
    // corner needs a context.
    if (!RenderAvailable()) return;
    const QImage picture = window.RenderPicture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(QColor(picture.pixel(0, 0)), QColor(0x99, 0x66, 0x33));
}

// The drawing read back: the background in the corner, the route in red; the
// export writes that picture (left beside the test program as a screenshot).
TEST_F(View3DWindow, RendersTheRouteAndExportsThePicture) {
    Open();
    const bool render = RenderAvailable();
    const std::string shot = QCoreApplication::applicationDirPath().toStdString() + "/view_3d.png";
    // A picture left by an earlier run would make the checks for a written or absent file
    // meaningless.
    QFile::remove(QString::fromStdString(shot));
    ui->fileAnswers.push_back({shot});
    window.btExportClick();
    ASSERT_EQ(ui->fileRequests.size(), 1u);
    EXPECT_EQ(ui->fileRequests[0].defaultExt, "gif");
    EXPECT_EQ(ui->fileRequests[0].fileName, "") << "the first export suggests no name";
    EXPECT_EQ(ui->fileRequests[0].initialFolder, "");
    EXPECT_EQ(ui->fileRequests[0].title, "Export");
    EXPECT_EQ(window.ExportPath(), shot);
    if (!render) {
        // One message came from opening the window, the second from the export.
        EXPECT_EQ(CountMessages(*ui, kOpenGLError), 2) << "nothing to export is said";
        EXPECT_FALSE(QFile::exists(QString::fromStdString(shot))) << "nothing drawn, nothing written";
        return;
    }
    // Both pictures are brought to the same format before they are compared, so that a difference
    // in how pixels are stored does not count. PNG loses nothing, which allows exact equality.
    const QImage shown = window.RenderPicture().convertToFormat(QImage::Format_RGB32);
    // The picture is in device pixels: a surface 400 wide at a ratio of 1.5 gives 600.
    EXPECT_EQ(shown.size(), window.Surface()->size() * window.Surface()->devicePixelRatio());
    EXPECT_EQ(QColor(shown.pixel(0, 0)), QColor(Qt::black)) << "the background colour";
    // A lower bound, since the exact number depends on the window's size and the renderer.
    EXPECT_GT(CountPixels(shown, IsRouteRed), 20) << "the route line in red";
    EXPECT_DOUBLE_EQ(window.Surface()->LastAspect(),
                     double(window.Surface()->width()) / window.Surface()->height())
        << "the aspect of the drawing surface, not of the window";
    // Gives the check above its meaning: if surface and window had the same proportions, an aspect
    // wrongly taken from the window would pass too.
    EXPECT_NE(window.Surface()->LastAspect(), double(window.width()) / window.height());
    QImage written;
    ASSERT_TRUE(written.load(QString::fromStdString(shot)));
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), shown);

    // The next export suggests the previous name without its extension.
    ui->fileAnswers.push_back({});
    window.btExportClick();
    ASSERT_EQ(ui->fileRequests.size(), 2u);
    EXPECT_EQ(ui->fileRequests[1].fileName, "view_3d");
    EXPECT_EQ(ui->fileRequests[1].initialFolder, QCoreApplication::applicationDirPath().toStdString() + "/");

    // A picture that cannot be written says why.
    const std::string missing = TempFolder() + "missing";
    // The folder is never created, so the write fails for a known reason and the whole message can
    // be compared.
    const std::string nowhere = missing + "/view.png";
    ui->fileAnswers.push_back({nowhere});
    window.btExportClick();
    EXPECT_EQ(ui->LastText(), "Can not save '" + nowhere + "': the folder '" + missing + "' does not exist.");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(nowhere)));
}

// Symbol pictures are drawn upright, one texture per symbol however often the scene is rebuilt.
TEST_F(View3DWindow, SymbolsUprightWithOneTexturePerSymbol) {
    // Every symbol picture: blue over yellow.
    TImageList symbols;
    symbols.Width = symbols.Height = 16;
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(QColor(255, 255, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    // One equal picture for every code, so it does not matter which codes the points use. As the
    // pictures are all alike, the two textures expected below also show that textures are kept by
    // symbol, not by content.
    symbols.Images.assign(GetGPSSymbols().Codes.size(), picture);
    GarminSymbolImages().Install(&symbols);
    const int first = GetGPSSymbols().Codes[0], second = GetGPSSymbols().Codes[1];
    auto it = route.Points.begin();
    it->Symbol = first;
    // Two points share the first symbol and a third has the second: three symbols drawn, two
    // textures.
    std::next(it)->Symbol = first;
    std::next(it, 2)->Symbol = second;
    it->Name.clear(); // no label over the symbol
    Open();
    if (!RenderAvailable()) return;
    // Straight above the first point, 0.2 scene units over its symbol (0.06 wide).
    const TWayPoint& p = route.Points.front();
    TPos topLeft, bottomRight;
    route.MapExtent(topLeft, bottomRight);
    // The middle of the route, (0 + 6000) / 2 = 3000 and (0 + 3600) / 2 = 1800, is the scene's
    // origin. With 1000 map units to a scene unit, the first point at (0, 0) needs viewX = 3.0 and
    // viewY = 1.8 to come to the centre.
    const int originX = (int(topLeft.x) + int(bottomRight.x)) / 2;
    const int originY = (int(topLeft.y) + int(bottomRight.y)) / 2;
    TView3D& view = window.View();
    view.rotX = view.rotY = view.rotZ = 0;
    view.viewX = -(p.Pos.x - originX) / 1000.0;
    view.viewY = -(p.Pos.y - originY) / 1000.0;
    view.viewZ = -0.205;
    const QImage shown = window.RenderPicture();
    // A tenth of the height away from the centre lands inside the symbol yet clear of the border
    // between blue and yellow. Rows count downwards, so cy - d is the upper half.
    const int cx = shown.width() / 2, cy = shown.height() / 2, d = shown.height() / 10;
    EXPECT_EQ(QColor(shown.pixel(cx, cy - d)), QColor(0, 0, 255)) << "the picture's top towards north";
    EXPECT_EQ(QColor(shown.pixel(cx, cy + d)), QColor(255, 255, 0));
    // Left and right are both tested in the upper half: a transposed picture would be blue on one
    // side and yellow on the other.
    EXPECT_EQ(QColor(shown.pixel(cx - d, cy - d)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(shown.pixel(cx + d, cy - d)), QColor(0, 0, 255)) << "not transposed";
    EXPECT_EQ(window.Surface()->SymbolTextureCount(), 2);
    window.cbPaletteClick(); // rebuilds the scene
    window.RenderPicture();
    window.cbPaletteClick();
    window.RenderPicture();
    EXPECT_EQ(window.Surface()->SymbolTextureCount(), 2);
    EXPECT_EQ(window.Surface()->LabelTextureCount(), 1) << "one named point";
}

TEST(View3DOpener, MenuCommandShowsTheWindowOnTheDocument) {
    Harness harness;
    QAction* item = harness.window->findChild<QAction*>(QStringLiteral("mnu3D"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    QString title;
    const TRoute* shownRoute = nullptr;
    // Set before the command is triggered, because the modal window keeps trigger() from
    // returning. The timer fires in that window's event loop, reads what it shows and closes it.
    QTimer::singleShot(0, [&] {
        if (auto* frm = qobject_cast<Tfrm3D*>(QApplication::activeModalWidget())) {
            title = frm->windowTitle();
            shownRoute = frm->m_pRoute;
            frm->close();
        }
    });
    item->trigger();
    EXPECT_EQ(title, QStringLiteral("3D View"));
    // Compares addresses: the window works on the document itself, not on a copy.
    EXPECT_EQ(shownRoute, &harness.window->Document());
    // Kept for the run: the second opening finds the same window.
    auto* frm = harness.window->findChild<Tfrm3D*>(QStringLiteral("frm3D"));
    ASSERT_TRUE(frm);
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    item->trigger();
    EXPECT_EQ(harness.window->findChildren<Tfrm3D*>().size(), 1);
}

// The offscreen platform makes OpenGL contexts through the X display it finds,
// but cannot compose a window holding an OpenGL surface: Qt crashed flushing one.
// The window's tests run again in a process of their own, offscreen, with a live
// X display in DISPLAY (as a developer's shell has it): the window holds no
// surface there, says so, and nothing crashes.
TEST(View3DWindowOffscreen, HoldsNoOpenGLSurfaceWithAnXDisplayAtHand) {
    REQUIRE_PEER("Xvfb");
    // Must outlive the process started below, which is given its display.
    const testing_support::XServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(x.Display()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.setProcessEnvironment(env);
    // The dot after the suite name keeps this test's own suite out of the filter; otherwise the
    // new process would start itself again.
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=View3DWindow.*")});
    // Five minutes for the whole suite; a process that hangs fails here.
    ASSERT_TRUE(run.waitForFinished(300000));
    const std::string out = run.readAllStandardOutput().toStdString();
    const std::string err = run.readAllStandardError().toStdString();
    // A crash is told apart from failed checks, which end normally with a non-zero exit code.
    ASSERT_EQ(run.exitStatus(), QProcess::NormalExit) << "crashed:\n" << out << err;
    EXPECT_EQ(run.exitCode(), 0) << out << err;
    EXPECT_NE(out.find("[  PASSED  ]"), std::string::npos) << out;
    // Qt only prints this warning and carries on, so the tests could pass in spite of it; the
    // error output is searched separately.
    EXPECT_EQ(err.find("QOpenGLWidget is not supported"), std::string::npos) << err;
}

} // namespace
