#include "foundation/windows/dialog_work.h"

#include <QDialog>
#include <QMetaObject>

#include <map>

namespace {

struct TState {
    int depth = 0;           // handlers inside one another
    bool closeAsked = false; // Escape or the close box while they ran
};

// By dialog, while work runs on it (the windows' thread only).
std::map<const QDialog*, TState>& Works() {
    static std::map<const QDialog*, TState> running;
    return running;
}

} // namespace

TDialogWork::TDialogWork(QDialog& dialog) : dialog_(dialog) {
    ++Works()[&dialog_].depth;
}

TDialogWork::~TDialogWork() {
    const auto it = Works().find(&dialog_);
    if (it == Works().end() || --it->second.depth > 0) return;
    const bool close = it->second.closeAsked;
    Works().erase(it);
    // Queued: the handler that ran the work returns first. Dropped with the dialog,
    // and by a dialog that its handler closed itself meanwhile (Import and close).
    if (close)
        QMetaObject::invokeMethod(
            &dialog_,
            [dialog = &dialog_] {
                if (dialog->isVisible()) dialog->reject();
            },
            Qt::QueuedConnection);
}

bool TDialogWork::DeferClose(QDialog& dialog) {
    const auto it = Works().find(&dialog);
    if (it == Works().end()) return false;
    it->second.closeAsked = true;
    return true;
}

bool TDialogWork::Running(const QDialog& dialog) {
    return Works().count(&dialog) != 0;
}

bool TDialogWork::CloseAsked(const QDialog& dialog) {
    const auto it = Works().find(&dialog);
    return it != Works().end() && it->second.closeAsked;
}
