// The view with the map plug-in: its scroll bars, a document opened under it, a
// plug-in lacking a function, and its notices reaching the window.
#include "main_window_maps_fixture.h"

#include "route/document_read.h"

#include <QThread>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

using namespace mainWindowTest;

#ifdef TERVOLEN_TEST_PLUGIN
namespace {

TAffinePluginState& PluginState() {
    QLibrary library(QStringLiteral(TERVOLEN_TEST_PLUGIN));
    EXPECT_TRUE(library.load()) << library.errorString().toStdString();
    auto get = reinterpret_cast<TAffinePluginStateFunction>(library.resolve("AffinePluginState"));
    TAffinePluginState& state = *get();
    state = TAffinePluginState{};
    return state;
}

struct PluginWindow : ::testing::Test {
    TAffinePluginState& state = PluginState();
    Harness f{TERVOLEN_TEST_PLUGIN};
};

// A kilometre of UTM zone 32 on a picture of 1000 pixels.
void SetPictureCalibration(TScaler& s) {
    s.frame[0] = TPixelPos{0, 1000};
    s.frame[1] = TPixelPos{1000, 1000};
    s.frame[2] = TPixelPos{0, 0};
    s.origin.gridType = GridUTM;
    s.origin.x = 500000;
    s.origin.y = 5000000;
    s.zone = 32;
    s.datum = DatumWGS84;
    s.axisLength.angular = false;
    s.axisLength.distance = TDistance(1000, duMeters);
    s.Recalculate();
}

} // namespace

namespace {

// A plug-in built without one function: the one the window loads is dropped,
// and the library unloaded again, so that the tests after use their own.
struct LackingPluginWindow : ::testing::Test {
    LackingPluginWindow() { mapPlugin::Unload(); }
    ~LackingPluginWindow() override {
        mapPlugin::Unload();
        GetOptions().UseMapPlugin = false;
    }
    static std::string Plugin(const char* name) { return std::string(TERVOLEN_TEST_PLUGIN_DIR) + name; }
};

} // namespace

// A document of one point on the picture's own calibration (zone 31), for the plug-in
// to take over when it is opened; empty when it could not be written.
std::string WriteWalkUnderThePlugin(TAffinePluginState& state, const std::string& folder) {
    state.westEasting = 300000;
    state.northNorthing = 5300000;
    const std::string path = folder + "walk.vmr";
    GetOptions().UseMapPlugin = false;
    TRoute doc;
    SetPictureCalibration(doc.Scaler);
    TPos pos;
    pos.x = 500500;
    pos.y = 5000500;
    doc.AddPoint(pos, TAltitude(500.0f), false, false, "", "");
    const bool written = doc.WriteDocument(path, platform::TNameOrigin::User);
    GetOptions().UseMapPlugin = true;
    return written ? path : std::string();
}

// The window hands the zoom to the plug-in at start-up: a plug-in without
// ZoomMap is reported and dropped there, and the program starts with picture maps.
TEST_F(LackingPluginWindow, PluginWithoutZoomMapIsDroppedAtStartUp) {
    const std::string plugin = Plugin("zoomless_map_plugin.so");
    Harness f{plugin};
    ASSERT_EQ(f.ui->messages.size(), 1u);
    EXPECT_EQ(f.ui->messages[0].text, "Function 'ZoomMap' not found in plugin:\n" + plugin);
    EXPECT_FALSE(GetOptions().UseMapPlugin);
    EXPECT_FALSE(f.window->Document().Scaler.PluginInUse());
    EXPECT_TRUE(f.Item("mnuFileOpenMap")->isEnabled());
    EXPECT_FALSE(f.window->findChild<QPushButton*>(QStringLiteral("btBitmap"))->isHidden());
    f.window->SetZoomStep(11);
    EXPECT_DOUBLE_EQ(f.window->Document().Scaler.zoom, 2.0);
    f.window->show();
    QApplication::processEvents();
    EXPECT_EQ(f.ui->messages.size(), 1u) << "said once";
}

