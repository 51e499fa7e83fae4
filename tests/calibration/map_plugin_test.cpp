// The map plug-in: the tests' affine plug-in loaded by path and by bare name,
// conversions, view changes and drawing through it, and the failures: a
// missing library, a missing function, an old API version. A failure switches
// the plug-in off and never escapes a guarded handler.
#include "calibration_test_support.h"
#include "peers.h"
#include "plugin/affine_map_plugin_test_api.h"
#include "recording_ui.h"

#include "calibration/map_plugin.h"
#include "calibration/scaler.h"
#include "geodesy/datums.h"
#include "platform/system_info.h"
#include "platform/ui_provider.h"

#include <QImage>
#include <QLibrary>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

namespace {

// The directory has to end with a slash: file names are appended to it directly, and it is also
// handed unchanged to SetApplicationFolder.
const std::string PluginDir = TERVOLEN_TEST_PLUGIN_DIR;
const std::string AffinePlugin = PluginDir + "affine_map_plugin.so";
const std::string IncompletePlugin = PluginDir + "incomplete_map_plugin.so";

// Unloads the plug-in before and after each test, so that no test starts with a library another
// one left loaded. The application folder belongs to the whole process and some tests change it,
// so it is saved in SetUp and put back in TearDown.
class MapPluginTest : public CalibrationTest {
protected:
    void SetUp() override {
        CalibrationTest::SetUp();
        mapPlugin::Unload();
        savedFolder_ = platform::ApplicationFolder();
    }
    void TearDown() override {
        mapPlugin::Unload();
        platform::SetApplicationFolder(savedFolder_);
        CalibrationTest::TearDown();
    }

    // The plug-in's own state, reset; the library stays loaded by this handle.
    static TAffinePluginState& State(const std::string& path) {
        // Destroying a QLibrary does not unload the library, so the returned reference stays valid
        // after this local object is gone. Loading the same file again gives the same loaded
        // library, which is why values written to this state are the ones the plug-in answers with
        // when mapPlugin calls it.
        QLibrary library(QString::fromStdString(path));
        EXPECT_TRUE(library.load()) << library.errorString().toStdString();
        auto get = reinterpret_cast<TAffinePluginStateFunction>(library.resolve("AffinePluginState"));
        TAffinePluginState& state = *get();
        // The whole state is replaced, counters included. A test must therefore set its own fields
        // after calling State, since a second call would wipe them.
        state = TAffinePluginState{};
        return state;
    }

