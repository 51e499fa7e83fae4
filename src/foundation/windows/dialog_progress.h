#pragma once
// Progress of long work inside a dialog (reading a file, converting it): while
// it runs, the dialog's gauge and Stop button show and its other controls are
// disabled; pending events are let through now and then so that the dialog
// repaints and Stop can be pressed. Work begun before the dialog is on screen
// (a file given as it opens) shows it, modal, once the work lasts. While the
// gauge shows, the dialog runs work (dialog_work.h): a close that reaches the
// dialog's base meanwhile is Stop too, and the dialog closes once it has ended.
#include "foundation/windows/dialog_work.h"
#include "platform/progress.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <functional>
#include <vector>

class QDialog;
class QProgressBar;
class QPushButton;
class QWidget;

class TDialogProgress : public platform::TProgress {
public:
    using TReport = std::function<void(std::int64_t done, std::int64_t total)>;
    // How often pending events are let through: kPumpSeldom costs little and lets
    // short work run no event; kPumpEachReport suits work that reports seldom
    // itself (every few hundred points) and must repaint and hear Stop each time.
    enum TPump { kPumpSeldom, kPumpEachReport };
    // report: called at each report, after the gauge moved.
    TDialogProgress(QDialog& dialog, QProgressBar& gauge, QPushButton& stop, std::vector<QWidget*> controls,
                    TReport report = {}, TPump pump = kPumpSeldom);
    ~TDialogProgress() override;
    TDialogProgress(const TDialogProgress&) = delete;
    TDialogProgress& operator=(const TDialogProgress&) = delete;

    void Report(std::int64_t done, std::int64_t total) override;
    // Lets pending events through now and then while the dialog shows, so that
    // work that only asks (and reports seldom) still hears Stop.
    bool Cancelled() const override;
    void Stop() { stopped_ = true; }

private:
    QDialog& dialog_;
    const TDialogWork work_{dialog_};
    QProgressBar& gauge_;
    QPushButton& stop_;
    TReport report_;
    std::vector<QWidget*> disabled_;
    QMetaObject::Connection stopConnection_;
    bool stopped_ = false;
    TPump pump_;
    mutable QElapsedTimer sincePump_;
};
