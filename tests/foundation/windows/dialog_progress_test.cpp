// Long work inside a dialog: Stop pressed while the work runs is heard, also by
// work that only asks whether to stop and reports nothing meanwhile; Escape and
// the close box while the gauge shows are Stop too, and the dialog closes once
// the work has ended, whichever dialog runs it.
#include "foundation/windows/dialog_progress.h"

#include "foundation/windows/dialog_base.h"
#include "peer_wait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDialog>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Lets events run until the dialog has gone, for at most a few seconds.
bool WaitHidden(const QDialog& dialog) {
    const QDeadlineTimer deadline(3000);
    while (dialog.isVisible() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return !dialog.isVisible();
}

} // namespace

TEST(DialogProgress, StopIsHeardByWorkThatOnlyAsksWhetherToStop) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* gauge = new QProgressBar;
    auto* stop = new QPushButton(QStringLiteral("Stop"));
    layout->addWidget(gauge);
    layout->addWidget(stop);
    dialog.show();
    ASSERT_TRUE(dialog.isVisible());
    TDialogProgress progress(dialog, *gauge, *stop, {});
    // The user's click on Stop arrives while the work runs.
    QTimer::singleShot(0, &dialog, [stop] { stop->click(); });
    // Bounded, so that a Stop never heard fails the test instead of holding it.
    const QDeadlineTimer deadline(testing_support::kPeerWaitMs);
    bool heard = false;
    while (!heard && !deadline.hasExpired())
        heard = progress.Cancelled();
    EXPECT_TRUE(heard);
}

// A dialog of the program that runs long work with its gauge and has nothing of
// its own to say about a close meanwhile: the rule holds for it without its asking.
TEST(DialogProgress, EscapeOrTheCloseBoxWhileTheGaugeShowsIsStopAndClosesOnceTheWorkHasEnded) {
    const struct {
        const char* way;
        std::function<void(QDialog&)> close;
    } ways[] = {
        {"Escape",
         [](QDialog& d) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d, &escape);
         }},
        {"the close box", [](QDialog& d) { d.close(); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        TDialogBase dialog(nullptr, "frmWork", -1);
        auto* layout = new QVBoxLayout(&dialog);
        auto* gauge = new QProgressBar;
        auto* stop = new QPushButton(QStringLiteral("Stop"));
        auto* work = new QPushButton(QStringLiteral("Work"));
        for (QWidget* widget : std::initializer_list<QWidget*>{gauge, stop, work})
            layout->addWidget(widget);
        bool heard = false, shownAfterClose = false, shownAtTheEnd = false;
        QObject::connect(work, &QPushButton::clicked, [&] {
            TDialogProgress progress(dialog, *gauge, *stop, {work});
            QTimer::singleShot(0, &dialog, [&] {
                w.close(dialog);
                shownAfterClose = dialog.isVisible();
            });
            // Bounded: work that never hears the close ends the test instead of holding it.
            const QDeadlineTimer deadline(3000);
            while (!heard && !deadline.hasExpired())
                heard = progress.Cancelled();
            shownAtTheEnd = dialog.isVisible();
        });
        dialog.show();
        ASSERT_TRUE(dialog.isVisible());
        work->click();
        EXPECT_TRUE(heard) << "the close is Stop";
        EXPECT_TRUE(shownAfterClose) << "the dialog stays over its work";
        EXPECT_TRUE(shownAtTheEnd);
        EXPECT_TRUE(WaitHidden(dialog)) << "then it closes, without a second close";
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}