    // Only the options are written here. The library is loaded later, by the first call that needs
    // it or by constructing a TScaler, so a bad path shows up there and not in this function.
    static void UsePlugin(const std::string& configured) {
        GetOptions().UseMapPlugin = true;
        GetOptions().MapPlugin = configured;
    }

private:
    std::string savedFolder_;
};

TEST_F(MapPluginTest, ConversionsAndViewGoThroughThePlugin) {
    testing_support::ScopedRecordingUi ui;
    TAffinePluginState& state = State(AffinePlugin);
    // The zone must be in place before the TScaler is constructed, because the constructor reads
    // the grid from the plug-in.
    state.zone = 32;
    UsePlugin(AffinePlugin);
    TScaler scaler;
    ASSERT_TRUE(scaler.usePlugin);
    EXPECT_TRUE(scaler.PluginInUse());
    EXPECT_TRUE(scaler.IsCalibrated());
    EXPECT_EQ(scaler.zone, 32);
    // The plug-in maps 2 m to a pixel on each axis, so the expected value is the length of a step
    // of one pixel in both directions: 2 times the square root of 2, about 2.828 m.
    EXPECT_NEAR(scaler.metersPerPixel, 2.0 * std::sqrt(2.0), 1e-9);

    TPixelPos view;
    // Pixel (0, 0) lies at (400000, 5000000) and y grows downwards: (400200 - 400000) / 2 = 100
    // and (5000000 - 4999900) / 2 = 50. The way back below gives 400000 + 2 * 10 = 400020 and
    // 5000000 - 2 * 20 = 4999960.
    scaler.MapToScreen(Map(400200, 4999900), view);
    EXPECT_DOUBLE_EQ(view.x, 100.0);
    EXPECT_DOUBLE_EQ(view.y, 50.0);
    TPos pos;
    // Set beforehand so that the check below proves ScreenToMap clears the mark; a cached point
    // would belong to the old x and y.
    pos.cached = true;
    scaler.ScreenToMap(TPixelPos{10, 20}, pos);
    EXPECT_DOUBLE_EQ(pos.x, 400020.0);
    EXPECT_DOUBLE_EQ(pos.y, 4999960.0);
    EXPECT_FALSE(pos.cached);
    // The two points lie 1 m either side of the map's west edge at 400000.
    EXPECT_TRUE(scaler.IsMapAvailable(Map(400001, 4999999)));
    EXPECT_FALSE(scaler.IsMapAvailable(Map(399999, 4999999)));

    GetOptions().BrightNessIncrement = 10;
    scaler.ChangeBrightness(+1);
    EXPECT_EQ(state.brightness, 10);
    scaler.MoveMap(3, -4);
    EXPECT_EQ(state.movedX, 3);
    EXPECT_EQ(state.movedY, -4);
    scaler.zoom = 2.5;
    scaler.ZoomMap();
    EXPECT_EQ(state.zoom, 2.5);
    scaler.CenterMap(401000, 4998000);
    EXPECT_EQ(state.centerX, 401000);
    EXPECT_EQ(state.centerY, 4998000);
    EXPECT_EQ(state.centerMode, 7);
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(MapPluginTest, DrawingHandleReachesThePlugin) {
    TAffinePluginState& state = State(AffinePlugin);
    UsePlugin(AffinePlugin);
    QImage image(100, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        mapPlugin::DrawMap(painter, TRect{10, 10, 60, 50}, TRect{0, 0, 100, 80});
    }
    const QRgb blue = qRgb(0, 128, 255);
    // The filled area includes its left and top edges and excludes the right and bottom ones: with
    // the rectangle 10, 10, 60, 50 the last painted pixel is (59, 49), and column 60 is still
    // white.
    EXPECT_EQ(image.pixel(10, 10), blue);
    EXPECT_EQ(image.pixel(59, 49), blue);
    EXPECT_EQ(image.pixel(60, 49), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(9, 10), qRgb(255, 255, 255));
    // A null first argument does not keep the call from reaching the plug-in: the counters below
    // expect each of these calls to arrive exactly once.
    mapPlugin::PrintMap(nullptr, 1, 2, 3, 4, TRect{0, 0, 10, 10});
    mapPlugin::EndPrint();
    mapPlugin::ShowConfigurationDialog();
    EXPECT_EQ(state.drawCount, 1);
    EXPECT_EQ(state.printCount, 1);
    EXPECT_EQ(state.endPrintCount, 1);
    EXPECT_EQ(state.configCount, 1);
}

TEST_F(MapPluginTest, GridSystemComesFromThePlugin) {
    struct Case {
        const char* name;
        int type;
        int zone;
        int southern;
        std::string datum;
        const char* square;
        int16_t expectedZone;
        bool expectedSouth;
        int16_t expectedDatum;
        bool geographic;
        const char* expectedSquare;
    };
    // A UTM plug-in decides zone, hemisphere and datum, and a datum name that is not known ends as
    // WGS84. A degrees plug-in decides the datum only. The British and Swiss rows offer zone 5,
    // south and NTF, and none of these may be taken over: zone 31, north and WGS84 remain.
    const Case cases[] = {
        {"UTM", GridUTM, 33, 1, GetDatumName(DatumNTF, false), "", 33, true, DatumNTF, false, "HP"},
        {"UTM, unknown datum", GridUTM, 20, 0, "No such datum", "", 20, false, DatumWGS84, false, "HP"},
        {"degrees", GridLatLon, 5, 1, GetDatumName(DatumOSGB36, false), "", 31, false, DatumOSGB36, true,
         "HP"},
        {"British grid", GridBNG, 5, 1, GetDatumName(DatumNTF, false), "TQ", 31, false, DatumWGS84, false,
         "TQ"},
        {"Swiss grid", GridSwiss, 5, 1, GetDatumName(DatumNTF, false), "", 31, false, DatumWGS84, false,
         "HP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fetching the state inside the loop resets it for each row, so nothing set for one grid
        // can leak into the next.
        TAffinePluginState& state = State(AffinePlugin);
        state.gridType = c.type;
        state.zone = c.zone;
        state.southern = c.southern;
        // Copying at most one character less than the array holds leaves its last byte as the
        // reset left it, so the text stays terminated even when a name fills the array.
        std::strncpy(state.datumName, c.datum.c_str(), sizeof state.datumName - 1);
        std::strncpy(state.squareLetters, c.square, sizeof state.squareLetters - 1);
        // These defaults differ from the zone and hemisphere the non-UTM rows offer, so a value
        // wrongly taken from the plug-in would show. They must be set before the TScaler is
        // constructed.
        GetOptions().DefaultZone = 31;
        GetOptions().DefaultSouth = false;
        GetOptions().DefaultDatum = DatumWGS84;
        UsePlugin(AffinePlugin);
        TScaler scaler;
        EXPECT_TRUE(scaler.usePlugin);
        EXPECT_EQ(scaler.origin.gridType, c.type);
        EXPECT_EQ(scaler.zone, c.expectedZone);
        EXPECT_EQ(scaler.southern, c.expectedSouth);
        EXPECT_EQ(scaler.datum, c.expectedDatum);
        EXPECT_EQ(scaler.keepsGeographic, c.geographic);
        // The square letters are read as exactly two characters, without relying on a terminator.
        EXPECT_EQ(std::string(scaler.origin.square, 2), c.expectedSquare);
    }
}

TEST_F(MapPluginTest, PathRule) {
    // A name without any separator is joined to this folder. One containing a separator is left
    // where it points, even when relative, and backslashes become slashes. An empty name yields
    // the folder itself, which the missing library test relies on.
    platform::SetApplicationFolder("/opt/tervolen/");
    EXPECT_EQ(mapPlugin::LibraryPath("maps.so"), "/opt/tervolen/maps.so");
    EXPECT_EQ(mapPlugin::LibraryPath("/usr/lib/maps.so"), "/usr/lib/maps.so");
    EXPECT_EQ(mapPlugin::LibraryPath("plugins/maps.so"), "plugins/maps.so");
    EXPECT_EQ(mapPlugin::LibraryPath("C:\\Maps\\plugin.dll"), "C:/Maps/plugin.dll");
    EXPECT_EQ(mapPlugin::LibraryPath(""), "/opt/tervolen/");
}

TEST_F(MapPluginTest, BareNameIsTakenFromTheProgramFolder) {
    testing_support::ScopedRecordingUi ui;
    // Version 7 acts as a marker: reading it back through mapPlugin shows that the file found in
    // the program folder is the very library whose state was changed here.
    State(AffinePlugin).apiVersion = 7;
    platform::SetApplicationFolder(PluginDir);
    UsePlugin("affine_map_plugin.so");
    EXPECT_EQ(mapPlugin::GetAPIVersion(), 7);
    EXPECT_TRUE(mapPlugin::IsLoaded());
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_TRUE(GetOptions().UseMapPlugin);
}

TEST_F(MapPluginTest, MissingLibraryIsReportedAndSwitchedOff) {
    struct Case {
        const char* configured;
        std::string tried;
    };
    // The three rows are a bare name looked up in the program folder, an empty name that resolves
    // to the folder itself, and an absolute path tried as written.
    for (const Case& c : {Case{"missing_map_plugin.so", PluginDir + "missing_map_plugin.so"},
                          Case{"", PluginDir}, Case{"/nowhere/maps.so", "/nowhere/maps.so"}}) {
        SCOPED_TRACE(c.configured);
        // A new recorder for each row keeps the message count at one per failure.
        testing_support::ScopedRecordingUi ui;
        platform::SetApplicationFolder(PluginDir);
        UsePlugin(c.configured);
        // The failure switches the option off before the exception arrives here, so each round has
        // to call UsePlugin again.
        EXPECT_THROW(mapPlugin::GetAPIVersion(), TMapPluginFailure);
        EXPECT_FALSE(GetOptions().UseMapPlugin);
        EXPECT_FALSE(mapPlugin::IsLoaded());
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].text, "Failed to load plugin:\n" + c.tried);
        EXPECT_EQ(ui->messages[0].icon, platform::MessageIcon::Warning);
        EXPECT_EQ(ui->messages[0].caption, platform::ApplicationTitle());
    }
}

TEST_F(MapPluginTest, MissingFunctionIsReportedAndSwitchedOff) {
    testing_support::ScopedRecordingUi ui;
    State(IncompletePlugin);
    UsePlugin(IncompletePlugin);
    double x = 0, y = 0;
    // Functions are looked up one at a time, so a library lacking some of them still loads and
    // serves the ones it has. Here (400002 - 400000) / 2 gives 1.
    mapPlugin::MapToScreen(400002, 5000000, x, y); // present
    EXPECT_EQ(x, 1.0);
    EXPECT_THROW(mapPlugin::ScreenToMap(1, 1, x, y), TMapPluginFailure);
    EXPECT_FALSE(GetOptions().UseMapPlugin);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, "Function 'ScreenToMap' not found in plugin:\n" + IncompletePlugin);
}

