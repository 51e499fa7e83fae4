// Long work of the main window: opening and saving documents and reading beacon
// files report progress, disable the window but for its Stop button, and Stop
// leaves things as they were.
#include "main_window_harness.h"
#include "peer_wait.h"
#include "status_watcher.h"
#include "utm_map_window.h"

#include "foundation/c_format.h"
#include "foundation/util_text.h"
#include "route/route.h"
#include "route/undo.h"
#include "ui/windows/balise_page.h"
#include "ui/windows/window_progress.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

using namespace mainWindowTest;

namespace {

// What the window looked like while the work reported, and a Stop pressed on demand.
struct Seen {
    bool menuEnabled = true;
    bool contentEnabled = true;
    bool stopShown = false;
};

Seen Look(TfrmMain& window) {
    Seen seen;
    seen.menuEnabled = window.menuBar()->isEnabled();
    seen.contentEnabled = window.centralWidget()->isEnabled();
    seen.stopShown = !TWindowProgress::StopButton(window)->isHidden();
    return seen;
}

} // namespace

TEST_F(MainWindow, OpenReportsProgressAndStopLeavesTheDocumentAsItWas) {
    window->Document().Name = "mine";
    for (const bool stop : {false, true}) {
        Seen during;
        window->SetDocumentFiles(
            {[&](TRoute& doc, const std::string& path, platform::TProgress& progress) -> platform::TOutcome {
                 progress.Report(1, 4);
                 during = Look(*window);
                 if (stop) TWindowProgress::StopButton(*window)->click();
                 progress.Report(2, 4);
                 if (progress.Cancelled()) return platform::TOutcome::Cancelled();
                 return ReadTestDocument(doc, path);
             },
             {}});
        window->OpenDocument(NewDocumentFile("other"));
        EXPECT_FALSE(during.menuEnabled);
        EXPECT_FALSE(during.contentEnabled);
        EXPECT_TRUE(during.stopShown);
        // Afterwards the window is back as it was.
        EXPECT_TRUE(window->menuBar()->isEnabled());
        EXPECT_TRUE(window->centralWidget()->isEnabled());
        EXPECT_TRUE(TWindowProgress::StopButton(*window)->isHidden());
        EXPECT_FALSE(window->IsBusy());
        EXPECT_EQ(window->Document().Name, stop ? "mine" : "other") << stop;
        EXPECT_TRUE(ui->messages.empty()) << "a stopped open says nothing";
        window->Document().Name = "mine";
    }
}

TEST_F(MainWindow, SaveReportsProgressUnderTheWaitCursorAndStopKeepsTheName) {
    window->OpenDocument(NewDocumentFile("trip"));
    for (const bool stop : {true, false}) {
        Seen during;
        bool busyCursor = false;
        const std::string target = folder + (stop ? "stopped.vmr" : "kept.vmr");
        window->SetDocumentFiles(
            {ReadTestDocument, [&](TRoute& doc, const std::string& path, platform::TProgress& progress) {
                 progress.Report(1, 2);
                 during = Look(*window);
                 busyCursor = ui->busyNow;
                 if (stop) TWindowProgress::StopButton(*window)->click();
                 if (progress.Cancelled()) return false;
                 doc.FileName = path;
                 doc.Name = qorUtil::WithoutFileExtension(qorUtil::FileNamePart(path));
                 doc.Modified = false;
                 return true;
             }});
        ui->fileAnswers.push_back({target});
        window->SaveAsCommand();
        EXPECT_TRUE(busyCursor) << "saving shows the wait cursor";
        EXPECT_FALSE(during.menuEnabled);
        EXPECT_TRUE(during.stopShown);
        EXPECT_TRUE(window->menuBar()->isEnabled());
        EXPECT_TRUE(TWindowProgress::StopButton(*window)->isHidden());
        EXPECT_EQ(window->Document().FileName, stop ? folder + "trip.vmr" : target) << stop;
    }
}

