// Long work inside a dialog: Stop pressed while the work runs is heard, also by
// work that only asks whether to stop and reports nothing meanwhile.
#include "foundation/windows/dialog_progress.h"

#include "peer_wait.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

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