TEST_F(MapPluginTest, OldApiVersionIsReportedAndStartUpGoesOn) {
    testing_support::ScopedRecordingUi ui;
    TAffinePluginState& state = State(AffinePlugin);
    // One below the 5 that the message asks for. An old version only causes a warning: the plug-in
    // is still initialised and the option stays on.
    state.apiVersion = 4;
    UsePlugin(AffinePlugin);
    // Only the address of this variable matters: it stands in for a window handle and is compared,
    // never read.
    int window = 0;
    mapPlugin::Initialize(&window);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text,
              "Warning!\n'" + AffinePlugin + "'\nPlugin API version is 4 instead of 5!");
    EXPECT_EQ(state.initialised, 1);
    EXPECT_EQ(state.window, &window);
    EXPECT_TRUE(GetOptions().UseMapPlugin);
    mapPlugin::Initialize(&window); // already initialised: nothing more
    EXPECT_EQ(ui->messages.size(), 1u);
}

// A paint or event handler runs plug-in work guarded: the failure is reported
// once, the handler ends normally, and later work goes on without the plug-in.
TEST_F(MapPluginTest, FailureNeverLeavesAHandler) {
    testing_support::ScopedRecordingUi ui;
    State(IncompletePlugin);
    UsePlugin(IncompletePlugin);
    TScaler scaler; // its recalculation needs ScreenToMap: the plug-in is dropped
    EXPECT_FALSE(scaler.usePlugin);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, "Function 'ScreenToMap' not found in plugin:\n" + IncompletePlugin);

    // A calibration that still names the plug-in, used from a paint handler.
    GetOptions().UseMapPlugin = true;
    // The constructor's failure had cleared both the option and this flag, so both are set by hand
    // to bring about a second failure.
    scaler.usePlugin = true;
    QImage image(50, 50, QImage::Format_RGB32);
    // On the first run ScreenToMap throws, so DrawCalibration is not reached, and unwinding ends
    // the painter before CallGuarded returns.
    auto paintHandler = [&] {
        QPainter painter(&image);
        TPos pos;
        scaler.ScreenToMap(TPixelPos{10, 10}, pos);
        scaler.DrawCalibration(painter);
    };
    // Starts as true so that the false checked below can only have come from CallGuarded.
    bool completed = true;
    EXPECT_NO_THROW(completed = mapPlugin::CallGuarded(paintHandler));
    EXPECT_FALSE(completed);
    EXPECT_EQ(ui->messages.size(), 2u);
    EXPECT_FALSE(GetOptions().UseMapPlugin);
    EXPECT_FALSE(scaler.PluginInUse());
    // The next paint takes the calibration's own conversions.
    EXPECT_TRUE(mapPlugin::CallGuarded(paintHandler));
    EXPECT_EQ(ui->messages.size(), 2u);
}

// A plug-in file that is a FIFO (loading would wait for a writer) or a device
// is said so and the plug-in switched off, at once.
TEST_F(MapPluginTest, APluginThatIsNoRegularFileIsReportedAndSwitchedOff) {
    const std::string fifo = testing_support::TempFolder() + "maps.so";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The device covers the other way to hang: reading /dev/zero never reaches an end.
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        testing_support::ScopedRecordingUi ui;
        UsePlugin(path);
        EXPECT_THROW(mapPlugin::GetAPIVersion(), TMapPluginFailure);
        EXPECT_FALSE(GetOptions().UseMapPlugin);
        EXPECT_FALSE(mapPlugin::IsLoaded());
        ASSERT_EQ(ui->messages.size(), 1u);
        // The text differs from the one for a missing library, so the user learns that the path
        // exists but is of the wrong kind.
        EXPECT_EQ(ui->messages[0].text, "'" + path + "' is not a regular file: it is not read.");
    }
}

} // namespace
