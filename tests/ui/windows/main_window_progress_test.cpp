// Long work of the main window: opening and saving documents report progress,
// disable the window but for its Stop button, and Stop leaves things as they were.
#include "main_window_harness.h"

#include "foundation/util_text.h"
#include "route/route.h"
#include "ui/windows/window_progress.h"

#include <QMenuBar>
#include <QPushButton>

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
                 doc.Name = qorUtil::RemoveExtension(qorUtil::FileNamePart(path));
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