// A plug-in that throws out of its first call at start-up (ZoomMap) fails as one
// lacking the function: said once, with its own words, and the program starts with
// picture maps instead of ending.
TEST_F(LackingPluginWindow, APluginThatThrowsAtStartUpIsSaidOnceAndDropped) {
    const std::string plugin = Plugin("throwing_map_plugin.so");
    Harness f{plugin};
    ASSERT_EQ(f.ui->messages.size(), 1u);
    EXPECT_EQ(f.ui->messages[0].text, "Error with plugin:\n" + plugin + "\nThe map plug-in failed to zoom");
    EXPECT_EQ(f.ui->messages[0].icon, platform::MessageIcon::Warning);
    EXPECT_FALSE(GetOptions().UseMapPlugin);
    EXPECT_FALSE(f.window->Document().Scaler.PluginInUse());
    EXPECT_TRUE(f.Item("mnuFileOpenMap")->isEnabled());
    f.window->setWindowState(Qt::WindowNoState);
    f.window->resize(800, 600);
    f.window->show();
    QApplication::processEvents();
    EXPECT_TRUE(f.window->isVisible());
    f.window->SetZoomStep(11);
    EXPECT_DOUBLE_EQ(f.window->Document().Scaler.zoom, 2.0);
    EXPECT_EQ(f.ui->messages.size(), 1u) << "said once";
}

// Making the document, while the window is built, may call the plug-in, whose
// failure message runs an event loop that reaches the half-made window. The window
// is built here over memory full of ones, where any member still unset reads as a
// window already constructed, holding a document: the events of the message must
// find every member at its first value, whatever order the class declares them in.
TEST_F(LackingPluginWindow, AWindowBeingBuiltTakesTheEventsOfAPluginFailureMessage) {
    const std::string plugin = Plugin("no_such_plugin.so");
    GetRecentFiles().Names.clear();
    QFile::remove(QString::fromStdString(GetRecentFiles().GetIniPath()));
    GetOptions().SetDefault();
    GetOptions().windowPos = TRect{10, 10, 810, 610};
    GetOptions().UseMapPlugin = true;
    GetOptions().MapPlugin = plugin;
    ScopedRecordingUi ui;
    std::vector<unsigned char> memory(sizeof(TfrmMain) + alignof(TfrmMain));
    void* place = memory.data();
    std::size_t room = memory.size();
    ASSERT_NE(std::align(alignof(TfrmMain), sizeof(TfrmMain), place, room), nullptr);
    std::memset(place, 0xFF, sizeof(TfrmMain));
    auto* const building = static_cast<QWidget*>(static_cast<TfrmMain*>(place));
    int delivered = 0;
    ui->whileShown = [&] {
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(building, &event);
        QApplication::processEvents();
        ++delivered;
    };
    auto* const window = new (place) TfrmMain;
    ui->whileShown = nullptr;
    EXPECT_EQ(delivered, 1);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, "Failed to load plugin:\n" + plugin);
    EXPECT_FALSE(window->Document().Scaler.PluginInUse());
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->findChild<QAction*>(QStringLiteral("mnuFileOpenMap"))->isEnabled());
    window->~TfrmMain();
}

// A plug-in function first called by a command: the command stops, the failure
// is said once, and the window goes on showing picture maps.
TEST_F(LackingPluginWindow, PluginFailingInACommandLeavesTheWindowWithPictureMaps) {
    const std::string plugin = Plugin("immobile_map_plugin.so");
    Harness f{plugin};
    ASSERT_TRUE(f.ui->messages.empty()) << f.ui->LastText();
    f.window->setWindowState(Qt::WindowNoState);
    f.window->resize(800, 600);
    f.window->show();
    QApplication::processEvents();
    ASSERT_TRUE(f.window->Document().Scaler.PluginInUse());
    ASSERT_FALSE(f.Item("mnuFileOpenMap")->isEnabled());
    ASSERT_TRUE(f.window->findChild<QWidget*>(QStringLiteral("panApply"))->isHidden());
    auto* hor = f.window->findChild<QScrollBar*>(QStringLiteral("scrollHor"));
    hor->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(f.ui->messages.size(), 1u);
    EXPECT_EQ(f.ui->messages[0].text, "Function 'MoveMap' not found in plugin:\n" + plugin);
    EXPECT_TRUE(f.Item("mnuFileOpenMap")->isEnabled());
    EXPECT_TRUE(f.Item("mnuMapList")->isEnabled());
    EXPECT_FALSE(f.window->findChild<QWidget*>(QStringLiteral("panApply"))->isHidden());
    EXPECT_TRUE(f.window->findChild<QWidget*>(QStringLiteral("panScrollHor"))->isHidden());
    EXPECT_FALSE(f.window->findChild<QPushButton*>(QStringLiteral("btBitmap"))->isHidden());
    f.window->SetZoomStep(9);
    QApplication::processEvents();
    EXPECT_EQ(f.ui->messages.size(), 1u);
}

