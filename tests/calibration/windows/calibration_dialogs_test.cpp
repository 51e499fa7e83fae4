// The calibration dialogs: the axis-frame tool on the edited calibration, the
// grid overlay dialog and the scale dialog, and the map plug-in dialog with the
// tests' own plug-ins. Each window leaves a screenshot beside the test program.
#include "calibration/map_plugin.h"
#include "calibration/scaler.h"
#include "calibration/windows/auto_scale_dialog.h"
#include "calibration/windows/axis_frame_window.h"
#include "calibration/windows/grid_overlay_dialog.h"
#include "calibration/windows/map_plugin_dialog.h"
#include "foundation/options.h"
#include "foundation/services/main_window_services.h"
#include "foundation/util_paths.h"
#include "geodesy/datums.h"
#include "peers.h"
#include "platform/string_false_alarms.h"
#include "plugin/affine_map_plugin_test_api.h"
#include "recording_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testing_support::ScopedRecordingUi;

void Screenshot(QWidget& window, const char* name) {
    window.grab().save(QCoreApplication::applicationDirPath() + "/" + name + ".png");
}

// Handling one event can post others, as showing a window leads to layout and painting, so the
// queue is gone through three times rather than once.
void RunEvents() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// What the axis-frame tool asks of the main window.
struct FakeMainWindow : TMainWindowServices {
    // There is no route here; the axis-frame test hands the tool its calibration through
    // DocumentScaler instead.
    TRoute* Document() override { return nullptr; }
    void OpenDocument(const std::string&) override {}
    bool OpenMap(const std::string&) override { return false; }
    void InvalidateMap() override { ++invalidated; }
    void InvalidateMapRect(const TRect&) override {}
    void InvalidateRects(const std::vector<TRect>&) override {}
    void RefreshScalerPage(const TScaler* scaler) override { refreshedWith = scaler; }
    void EnableCalibrationApply() override { ++applyEnabled; }
    void SetCurrentPoint(int) override {}
    void RefreshDenivWindow() override {}
    QFont CanvasFont() const override { return QFont(); }
    int invalidated = 0;
    int applyEnabled = 0;
    // Not owned. The test only compares the address with that of the tool's working copy.
    const TScaler* refreshedWith = nullptr;
};

// The options, the main window services and the loaded plug-in are shared by the whole process.
// SetUp saves or replaces the first two, and TearDown puts them back and unloads the plug-in, so a
// test may change options freely.
class CalibrationDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = GetOptions();
        MainWindowServices().Install(&main_);
    }
    void TearDown() override {
        // Has to happen before main_ is destroyed with the fixture, as the services would
        // otherwise keep a pointer to a dead object.
        MainWindowServices().Install(nullptr);
        mapPlugin::Unload();
        GetOptions() = saved_;
    }
    FakeMainWindow main_;
    ScopedRecordingUi ui_;

private:
    TOptions saved_;
};

