/*
 * Ties a dialog's gauge and Stop button to the life of one object: the constructor disables the
 * given controls and shows the two, the destructor undoes it. In between, the work calls Report
 * and Cancelled, which share one timer and let events through, so that a click on Stop or a
 * deferred close becomes visible to Cancelled.
 */
#include "foundation/windows/dialog_progress.h"

#include <QCoreApplication>
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <algorithm>

namespace {

// Events are let through at most this often, so that reporting costs little
// and short work lets no event run.
constexpr qint64 kPumpMilliseconds = 100;

} // namespace

TDialogProgress::TDialogProgress(QDialog& dialog, QProgressBar& gauge, QPushButton& stop,
                                 std::vector<QWidget*> controls, TReport report, TPump pump)
    : dialog_(dialog), gauge_(gauge), stop_(stop), report_(std::move(report)), pump_(pump) {
    for (QWidget* w : controls) {
        // Only controls found enabled are noted, so that the destructor does not enable one that
        // was disabled before the work.
        if (w->isEnabled()) {
            w->setEnabled(false);
            disabled_.push_back(w);
        }
    }
    gauge_.setRange(0, 100);
    gauge_.setValue(0);
    gauge_.show();
    stop_.setEnabled(true);
    stop_.show();
    stopConnection_ = QObject::connect(&stop_, &QPushButton::clicked, [this] { stopped_ = true; });
    sincePump_.start();
}

TDialogProgress::~TDialogProgress() {
    // The handler captures this object and the button outlives it: a later click must not reach
    // it.
    QObject::disconnect(stopConnection_);
    stop_.hide();
    gauge_.hide();
    for (QWidget* w : disabled_)
        w->setEnabled(true);
}

void TDialogProgress::Report(std::int64_t done, std::int64_t total) {
    // 50 of 200 gives 25; a total of zero or less gives 0 and avoids the division.
    gauge_.setValue(total > 0 ? static_cast<int>(std::clamp<std::int64_t>(done * 100 / total, 0, 100)) : 0);
    if (report_) report_(done, total);
    if (pump_ == kPumpSeldom && sincePump_.elapsed() < kPumpMilliseconds) return;
    sincePump_.restart();
    if (!dialog_.isVisible()) {
        dialog_.setModal(true);
        dialog_.show();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool TDialogProgress::Cancelled() const {
    if (dialog_.isVisible() && sincePump_.elapsed() >= kPumpMilliseconds &&
        QThread::currentThread() == dialog_.thread()) {
        sincePump_.restart();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // A dialog closed while its work runs (dialog_work.h) stops it first.
    return stopped_ || TDialogWork::CloseAsked(dialog_);
}
