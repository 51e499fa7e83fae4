#include "route/undo.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "platform/ui_provider.h"

#include <QAction>
#include <QString>

TUndo::TUndo(QAction* menuItem) : MenuItem(menuItem) {}

void TUndo::Push(TRoute& document, const std::string& label) {
    Keep(tUndoRoute{document, label});
    document.Modified = true;
}

void TUndo::PushReplaced(TRoute& document, const std::string& label) {
    Keep(tUndoRoute{std::move(document), label});
    document.Modified = true;
}

void TUndo::Keep(tUndoRoute snapshot) {
    ++ChangeCount;
    const std::size_t limit =
        snapshot.Route.Points.size() > kLargeDocument ? kMaxSnapshots / 4 : kMaxSnapshots;
    Entries.push_front(std::move(snapshot));
    // One snapshot at most goes per push: a stack longer than a lowered limit keeps its length.
    if (Entries.size() > limit) Entries.pop_back();
    UpdateMenu();
}

void TUndo::Undo(TRoute& document) {
    if (Entries.empty()) {
        platform::Ui().ShowMessage("", LoadStr(strid::CanNotCancel), platform::MessageIcon::None);
        return;
    }
    document = std::move(Entries.front().Route);
    document.StatsDirty = true;
    Entries.pop_front();
    ++ChangeCount;
    UpdateMenu();
}

// Each snapshot's mark says whether it was what the file held when it was taken;
// whatever changes what the file holds judges them again, by the stamp.
void TUndo::DocumentSaved(const TRoute& document) {
    for (tUndoRoute& entry : Entries) {
        entry.Route.Modified.JudgeAgainst(document.Modified.SavedStamp());
        entry.Route.FileName = document.FileName;
        entry.Route.Name = document.Name;
    }
}

void TUndo::FileReplaced() {
    for (tUndoRoute& entry : Entries)
        entry.Route.Modified.JudgeAgainst(TChangeMark::kNoState);
}

void TUndo::Clear() {
    Entries.clear();
    UpdateMenu();
}

void TUndo::UpdateMenu() {
    if (!MenuItem) return;
    if (Entries.empty()) {
        MenuItem->setText(QString::fromStdString(LoadStr(strid::CanNotCancel)));
        MenuItem->setEnabled(false);
    } else {
        MenuItem->setText(QString::fromStdString(LoadStr(strid::CancelCaption) + Entries.front().Label));
        MenuItem->setEnabled(true);
    }
}