TEST_F(CalibrationDialogs, AxisFrameToolEditsACopyOfTheDocumentCalibration) {
    TScaler document;
    // The corner, the end of the X axis and the end of the Y axis. Both axes are 236.22 long,
    // which the numbers further down build on.
    document.frame[0] = {10, 246.22};
    document.frame[1] = {246.22, 246.22};
    document.frame[2] = {10, 10};
    GetOptions().ShowSubGrid = true;
    TfrmCal tool;
    // The tool is given a pointer, not a copy, so `document` is declared first and thus outlives
    // the tool.
    tool.DocumentScaler = &document;
    tool.show();
    RunEvents();
    // A tool window stays over its owner; questions and dialogs opened after it come over it.
    EXPECT_EQ(tool.windowType(), Qt::Tool);
    EXPECT_FALSE(tool.windowFlags() & Qt::WindowStaysOnTopHint);
    TScaler* edit = tool.EditScaler();
    ASSERT_NE(edit, nullptr);
    EXPECT_NE(edit, &document);
    // The two flags sit on different objects: the document is marked as being edited, and the
    // working copy as having its frame adjusted.
    EXPECT_TRUE(document.editing);
    EXPECT_TRUE(edit->frameAdjusting);
    EXPECT_TRUE(tool.chkSubGrid->isChecked());
    EXPECT_DOUBLE_EQ(edit->frame[1].x, 246.22) << "the copy starts from the document";

    tool.btRotPlus->click();
    // The numbers fit a turn of about 0.003 radians around frame[0]: 236.22 * 0.003 is 0.709,
    // which takes y from 246.22 to 245.511, while x loses only about 0.001.
    EXPECT_NEAR(edit->frame[1].x, 246.219, 0.001);
    EXPECT_NEAR(edit->frame[1].y, 245.511, 0.001);
    EXPECT_DOUBLE_EQ(document.frame[1].y, 246.22) << "the document waits for Apply";
    EXPECT_EQ(main_.refreshedWith, edit);
    EXPECT_GT(main_.applyEnabled, 0);

    tool.chkFine->click();
    EXPECT_DOUBLE_EQ(tool.Step(), 0.1);
    const double x0 = edit->frame[0].x;
    tool.btRight->click();
    EXPECT_NEAR(edit->frame[0].x, x0 + 0.1, 1e-12);
    // The Y axis shrunk to nothing and nudged on: the frame stays finite.
    tool.rbY->setChecked(true);
    // A second click unticks the box, so the shrinking below goes in coarse steps again.
    tool.chkFine->click();
    // The axis is 236.22 long, so at a step of 1 the 237 presses use up its whole length.
    for (int i = 0; i < 237; ++i)
        tool.btSizeMinus->click();
    // An axis without length has no direction. Turning or growing it by dividing by its length
    // would give NaN or infinity, which the loop below would catch in any of the three points.
    tool.btRotMinus->click();
    tool.btSizePlus->click();
    for (const TPixelPos& p : edit->frame)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));

    tool.chkSubGrid->click();
    // The box writes the option at the click, unlike the frame, which waits for Apply.
    EXPECT_FALSE(GetOptions().ShowSubGrid);
    Screenshot(tool, "axis_frame_window");
    tool.close();
    // The copy is read after the window has closed, so closing must end the adjusting without
    // destroying the copy.
    EXPECT_FALSE(edit->frameAdjusting);
}

TEST_F(CalibrationDialogs, SpecialGridShowsTheFieldsOfTheGridTypeAndSavesOnOk) {
    GetOptions().SpecialGrid = GridBNG;
    GetOptions().SpecialGridBritishZone = "TQ";
    GetOptions().SpecialGridStep = "10";
    GetOptions().ShowSpecialGrid = false;
    TfrmSpecialGrid dialog;
    // The test fills the list itself, in the order of the datum numbers, so that an index in the
    // box is the datum number that OK saves.
    for (int i = 0; i < DatumCount; ++i)
        dialog.cbDatum->addItem(QString::fromStdString(GetDatumName(static_cast<int16_t>(i), false)));
    dialog.show();
    RunEvents();
    EXPECT_EQ(dialog.cbGrid->currentIndex(), GridBNG);
    // isHidden tells whether the widget itself was hidden, whatever the state of its parents,
    // which isVisible would mix in.
    EXPECT_FALSE(dialog.lbSquare->isHidden());
    EXPECT_TRUE(dialog.lbUTM->isHidden());
    EXPECT_TRUE(dialog.panDatum->isHidden());
    // One field serves both grid types: it holds the letters of the square here and the zone
    // number for UTM below.
    EXPECT_EQ(dialog.txUTM->text(), QStringLiteral("TQ"));
    EXPECT_EQ(dialog.lbStepUnit->text(), QStringLiteral("km"));
    // One letter is ignored: the square stays.
    dialog.txUTM->setText(QStringLiteral("s"));
    dialog.chkSpecialGrid->setChecked(true);
    dialog.btOkClick();
    EXPECT_EQ(GetOptions().SpecialGridBritishZone, "TQ");
    EXPECT_EQ(GetOptions().SpecialGridDatum, DatumWGS84);
    EXPECT_TRUE(GetOptions().ShowSpecialGrid);

    // UTM: zone, hemisphere and datum.
    dialog.cbGrid->setCurrentIndex(GridUTM);
    // QComboBox does not emit activated, the signal of a user's choice, when the index is set from
    // code, so the test calls the handler itself.
    dialog.cbGridClick();
    EXPECT_FALSE(dialog.lbUTM->isHidden());
    EXPECT_FALSE(dialog.chkSouth->isHidden());
    EXPECT_FALSE(dialog.panDatum->isHidden());
    dialog.txUTM->setText(QStringLiteral("33"));
    dialog.chkSouth->setChecked(true);
    dialog.cbDatum->setCurrentIndex(3);
    dialog.btOkClick();
    EXPECT_EQ(GetOptions().SpecialGrid, GridUTM);
    EXPECT_EQ(GetOptions().SpecialGridZone, 33);
    EXPECT_TRUE(GetOptions().SpecialGridSouth);
    EXPECT_EQ(GetOptions().SpecialGridDatum, 3);
    Screenshot(dialog, "grid_overlay_dialog");

    // Latitude and longitude: steps in degrees.
    dialog.cbGrid->setCurrentIndex(GridLatLon);
    dialog.cbGridClick();
    EXPECT_EQ(dialog.lbStepUnit->text(), QStringLiteral("deg."));
    EXPECT_TRUE(dialog.panUTM->isHidden());
    // Cancel leaves the options as OK last saved them.
    dialog.btCancel->click();
    EXPECT_EQ(GetOptions().SpecialGrid, GridUTM);
}

