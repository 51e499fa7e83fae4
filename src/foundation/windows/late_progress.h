#pragma once
// Progress that shows only once the work lasts more than a moment: work that
// ends at once (a small file read to tell whether it changed) shows no gauge;
// longer work shows the dialog's gauge and Stop (TDialogProgress), which then
// ends it. Every window that runs the same work gives it the same progress.
#include "foundation/windows/dialog_progress.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>

class QBoxLayout;
class QProgressBar;
class QPushButton;
class QWidget;

// The gauge and Stop that TLateProgress shows, hidden until then, added to a
// dialog's row of buttons: each window that exports has the same ones.
void AddLateProgress(QWidget& dialog, QBoxLayout& row, QProgressBar*& gauge, QPushButton*& stop);

class TLateProgress : public platform::TProgress {
public:
    using TMake = std::function<std::unique_ptr<TDialogProgress>()>;
    explicit TLateProgress(TMake make) : make_(std::move(make)) { started_.start(); }
    void Report(std::int64_t done, std::int64_t total) override {
        if (!shown_ && started_.elapsed() >= moment_) shown_ = make_();
        if (shown_) shown_->Report(done, total);
    }
    bool Cancelled() const override { return shown_ && shown_->Cancelled(); }
    bool Shown() const { return shown_ != nullptr; }

    // Sets how long work runs before its gauge shows, for as long as it lives:
    // tests make it no time, so that their small files show the gauge and Stop.
    class TScopedMoment {
    public:
        explicit TScopedMoment(qint64 ms) : before_(moment_) { moment_ = ms; }
        ~TScopedMoment() { moment_ = before_; }
        TScopedMoment(const TScopedMoment&) = delete;
        TScopedMoment& operator=(const TScopedMoment&) = delete;

    private:
        qint64 before_;
    };

private:
    static inline qint64 moment_ = 300;
    TMake make_;
    QElapsedTimer started_;
    std::unique_ptr<TDialogProgress> shown_;
};