TEST_F(PluginWindow, ScrollBarsMoveThePluginsMapLikeAJoystick) {
    f.window->setWindowState(Qt::WindowNoState);
    f.window->resize(1084, 724);
    f.window->show();
    QApplication::processEvents();
    EXPECT_EQ(state.initialised, 1);
    EXPECT_FALSE(f.Item("mnuFileOpenMap")->isEnabled());
    EXPECT_TRUE(f.window->findChild<QPushButton*>(QStringLiteral("btBitmap"))->isHidden());
    auto* hor = f.window->findChild<QScrollBar*>(QStringLiteral("scrollHor"));
    auto* ver = f.window->findChild<QScrollBar*>(QStringLiteral("scrollVer"));
    ASSERT_NE(hor, nullptr);
    EXPECT_FALSE(f.window->findChild<QWidget*>(QStringLiteral("panScrollHor"))->isHidden());
    EXPECT_FALSE(f.window->findChild<QWidget*>(QStringLiteral("panScrollVer"))->isHidden());
    auto* box = f.window->findChild<TMapView*>(QStringLiteral("scrollMain"))->PaintBox();
    EXPECT_EQ(hor->maximum(), 2 * box->width());
    EXPECT_EQ(ver->maximum(), 2 * box->height());
    EXPECT_EQ(hor->pageStep(), 400);
    const int middle = hor->maximum() / 2;
    ASSERT_EQ(hor->value(), middle);

    hor->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(state.movedX, 50);
    EXPECT_EQ(hor->value(), middle) << "a step leaves the thumb in the middle";
    ver->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(state.movedY, -400);

    hor->setSliderDown(true);
    hor->setSliderPosition(middle + 10); // dragging
    EXPECT_EQ(state.movedX, 50 + 40) << "a drag moves four times as far";
    EXPECT_EQ(hor->value(), middle + 10);
    hor->setSliderDown(false); // released
    EXPECT_EQ(hor->value(), middle);
    EXPECT_EQ(state.movedX, 90);
}

