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
std::map<const QDialog*, TState>& Running() {
    static std::map<const QDialog*, TState> running;
    return running;
}

} // namespace

TDialogWork::TDialogWork(QDialog& dialog) : dialog_(dialog) {
    ++Running()[&dialog_].depth;
}

TDialogWork::~TDialogWork() {
    const auto it = Running().find(&dialog_);
    if (it == Running().end() || --it->second.depth > 0) return;
    const bool close = it->second.closeAsked;
    Running().erase(it);
    // Queued: the handler that ran the work returns first. Dropped with the dialog.
    if (close) QMetaObject::invokeMethod(&dialog_, &QDialog::reject, Qt::QueuedConnection);
}

bool TDialogWork::DeferClose(QDialog& dialog) {
    const auto it = Running().find(&dialog);
    if (it == Running().end()) return false;
    it->second.closeAsked = true;
    return true;
}

bool TDialogWork::CloseAsked(const QDialog& dialog) {
    const auto it = Running().find(&dialog);
    return it != Running().end() && it->second.closeAsked;
}