TEST_F(CalibrationDialogs, AutoScaleOffersScaleAndResolution) {
    TfrmAutoScale dialog;
    dialog.show();
    RunEvents();
    EXPECT_EQ(dialog.cbMapScale->count(), 17);
    EXPECT_DOUBLE_EQ(dialog.MapScale(), 25000);
    EXPECT_DOUBLE_EQ(dialog.Dpi(), 150);
    // The unit typed after the number must not spoil it: the text still reads as 300.
    dialog.txDPI->setText(QStringLiteral("300 dpi"));
    dialog.cbMapScale->setCurrentText(QStringLiteral("50000"));
    EXPECT_DOUBLE_EQ(dialog.Dpi(), 300);
    EXPECT_DOUBLE_EQ(dialog.MapScale(), 50000);
    Screenshot(dialog, "auto_scale_dialog");
    dialog.btOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

STRING_FALSE_ALARMS_OFF
class MapPluginDialog : public CalibrationDialogs {
protected:
    // The file name is appended as it is, so the folder macro has to end with a slash.
    const std::string plugin = std::string(TERVOLEN_TEST_PLUGIN_DIR) + "affine_map_plugin.so";
};
STRING_FALSE_ALARMS_ON

TEST_F(MapPluginDialog, BrowseLoadsTheLibraryAndCancelPutsTheOptionsBack) {
    GetOptions().UseMapPlugin = false;
    GetOptions().MapPlugin = "old_plugin.so";
    TfrmMapPlugin dialog;
    dialog.show();
    RunEvents();
    EXPECT_FALSE(dialog.chkUseMapPlugin->isChecked());
    EXPECT_EQ(dialog.txMapPlugin->text(), QStringLiteral("old_plugin.so"));
    EXPECT_TRUE(dialog.txMapPlugin->isReadOnly());

    // The answer is queued before the click, because the dialog asks for the file and takes the
    // answer within that call.
    ui_->fileAnswers.push_back({plugin});
    dialog.btBrowseClick();
    ASSERT_EQ(ui_->fileRequests.size(), 1u);
    EXPECT_EQ(ui_->fileRequests[0].defaultExt, "so");
    EXPECT_TRUE(dialog.chkUseMapPlugin->isChecked());
    EXPECT_TRUE(ui_->messages.empty()) << ui_->LastText();
    EXPECT_EQ(GetOptions().MapPlugin, plugin) << "taken at once";
    EXPECT_TRUE(mapPlugin::IsLoaded());
    Screenshot(dialog, "map_plugin_dialog");
    // Browsing again starts from the chosen library, in its own folder.
    ui_->fileAnswers.push_back({}); // the user cancels
    dialog.btBrowseClick();
    // The list of requests keeps growing over the test, so the second one is at index 1.
    ASSERT_EQ(ui_->fileRequests.size(), 2u);
    EXPECT_EQ(ui_->fileRequests[1].fileName, qorUtil::FileNamePart(plugin));
    EXPECT_EQ(ui_->fileRequests[1].initialFolder, qorUtil::FolderPart(plugin));
    EXPECT_EQ(GetOptions().MapPlugin, plugin);

    dialog.btCancel->click();
    // Browsing had already written the new path to the options, so Cancel has to restore the old
    // one rather than merely not save. It also unloads the library that browsing loaded.
    EXPECT_EQ(GetOptions().MapPlugin, "old_plugin.so") << "Cancel puts the path back";
    EXPECT_FALSE(GetOptions().UseMapPlugin);
    EXPECT_FALSE(mapPlugin::IsLoaded());
}

TEST_F(MapPluginDialog, AnOlderPluginIsWarnedAboutAndStillTicked) {
    // Loading the same file twice in one process gives the same library, so a state changed
    // through this handle is the one the dialog's plug-in reports from.
    QLibrary library(QString::fromStdString(plugin));
    ASSERT_TRUE(library.load());
    auto* state = reinterpret_cast<TAffinePluginState* (*)()>(library.resolve("AffinePluginState"))();
    state->apiVersion = 4;
    TfrmMapPlugin dialog;
    dialog.show();
    ui_->fileAnswers.push_back({plugin});
    dialog.btBrowseClick();
    // Put back before the first ASSERT, which would leave the test on failure. The QLibrary
    // destructor does not unload the library, so a version of 4 could otherwise last into later
    // tests.
    state->apiVersion = 5;
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].text, "Warning!\n'" + plugin + "'\nPlugin API version is 4 instead of 5!");
    EXPECT_TRUE(dialog.chkUseMapPlugin->isChecked());
    // The old version brings a warning, not a refusal: OK still saves the library and its use.
    dialog.btOkClick();
    EXPECT_TRUE(GetOptions().UseMapPlugin);
    EXPECT_EQ(GetOptions().MapPlugin, plugin);
    EXPECT_TRUE(GetOptions().Modified);
}