// A document calibrated in zone 32 opens under the plug-in's zone 31 map: its
// points keep their place on the ground, and the view centres on the current one.
TEST_F(PluginWindow, DocumentOpensUnderThePluginsCalibration) {
    state.westEasting = 300000;
    state.northNorthing = 5300000;
    const std::string path = f.folder + "walk.vmr";
    TSemicircle written{};
    {
        GetOptions().UseMapPlugin = false;
        TRoute doc;
        TScaler& s = doc.Scaler;
        SetPictureCalibration(s);
        TPos pos;
        pos.x = 500500;
        pos.y = 5000500;
        ASSERT_TRUE(pos.GetSemicircle(written, s));
        doc.AddPoint(pos, TAltitude(500.0f), false, false, "", "");
        ASSERT_TRUE(doc.WriteDocument(path, platform::TNameOrigin::User));
        GetOptions().UseMapPlugin = true;
    }
    f.window->SetDocumentFiles(
        {[](TRoute& d, const std::string& p, platform::TProgress& pr) { return d.ReadDocument(p, pr); }, {}});
    f.window->SetZoomStep(11); // 200 %
    ASSERT_DOUBLE_EQ(state.zoom, 2.0);
    f.window->OpenDocument(path);
    ASSERT_TRUE(f.ui->messages.empty()) << f.ui->LastText();
    TRoute& doc = f.window->Document();
    ASSERT_EQ(doc.Points.size(), 1u);
    EXPECT_TRUE(doc.Scaler.PluginInUse());
    EXPECT_EQ(doc.Scaler.zone, 31) << "the plug-in's grid";
    EXPECT_DOUBLE_EQ(doc.Scaler.zoom, 2.0) << "the zoom stays";
    EXPECT_DOUBLE_EQ(state.zoom, 2.0);
    TSemicircle now{};
    ASSERT_TRUE(doc.Points.front().Pos.GetSemicircle(now, doc.Scaler));
    EXPECT_NEAR(now.lat, written.lat, 100);
    EXPECT_NEAR(now.lon, written.lon, 100);
    EXPECT_GT(doc.Points.front().Pos.x, 600000) << "re-projected into zone 31";
    EXPECT_NEAR(state.centerX, doc.Points.front().Pos.x, 10) << "the view centres on the current point";
    EXPECT_NEAR(state.centerY, doc.Points.front().Pos.y, 10);

    state.zone = 32; // the plug-in's grid changes: the point keeps its place on the ground
    ASSERT_TRUE(QMetaObject::invokeMethod(f.window.get(), "pluginGridChanged"));
    EXPECT_EQ(doc.Scaler.zone, 32);
    ASSERT_TRUE(doc.Points.front().Pos.GetSemicircle(now, doc.Scaler));
    EXPECT_NEAR(now.lat, written.lat, 100);
    EXPECT_NEAR(doc.Points.front().Pos.x, 500500, 1);
}
// The plug-in says its grid changed while the document is saved, which lets events
// through: the save writes the grid first and the points after it, so the points move
// onto the new grid only once the save has ended, and the file holds them in the grid
// it names.
TEST_F(PluginWindow, AGridChangeDuringASaveWaitsUntilTheSaveHasEnded) {
    const std::string path = WriteWalkUnderThePlugin(state, f.folder);
    ASSERT_FALSE(path.empty());
    int zoneWritten = 0;
    f.window->SetDocumentFiles(
        {[](TRoute& d, const std::string& p, platform::TProgress& pr) { return d.ReadDocument(p, pr); },
         [&](TRoute& d, const std::string& p, platform::TProgress& pr) {
             // The notice comes while the save lets events through.
             state.zone = 32;
             EXPECT_TRUE(
                 QMetaObject::invokeMethod(f.window.get(), "pluginGridChanged", Qt::QueuedConnection));
             QThread::msleep(150);
             pr.Report(0, 1);
             const bool written = d.WriteDocument(p, platform::TNameOrigin::User, pr);
             zoneWritten = d.Scaler.zone;
             return written;
         }});
    f.window->show();
    f.window->OpenDocument(path);
    TRoute& doc = f.window->Document();
    ASSERT_EQ(doc.Scaler.zone, 31);
    doc.Modified = true;
    f.Item("mnuSave")->trigger();
    EXPECT_TRUE(f.ui->messages.empty()) << f.ui->LastText();
    EXPECT_EQ(zoneWritten, 31) << "the grid changed while the save ran";
    EXPECT_EQ(doc.Scaler.zone, 32) << "the grid follows once the save has ended";
    EXPECT_NEAR(doc.Points.front().Pos.x, 500500, 1);
    TRoute back;
    ASSERT_TRUE(back.ReadDocument(path));
    EXPECT_EQ(back.Scaler.zone, 31);
    ASSERT_EQ(back.Points.size(), 1u);
    EXPECT_GT(back.Points.front().Pos.x, 600000) << "the point in the grid the file names";
}

// Nor while an export or a print reads the document as it stood: the points move onto
// the new grid once they have ended.
TEST_F(PluginWindow, AGridChangeWhileTheDocumentIsReadWaitsUntilTheReadingHasEnded) {
    const std::string path = WriteWalkUnderThePlugin(state, f.folder);
    ASSERT_FALSE(path.empty());
    f.window->show();
    f.window->OpenDocument(path);
    TRoute& doc = f.window->Document();
    ASSERT_EQ(doc.Scaler.zone, 31);
    {
        const TDocumentRead exporting(doc);
        state.zone = 32;
        ASSERT_TRUE(QMetaObject::invokeMethod(f.window.get(), "pluginGridChanged", Qt::DirectConnection));
        EXPECT_EQ(doc.Scaler.zone, 31) << "the grid changed under the export";
    }
    EXPECT_EQ(doc.Scaler.zone, 32) << "the grid follows once the export has ended";
}

