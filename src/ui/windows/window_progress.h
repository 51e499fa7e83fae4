#pragma once
// Progress of long work started from a window (opening and saving documents,
// loading map pictures): while it runs, the window's menus and contents are
// disabled, a Stop button stands in the status bar, and pending events are let
// through now and then so that the window repaints and Stop can be pressed.
// Input reaches only the Stop button: the other widgets are disabled. A modal dialog
// over the window, whose command started the work, is held open and disabled too; its
// Escape and close box reach the Stop that it hides, as its caption says meanwhile. Work that
// only asks whether to stop (a picture being filled) lets them through too.
#include "platform/progress.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QMainWindow;
class QObject;
class QPushButton;
class QWidget;

class TWindowProgress : public platform::TProgress {
public:
    using TReport = std::function<void(std::int64_t done, std::int64_t total)>;
    TWindowProgress(QMainWindow& window, TReport report);
    ~TWindowProgress() override;
    TWindowProgress(const TWindowProgress&) = delete;
    TWindowProgress& operator=(const TWindowProgress&) = delete;

    void Report(std::int64_t done, std::int64_t total) override;
    bool Cancelled() const override;
    void Stop() { stopped_ = true; }

    // The window's Stop button (made on first use), for tests to press.
    static QPushButton* StopButton(QMainWindow& window);
    // Whether long work of the window runs now, work inside other work too.
    static bool Runs(const QMainWindow& window);
    // `then` runs once no long work of the window runs: at the end of the last one, or
    // at once when none does.
    static void AfterWork(QMainWindow& window, std::function<void()> then);

private:
    // Lets pending events through when they have waited long enough, on the
    // window's own thread only.
    void Pump() const;

    QMainWindow& window_;
    TReport report_;
    QPushButton* stop_;
    QMetaObject::Connection stopConnection_;
    bool stopVisible_ = false;
    bool menuEnabled_ = true;
    bool contentEnabled_ = true;
    bool stopped_ = false;
    mutable QElapsedTimer sincePump_;
    // The modal dialogs open when the work began (the one whose command started it):
    // held, closed by nothing, until it ends; their Escape and close box are Stop.
    struct THeldDialog {
        QPointer<QWidget> dialog;
        bool enabled;
        QString title;  // its own caption
        QString hinted; // its caption while held, which says what Escape does
    };
    std::vector<THeldDialog> heldDialogs_;
    std::unique_ptr<QObject> closeHold_;
};
