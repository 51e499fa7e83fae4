#pragma once
// A watcher of the main window's status line for tests of long work.
#include "ui/windows/main_window.h"

#include <QEvent>
#include <QLabel>
#include <QObject>

#include <functional>

// Calls back once, at the first painting of the status line that shows a
// percentage (the window repaints it at each report of the read).
class TStatusWatcher : public QObject {
public:
    TStatusWatcher(TfrmMain& window, std::function<void()> seen)
        : label_(*window.findChild<QLabel*>(QStringLiteral("lbStatus"))), seen_(std::move(seen)) {
        label_.installEventFilter(this);
    }
    ~TStatusWatcher() override { label_.removeEventFilter(this); }
    bool Reported() const { return reported_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!reported_ && event->type() == QEvent::Paint && label_.text().contains(QLatin1Char('%'))) {
            reported_ = true;
            seen_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel& label_;
    std::function<void()> seen_;
    bool reported_ = false;
};