// OK in the plug-in settings moves the document onto the plug-in's calibration and,
// when the plug-in is switched off again, back onto the picture's own one.
// The plug-in calibrates its own map: the map list, the calibration method, the
// grid system, the applying of an edited calibration and the calibration marks
// belong to picture maps and go while the plug-in is in use.
TEST_F(PluginWindow, ThePictureOnlyControlsFollowThePlugin) {
    const auto expect = [&](bool picture, const char* when) {
        TfrmMain& w = *f.window;
        EXPECT_EQ(f.Item("mnuMapList")->isEnabled(), picture) << when;
        for (const char* name : {"panMethod", "rdgApres", "panApply", "chkRepere"})
            EXPECT_EQ(w.findChild<QWidget*>(QLatin1String(name))->isHidden(), !picture)
                << name << " " << when;
        EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("grpSystem"))->isEnabled(), picture) << when;
    };
    ASSERT_TRUE(f.window->Document().Scaler.PluginInUse());
    expect(false, "with the plug-in");
    GetOptions().UseMapPlugin = false;
    f.window->SwitchMapCalibration();
    ASSERT_FALSE(f.window->Document().Scaler.PluginInUse());
    expect(true, "back on the picture");
    GetOptions().UseMapPlugin = true;
    f.window->SwitchMapCalibration();
    ASSERT_TRUE(f.window->Document().Scaler.PluginInUse());
    expect(false, "with the plug-in again");
}

TEST_F(PluginWindow, SwitchingThePluginMovesTheDocumentAndBack) {
    state.westEasting = 300000;
    state.northNorthing = 5300000;
    TRoute& doc = f.window->Document();
    GetOptions().UseMapPlugin = false;
    doc.Scaler.Reset();
    SetPictureCalibration(doc.Scaler);
    ASSERT_FALSE(doc.Scaler.PluginInUse());
    TPos pos;
    pos.x = 500500;
    pos.y = 5000500;
    doc.AddPoint(pos, TAltitude(500.0f), false, false, "", "");
    TSemicircle before{};
    ASSERT_TRUE(doc.Points.front().Pos.GetSemicircle(before, doc.Scaler));

    GetOptions().UseMapPlugin = true;
    f.window->SwitchMapCalibration();
    ASSERT_TRUE(doc.Scaler.PluginInUse());
    EXPECT_EQ(doc.Scaler.zone, 31) << "the plug-in's grid";
    TSemicircle now{};
    ASSERT_TRUE(doc.Points.front().Pos.GetSemicircle(now, doc.Scaler));
    EXPECT_NEAR(now.lat, before.lat, 100);
    EXPECT_NEAR(now.lon, before.lon, 100);

    GetOptions().UseMapPlugin = false;
    f.window->SwitchMapCalibration();
    EXPECT_FALSE(doc.Scaler.PluginInUse());
    EXPECT_EQ(doc.Scaler.zone, 32) << "the picture's calibration comes back";
    EXPECT_DOUBLE_EQ(doc.Scaler.origin.x, 500000);
    EXPECT_NEAR(doc.Points.front().Pos.x, 500500, 1);
    EXPECT_NEAR(doc.Points.front().Pos.y, 5000500, 1);
}
#endif

namespace {

int pluginCommandCalls = 0;
void PluginCommand() {
    ++pluginCommandCalls;
}

} // namespace

TEST_F(MainWindowMaps, PluginNoticesReachTheWindowByName) {
    pluginCommandCalls = 0; // counted from this test's own window, whatever ran before
    ASSERT_TRUE(
        QMetaObject::invokeMethod(window.get(), "pluginStatus", Q_ARG(QString, QStringLiteral("Relief"))));
    EXPECT_EQ(StatusText(), " Relief");
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "pluginMenu",
                                          Q_ARG(QString, QStringLiteral("Shade\tCtrl+M")),
                                          Q_ARG(TMapPluginMenuCommand, &PluginCommand)));
    auto* item = window->findChild<QAction*>(QStringLiteral("pluginMenuItem"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().toStdString(), "Shade");
    item->trigger();
    EXPECT_EQ(pluginCommandCalls, 1);
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "pluginMenu", Q_ARG(QString, QStringLiteral("None")),
                                          Q_ARG(TMapPluginMenuCommand, nullptr)));
    EXPECT_EQ(window->findChild<QAction*>(QStringLiteral("pluginMenuItem"))->text().toStdString(), "Shade")
        << "a notice without a command adds nothing";
}