// Closing the window while a document is read stops the reading; the window stays.
TEST_F(MainWindow, CloseDuringOpenStopsTheWorkInstead) {
    window->show();
    bool stillOpen = false;
    window->SetDocumentFiles(
        {[&](TRoute&, const std::string&, platform::TProgress& progress) -> platform::TOutcome {
             window->close();
             stillOpen = window->isVisible();
             return progress.Cancelled() ? platform::TOutcome::Cancelled() : platform::TOutcome();
         },
         {}});
    window->OpenDocument(NewDocumentFile("other"));
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(ui->messages.empty());
}

// Work that asks whether to stop but reports no progress (a picture's screen
// being filled) still hears the Stop that the user presses meanwhile.
TEST_F(MainWindow, StopIsHeardByWorkThatOnlyAsksWhetherToStop) {
    window->show();
    bool heard = false;
    window->SetDocumentFiles(
        {[&](TRoute&, const std::string&, platform::TProgress& progress) -> platform::TOutcome {
             // The user's click on Stop arrives while the work runs.
             QTimer::singleShot(0, window.get(), [&] {
                 QTest::mouseClick(TWindowProgress::StopButton(*window), Qt::LeftButton);
             });
             // Bounded, so that a Stop never heard fails the test instead of holding it.
             const QDeadlineTimer deadline(testing_support::kPeerWaitMs);
             while (!deadline.hasExpired())
                 if (progress.Cancelled()) {
                     heard = true;
                     return platform::TOutcome::Cancelled();
                 }
             return {};
         },
         {}});
    window->OpenDocument(NewDocumentFile("other"));
    EXPECT_TRUE(heard);
    EXPECT_TRUE(TWindowProgress::StopButton(*window)->isHidden());
    EXPECT_TRUE(ui->messages.empty());
}

namespace {

// Beacon files added on the Balises page, read under the window's gauge and Stop.
struct BeaconFiles : MainWindow {
    BeaconFiles() {
        ShowOnUtmMap(*window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get(), testing_support::kPeerWaitMs));
    }
    TRoute& Doc() { return window->Document(); }

    // A GPX file of count waypoints at places of their own: enough of them that
    // the read lasts past the window's first look at its events.
    std::string WriteBeacons(const std::string& name, int count) {
        std::string gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                          "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
        for (int i = 0; i < count; ++i)
            gpx += qorUtil::FormatC("<wpt lat=\"%.4f\" lon=\"%.4f\"><name>B%d</name></wpt>\n",
                                    43.36 + 0.0005 * (i / 400), 3.0 + 0.0005 * (i % 400), i);
        const std::string path = folder + name;
        WriteBytes(path, gpx + "</gpx>\n");
        return path;
    }

    void Click(const char* button) { window->findChild<QToolButton*>(QLatin1String(button))->click(); }

    // Runs the command, pressing Stop as soon as the status line shows how far the
    // read is when asked; what the window showed then.
    Seen Run(bool stop, const std::function<void()>& command) {
        Seen during;
        TStatusWatcher watcher(*window, [&] {
            during = Look(*window);
            if (stop) TWindowProgress::StopButton(*window)->click();
        });
        command();
        EXPECT_TRUE(watcher.Reported()) << "the read reports how far it is";
        return during;
    }

    static constexpr int kBeacons = 20000;
};

} // namespace

