#include "ui/windows/window_progress.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>

#include <map>
#include <utility>
#include <vector>

namespace {

// Marks a dialog that long work holds (work within work leaves it to the outer).
constexpr const char* kHeldProperty = "tervolenHeldByLongWork";

// Events are let through at most this often, so that reporting costs little.
constexpr qint64 kPumpMilliseconds = 100;

// The long work of each window that runs now, work inside other work counted, and what
// waits for its end (the windows' thread only).
struct TRunning {
    int depth = 0;
    std::vector<std::function<void()>> waiting;
};
std::map<const QMainWindow*, TRunning>& Running() {
    static std::map<const QMainWindow*, TRunning> running;
    return running;
}

// A modal dialog open when the window's long work began is the one whose command
// started it (a document saved before its OK goes on): its handler resumes once the
// work ends, so neither Escape, nor its close box, nor a second click may end it
// meanwhile. The dialog keeps the window's Stop out of reach: its Escape and its close
// box are that Stop, and only Stop. The dialog stays, usable again once the work has
// ended, as after the Stop of the window; its command goes on only when the work did.
class TDialogHold : public QObject {
public:
    explicit TDialogHold(QPushButton& stop) : stop_(stop) {}
    bool eventFilter(QObject*, QEvent* event) override {
        const bool escape = event->type() == QEvent::KeyPress &&
                            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
        if (!escape && event->type() != QEvent::Close) return false;
        event->ignore();
        stop_.click();
        return true;
    }

private:
    QPushButton& stop_;
};

} // namespace

QPushButton* TWindowProgress::StopButton(QMainWindow& window) {
    if (auto* button = window.statusBar()->findChild<QPushButton*>(QStringLiteral("btStop"))) return button;
    auto* button = new QPushButton(QStringLiteral("&Stop"), window.statusBar());
    button->setObjectName(QStringLiteral("btStop"));
    button->setVisible(false);
    window.statusBar()->addPermanentWidget(button);
    return button;
}

TWindowProgress::TWindowProgress(QMainWindow& window, TReport report)
    : window_(window), report_(std::move(report)), stop_(StopButton(window)) {
    stopVisible_ = !stop_->isHidden();
    menuEnabled_ = window.menuBar()->isEnabled();
    window.menuBar()->setEnabled(false);
    if (QWidget* content = window.centralWidget()) {
        contentEnabled_ = content->isEnabled();
        content->setEnabled(false);
    }
    closeHold_ = std::make_unique<TDialogHold>(*stop_);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog || !dialog->isVisible() || dialog->windowModality() == Qt::NonModal) continue;
        // Work within work: the outer work holds the dialog already, and gives it back.
        if (dialog->property(kHeldProperty).toBool()) continue;
        const QString title = dialog->windowTitle();
        // Disabled, the dialog would not tell what its Escape and close box now do.
        const QString hinted = QString::fromStdString(
            qorUtil::FormatC(LoadStr(strid::HeldDialogCaption).c_str(), title.toStdString().c_str()));
        heldDialogs_.push_back({dialog, dialog->isEnabled(), title, hinted});
        dialog->setProperty(kHeldProperty, true);
        dialog->installEventFilter(closeHold_.get());
        dialog->setEnabled(false);
        dialog->setWindowTitle(hinted);
    }
    ++Running()[&window].depth;
    stop_->setVisible(true);
    stop_->setEnabled(true);
    stopConnection_ = QObject::connect(stop_, &QPushButton::clicked, [this] { stopped_ = true; });
    sincePump_.start();
}

// What waited runs once the window is as before the work.
TWindowProgress::~TWindowProgress() {
    QObject::disconnect(stopConnection_);
    stop_->setVisible(stopVisible_);
    window_.menuBar()->setEnabled(menuEnabled_);
    if (QWidget* content = window_.centralWidget()) content->setEnabled(contentEnabled_);
    for (const THeldDialog& held : heldDialogs_) {
        if (!held.dialog) continue;
        held.dialog->setProperty(kHeldProperty, false);
        held.dialog->removeEventFilter(closeHold_.get());
        held.dialog->setEnabled(held.enabled);
        // A caption the dialog took meanwhile is its own, and stays.
        if (held.dialog->windowTitle() == held.hinted) held.dialog->setWindowTitle(held.title);
    }
    const auto it = Running().find(&window_);
    if (it == Running().end() || --it->second.depth > 0) return;
    std::vector<std::function<void()>> waiting = std::move(it->second.waiting);
    Running().erase(it);
    for (const std::function<void()>& then : waiting)
        then();
}

bool TWindowProgress::Runs(const QMainWindow& window) {
    return Running().count(&window) != 0;
}

void TWindowProgress::AfterWork(QMainWindow& window, std::function<void()> then) {
    const auto it = Running().find(&window);
    if (it == Running().end()) {
        then();
        return;
    }
    it->second.waiting.push_back(std::move(then));
}

void TWindowProgress::Report(std::int64_t done, std::int64_t total) {
    if (report_) report_(done, total);
    Pump();
}

bool TWindowProgress::Cancelled() const {
    // Stop is pressed between two questions, also where no progress is reported.
    Pump();
    return stopped_;
}

void TWindowProgress::Pump() const {
    if (!window_.isVisible() || sincePump_.elapsed() < kPumpMilliseconds) return;
    if (QThread::currentThread() != window_.thread()) return;
    sincePump_.restart();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}
