// Every way to export keeps the same promise: an export over a file the same
// opening wrote reads that file once to tell whether it still holds what was
// written, and while it reads, the window it runs in shows its gauge and Stop;
// Stop ends the export, nothing is written, and the window is usable again.
#include "windows_fixture.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/windows/late_progress.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

class ExportStopTest : public WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        AddWalk(2);
        NameDocument("walk.vmr");
        GetOptions().ExportDirHTML = folder;
    }

    // Each way to export: the export window's Export, and the print window's
    // Export into printed.png.
    struct Way {
        const char* name;
        QDialog& window;
        std::string file;
        std::function<void()> exportIt;
        std::function<std::string()> status;
    };
    std::vector<Way> Ways(TfrmExport& exportWindow, TfrmPrint& printWindow, TPrintParams& params) {
        exportWindow.Setup(&route, {&route.Scaler}, {"UTM"}, 0);
        exportWindow.chkLaunch->setChecked(false);
        exportWindow.ShowKind(ekMap);
        printWindow.resize(900, 640);
        printWindow.Setup(&route, &params);
        const std::string printed = folder + "printed.png";
        return {{"export window", exportWindow, exportWindow.FileName(ekMap),
                 [&exportWindow] { QTest::mouseClick(exportWindow.btExport, Qt::LeftButton); },
                 [&exportWindow] { return exportWindow.StatusText(); }},
                {"print window", printWindow, printed,
                 [this, &printWindow, printed] {
                     ui->fileAnswers = {{printed}};
                     printWindow.btExportClick();
                 },
                 [&printWindow] { return printWindow.StatusText(); }}};
    }
};

} // namespace

TEST_F(ExportStopTest, StopEndsTheReadOfAFileTheWindowWroteOnEveryWayToExport) {
    const TLateProgress::TScopedMoment noMoment(0); // the test's small picture shows the gauge too
    TPrintParams params;                            // outlives the window that points to it
    TfrmExport exportWindow;
    TfrmPrint printWindow;
    const std::vector<Way> ways = Ways(exportWindow, printWindow, params);
    ASSERT_EQ(exportWindow.ExportKind(), ekMap);
    for (const Way& way : ways) {
        way.window.show();
        ASSERT_TRUE(testing_support::UntilExposed(way.window)) << way.name;
        ui->messages.clear();
        way.exportIt();
        ASSERT_EQ(way.status(), "Done.") << way.name << ": " << ui->LastText();
        const std::string written = testing_support::ReadBytes(way.file);
        ASSERT_FALSE(written.empty()) << way.name;
        AddPoint(900, 750, 220.0f); // the next picture differs

        auto* gauge = way.window.findChild<QProgressBar*>(QStringLiteral("cgProgress"));
        auto* stop = way.window.findChild<QPushButton*>(QStringLiteral("btStop"));
        auto* exportButton = way.window.findChild<QPushButton*>(QStringLiteral("btExport"));
        ASSERT_NE(gauge, nullptr) << way.name << " has no gauge";
        ASSERT_NE(stop, nullptr) << way.name << " has no Stop";
        bool stopped = false;
        bool exportHeld = false;
        const auto watch = QObject::connect(gauge, &QProgressBar::valueChanged, [&] {
            if (stopped || !stop->isVisible() || !stop->isEnabled()) return;
            exportHeld = !exportButton->isEnabled();
            stopped = true;
            stop->click();
        });
        way.exportIt();
        QObject::disconnect(watch);
        EXPECT_TRUE(stopped) << way.name << ": no Stop while the file was read";
        EXPECT_TRUE(exportHeld) << way.name << ": Export could be pressed again meanwhile";
        EXPECT_EQ(way.status(), LoadStr(strid::ExportStopped)) << way.name;
        EXPECT_EQ(testing_support::ReadBytes(way.file), written) << way.name << ": written after Stop";
        EXPECT_TRUE(ui->messages.empty()) << way.name << ": " << ui->LastText();
        EXPECT_FALSE(stop->isVisible()) << way.name;
        EXPECT_FALSE(gauge->isVisible()) << way.name;
        EXPECT_TRUE(exportButton->isEnabled()) << way.name;
        way.window.hide();
        route.Points.pop_back();
    }
}

// Escape and the close box while the gauge shows are Stop: the window stays over
// the running work, which ends as Stop ends it (nothing replaced, "Stopped."),
// and closes once it has ended. (The print window's copy of the document goes
// as it closes: closed over its export, the export drew from a freed copy.)
TEST_F(ExportStopTest, EscapeOrTheCloseBoxWhileTheGaugeShowsStopsThenCloses) {
    const TLateProgress::TScopedMoment noMoment(0);
    const std::string printed = folder + "printed.png";
    for (const bool escape : {true, false}) {
        TPrintParams params;
        TfrmExport exportWindow;
        TfrmPrint printWindow;
        const std::vector<Way> ways = Ways(exportWindow, printWindow, params);
        for (const Way& way : ways) {
            const std::string how = std::string(way.name) + (escape ? ", Escape" : ", close box");
            way.window.show();
            ASSERT_TRUE(testing_support::UntilExposed(way.window)) << how;
            ui->messages.clear();
            way.exportIt();
            ASSERT_EQ(way.status(), "Done.") << how << ": " << ui->LastText();
            const std::string written = testing_support::ReadBytes(way.file);
            AddPoint(900, 750, 220.0f); // the next picture differs

            auto* gauge = way.window.findChild<QProgressBar*>(QStringLiteral("cgProgress"));
            auto* stop = way.window.findChild<QPushButton*>(QStringLiteral("btStop"));
            ASSERT_NE(gauge, nullptr) << how;
            int rejected = 0;
            const auto closed = QObject::connect(&way.window, &QDialog::rejected, [&] { ++rejected; });
            bool asked = false;
            bool hiddenWhileWorking = false;
            const auto watch = QObject::connect(gauge, &QProgressBar::valueChanged, [&] {
                if (asked) {
                    hiddenWhileWorking = hiddenWhileWorking || !way.window.isVisible();
                    return;
                }
                if (!stop->isVisible()) return;
                asked = true;
                if (escape) {
                    QWidget* focus = QApplication::focusWidget();
                    QTest::keyClick(focus && focus->window() == &way.window ? focus : &way.window,
                                    Qt::Key_Escape);
                } else {
                    way.window.close();
                }
            });
            way.exportIt();
            QObject::disconnect(watch);
            EXPECT_TRUE(asked) << how << ": no gauge";
            EXPECT_EQ(rejected, 0) << how << ": the window closed while its export ran";
            EXPECT_FALSE(hiddenWhileWorking) << how;
            EXPECT_EQ(way.status(), LoadStr(strid::ExportStopped)) << how;
            EXPECT_EQ(testing_support::ReadBytes(way.file), written) << how << ": written after Stop";
            EXPECT_TRUE(ui->messages.empty()) << how << ": " << ui->LastText();
            // The work has ended: the close asked for happens now.
            QCoreApplication::processEvents();
            EXPECT_EQ(rejected, 1) << how;
            EXPECT_FALSE(way.window.isVisible()) << how;
            QObject::disconnect(closed);
            route.Points.pop_back();
        }
    }
}