// Include a beacon file: read whole, under the gauge and Stop; stopped, the
// document, its Modified flag and its undo steps are as they were, and nothing is said.
TEST_F(BeaconFiles, IncludeReadsUnderStopAndAStopLeavesTheDocumentAsItWas) {
    const std::string path = WriteBeacons("beacons.gpx", kBeacons);
    Doc().Name = "mine";
    window->Undo().Push(Doc(), "earlier step");
    Doc().Modified = false;
    for (const bool stop : {true, false}) {
        const std::size_t steps = window->Undo().Count();
        ui->fileAnswers.push_back({path});
        const Seen during = Run(stop, [this] { Click("tbtIncludeBaliseFile"); });
        EXPECT_TRUE(during.stopShown) << stop;
        EXPECT_FALSE(during.menuEnabled) << stop;
        EXPECT_FALSE(during.contentEnabled) << stop;
        EXPECT_TRUE(TWindowProgress::StopButton(*window)->isHidden());
        EXPECT_TRUE(window->centralWidget()->isEnabled());
        EXPECT_FALSE(window->IsBusy());
        EXPECT_TRUE(ui->messages.empty()) << stop;
        if (stop) {
            EXPECT_EQ(Doc().BaliseSets.size(), 1u);
            EXPECT_FALSE(Doc().Modified);
            EXPECT_EQ(window->Undo().Count(), steps);
            EXPECT_EQ(window->BalisePage()->Tree()->topLevelItemCount(), 1);
            continue;
        }
        ASSERT_EQ(Doc().BaliseSets.size(), 2u);
        EXPECT_EQ(Doc().BaliseSets[1].FileName, path);
        ASSERT_EQ(Doc().BaliseSets[1].Points.size(), static_cast<std::size_t>(kBeacons));
        EXPECT_EQ(Doc().BaliseSets[1].Points.back().Name, "B" + std::to_string(kBeacons - 1));
        EXPECT_TRUE(Doc().Modified);
        EXPECT_EQ(window->Undo().Count(), steps + 1);
        EXPECT_EQ(window->BalisePage()->Tree()->topLevelItemCount(), 2);
    }
}

// Reload a beacon file that has grown: stopped, the set keeps its old beacons;
// read whole, it takes the new ones.
TEST_F(BeaconFiles, AStoppedReloadKeepsTheOldBeacons) {
    const std::string path = WriteBeacons("beacons.gpx", 3);
    ui->fileAnswers.push_back({path});
    Click("tbtIncludeBaliseFile");
    ASSERT_EQ(Doc().BaliseSets.size(), 2u);
    ASSERT_EQ(Doc().BaliseSets[1].Points.size(), 3u);
    Doc().BaliseSets[1].NamesVisible = false;
    WriteBeacons("beacons.gpx", kBeacons);
    QTreeWidget* tree = window->BalisePage()->Tree();
    for (const bool stop : {true, false}) {
        tree->setCurrentItem(tree->topLevelItem(1));
        const Seen during = Run(stop, [this] { Click("tbtRefreshBaliseFile"); });
        EXPECT_TRUE(during.stopShown) << stop;
        EXPECT_TRUE(ui->messages.empty()) << stop;
        ASSERT_EQ(Doc().BaliseSets.size(), 2u);
        const TBaliseSet& set = Doc().BaliseSets[1];
        EXPECT_EQ(set.Points.size(), stop ? 3u : static_cast<std::size_t>(kBeacons)) << stop;
        EXPECT_EQ(set.Points[2].Name, "B2");
        EXPECT_FALSE(set.NamesVisible) << "the set's display flags stay";
        EXPECT_EQ(tree->topLevelItem(1)->childCount(), static_cast<int>(set.Points.size())) << stop;
    }
}

// A beacon file that cannot be read says so once the read has ended: no Stop
// button, status or disabled window stands behind the message.
TEST_F(BeaconFiles, AFileThatCannotBeReadSaysSoOnceTheReadHasEnded) {
    const std::string path = folder + "broken.gpx";
    WriteBytes(path, "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><wpt lat=\"x\"");
    std::vector<Seen> behind;
    ui->whileShown = [&] { behind.push_back(Look(*window)); };
    ui->fileAnswers.push_back({path});
    Click("tbtIncludeBaliseFile");
    ui->whileShown = nullptr;
    ASSERT_EQ(behind.size(), 1u);
    EXPECT_FALSE(behind[0].stopShown);
    EXPECT_TRUE(behind[0].menuEnabled);
    EXPECT_TRUE(behind[0].contentEnabled);
    EXPECT_EQ(StatusText(), " ");
}
