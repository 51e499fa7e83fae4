// Every way to export keeps the same promise: an export over a file the same
// opening wrote reads that file once to tell whether it still holds what was
// written, and while it reads, the window it runs in shows its gauge and Stop;
// Stop ends the export, nothing is written, and the window is usable again.
#include "windows_fixture.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/windows/late_progress.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>

namespace {

// Builds no window itself: the test makes both over this one route, so a point added there changes
// what either would write next.
class ExportStopTest : public WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        AddWalk(2);
        NameDocument("walk.vmr");
        GetOptions().ExportDirHTML = folder;
    }
};

} // namespace

TEST_F(ExportStopTest, StopEndsTheReadOfAFileTheWindowWroteOnEveryWayToExport) {
    // Declared before the windows, so it is destroyed after them and holds for both exports of
    // each.
    const TLateProgress::TScopedMoment noMoment(0); // the test's small picture shows the gauge too
    TfrmExport exportWindow;
    exportWindow.Setup(&route, {&route.Scaler}, {"UTM"}, 0);
    exportWindow.chkLaunch->setChecked(false);
    // The status text follows the page shown, so the map page stays selected for the whole test.
    exportWindow.ShowKind(ekMap);
    ASSERT_EQ(exportWindow.ExportKind(), ekMap);
    TPrintParams params;
    TfrmPrint printWindow;
    printWindow.resize(900, 640);
    printWindow.Setup(&route, &params);
    const std::string printed = folder + "printed.png";

    // The windows are held by reference and the lambdas capture the locals, while each file name
    // is taken once, before any export runs.
    struct Way {
        const char* name;
        QDialog& window;
        std::string file;
        std::function<void()> exportIt;
        std::function<std::string()> status;
    } const ways[] = {
        {"export window", exportWindow, exportWindow.FileName(ekMap),
         [&] { QTest::mouseClick(exportWindow.btExport, Qt::LeftButton); },
         [&] { return exportWindow.StatusText(); }},
        {"print window", printWindow, printed,
         [&] {
             // Set on each call, because every way exports twice and each run needs its own
             // answer.
             ui->fileAnswers = {{printed}};
             printWindow.btExportClick();
         },
         [&] { return printWindow.StatusText(); }},
    };
    for (const Way& way : ways) {
        way.window.show();
        ASSERT_TRUE(testing_support::UntilExposed(way.window)) << way.name;
        ui->messages.clear();
        way.exportIt();
        ASSERT_EQ(way.status(), "Done.") << way.name << ": " << ui->LastText();
        const std::string written = testing_support::ReadBytes(way.file);
        ASSERT_FALSE(written.empty()) << way.name;
        // Without this point the second export could write the same bytes again, and the
        // comparison after Stop would pass even if Stop were ignored.
        AddPoint(900, 750, 220.0f); // the next picture differs

        auto* gauge = way.window.findChild<QProgressBar*>(QStringLiteral("cgProgress"));
        auto* stop = way.window.findChild<QPushButton*>(QStringLiteral("btStop"));
        auto* exportButton = way.window.findChild<QPushButton*>(QStringLiteral("btExport"));
        ASSERT_NE(gauge, nullptr) << way.name << " has no gauge";
        ASSERT_NE(stop, nullptr) << way.name << " has no Stop";
        bool stopped = false;
        bool exportHeld = false;
        // Connected only after the first export, which has to finish. The click is made from
        // inside the gauge's signal because exportIt() returns only once the export is over.
        const auto watch = QObject::connect(gauge, &QProgressBar::valueChanged, [&] {
            if (stopped || !stop->isVisible() || !stop->isEnabled()) return;
            // Read before the click, since the button is expected to be enabled again once the
            // export has ended.
            exportHeld = !exportButton->isEnabled();
            // Set before the click, so that a value change the click sets off returns at the guard
            // and Stop is clicked once.
            stopped = true;
            stop->click();
        });
        way.exportIt();
        // The lambda refers to this pass's two flags, which the gauge outlives.
        QObject::disconnect(watch);
        EXPECT_TRUE(stopped) << way.name << ": no Stop while the file was read";
        EXPECT_TRUE(exportHeld) << way.name << ": Export could be pressed again meanwhile";
        EXPECT_EQ(way.status(), LoadStr(strid::ExportStopped)) << way.name;
        EXPECT_EQ(testing_support::ReadBytes(way.file), written) << way.name << ": written after Stop";
        EXPECT_TRUE(ui->messages.empty()) << way.name << ": " << ui->LastText();
        // Checked before the window is hidden, as a child of a hidden window is never visible and
        // the check would prove nothing.
        EXPECT_FALSE(stop->isVisible()) << way.name;
        EXPECT_FALSE(gauge->isVisible()) << way.name;
        EXPECT_TRUE(exportButton->isEnabled()) << way.name;
        way.window.hide();
        // Takes back the added point, so the next window starts from the walk SetUp made.
        route.Points.pop_back();
    }
}