// A library browsed whose name the settings cannot keep (a blank at its end) is
// not taken: the message says that the field keeps the library the settings
// hold (before, it said "Change it, or cancel." of a name the user never typed).
TEST_F(MapPluginDialog, ALibraryTheSettingsCannotKeepIsSaidAndNotTaken) {
    GetOptions().MapPlugin = "old_plugin.so";
    TfrmMapPlugin dialog;
    dialog.show();
    // The test creates no such file. The single message expected is about the name, not about a
    // failed load.
    ui_->fileAnswers.push_back({"/tmp/maps.so "});
    dialog.btBrowseClick();
    ASSERT_EQ(ui_->messages.size(), 1u);
    const std::string& said = ui_->messages[0].text;
    // A search from the end that may start only at position 0 finds the text there or not at all,
    // so this checks how the message begins.
    EXPECT_EQ(said.rfind("'/tmp/maps.so ' can not be kept in the settings", 0), 0u) << said;
    EXPECT_TRUE(said.ends_with("It is not taken: the field holds the value that the settings keep.")) << said;
    EXPECT_EQ(dialog.txMapPlugin->text(), QStringLiteral("old_plugin.so"));
    EXPECT_EQ(GetOptions().MapPlugin, "old_plugin.so");
}

TEST_F(MapPluginDialog, ALibraryThatCannotLoadLeavesTheBoxUnticked) {
    const std::string notALibrary = testing_support::TempFolder() + "broken.so";
    testing_support::WriteBytes(notALibrary, "not a shared library");
    // With the option on beforehand, an unticked box afterwards is the result of the failed load.
    GetOptions().UseMapPlugin = true;
    TfrmMapPlugin dialog;
    dialog.show();
    ui_->fileAnswers.push_back({notALibrary});
    dialog.btBrowseClick();
    EXPECT_FALSE(dialog.chkUseMapPlugin->isChecked());
    ASSERT_FALSE(ui_->messages.empty());
    // Only the beginning is compared, as what follows it is not fixed by this test.
    EXPECT_EQ(ui_->messages[0].text.rfind("Failed to load plugin:\n", 0), 0u) << ui_->messages[0].text;
    // Asking for the settings of a plug-in that did not load must not tick the box either.
    dialog.btConfigClick();
    EXPECT_FALSE(dialog.chkUseMapPlugin->isChecked());
}

} // namespace
