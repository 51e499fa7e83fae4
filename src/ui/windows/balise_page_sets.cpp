// The commands on balise sets: include, reload, remove, show, name, and renaming a balise in the tree.
#include "ui/windows/balise_page.h"

#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "foundation/util_paths.h"
#include "platform/qt_text.h"
#include "platform/ui_provider.h"
#include "platform/write_target.h"
#include "route/route.h"
#include "route/undo.h"
#include "ui/balise_order.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QTreeWidget>

// Carries out the commands on whole sets and the renaming of a balise in the tree. The set
// commands act on the set of the tree's current item, whether that is the set's own row or one of
// its balises. A non-empty FileName marks a set read from a file, which can be read again or
// removed but whose balises keep their names. Include, reload and remove end by rebuilding the
// tree, because its items refer to sets by index; the two toggles only redraw the map.
void TBalisePage::ItemRenamed(QTreeWidgetItem* item) {
    if (updating) return;
    const int s = ItemSet(item), b = ItemBalise(item);
    if (b < 0) return;
    TWayPoint& balise = Doc().BaliseSets[s].Points[b];
    const std::string text = item->text(0).toStdString();
    // Also ends the call for item changes that leave the name as it was, so they make no undo
    // step.
    if (text == balise.Name) return;
    if (!Doc().BaliseSets[s].FileName.empty()) {
        // Putting the name back changes the item once more; with updating set, ItemRenamed returns
        // at once for it.
        const qorUtil::TBoolSaver guard(updating, true);
        item->setText(0, Q(balise.Name)); // balises of a file are not renamed
        return;
    }
    Push(strid::UndoBaliseName);
    Doc().BaliseSets[s].Points[b].Name = text;
    // The map shows a new name only where the set's names are visible.
    if (Doc().BaliseSets[s].NamesVisible && host.invalidateDocument) host.invalidateDocument();
    KeepSorted();
    RefreshBalisePanel();
}

void TBalisePage::KeepSorted() {
    if (cbBaliseSort->currentIndex() <= bsNone) return;
    QTreeWidgetItem* current = tvBalises->currentItem();
    SortTree();
    // SortTree takes the items out and puts the same ones back, so the pointer is still good, but
    // the tree may have moved its current item meanwhile.
    if (current) tvBalises->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
}

void TBalisePage::Push(int label) {
    // Called before the document is altered, so that the step holds the state to go back to.
    host.undo().Push(Doc(), LoadStr(label));
}

void TBalisePage::IncludeCommand() {
    platform::FileDialogRequest request;
    request.title = window()->windowTitle().toStdString();
    request.filter = LoadStr(strid::BaliseFileFilter);
    request.defaultExt = "vmr";
    request.mustExist = true;
    request.initialFolder =
        Doc().FileName.empty() ? GetOptions().WorkDir : platform::FolderPartOf(Doc().FileName);
    const std::vector<std::string> files = platform::ChooseFiles(request);
    if (!files.empty()) IncludeFile(files.front());
}

// The file is read before the undo step is pushed: a Stop leaves no step behind.
void TBalisePage::IncludeFile(const std::string& fileName) {
    // Read into a local set, so a failed or stopped reading leaves the document as it was.
    TBaliseSet set;
    bool read = false;
    platform::Ui().SetBusyCursor(true);
    ReadUnderProgress(host, fileName, [&](platform::TProgress& progress) {
        read = Doc().ReadBaliseSet(fileName, set, progress);
    });
    platform::Ui().SetBusyCursor(false);
    if (!read) return;
    Push(strid::UndoBaliseFileIncluded);
    Doc().PlaceBaliseSet(std::move(set));
    if (host.invalidateDocument) host.invalidateDocument();
    RefreshBaliseTree();
}

void TBalisePage::ReloadSelectedSet() {
    const int s = ItemSet(tvBalises->currentItem());
    if (s < 0) return;
    // The document's own set has no file to read; for it only the tree is rebuilt.
    if (!Doc().BaliseSets[s].FileName.empty()) {
        // A copy, since a reference into BaliseSets could dangle when AddBaliseSet changes that
        // vector.
        const std::string fileName = Doc().BaliseSets[s].FileName;
        TBaliseSet* reloaded = nullptr;
        platform::Ui().SetBusyCursor(true);
        ReadUnderProgress(host, fileName, [&](platform::TProgress& progress) {
            reloaded = Doc().AddBaliseSet(fileName, progress);
        });
        platform::Ui().SetBusyCursor(false);
        if (!reloaded) return;
        if (host.invalidateDocument) host.invalidateDocument();
    }
    RefreshBaliseTree();
    // The old items are gone, so the set is found again by its index; topLevelItem gives null past
    // the end.
    if (QTreeWidgetItem* top = tvBalises->topLevelItem(s)) tvBalises->setCurrentItem(top);
}

void TBalisePage::RemoveSelectedSet() {
    const int s = ItemSet(tvBalises->currentItem());
    if (s < 0 || Doc().BaliseSets[s].FileName.empty()) return;
    Push(strid::UndoBaliseFileRemoved);
    // The sets behind move down by one, so with set 1 removed the old set 2 becomes 1 and the
    // items are wrong until the rebuild below.
    Doc().BaliseSets.erase(Doc().BaliseSets.begin() + s);
    if (host.invalidateDocument) host.invalidateDocument();
    RefreshBaliseTree();
}

void TBalisePage::ToggleVisible() {
    ToggleSetFlag(&TBaliseSet::Visible, strid::UndoBaliseSetVisibility);
}

void TBalisePage::ToggleNames() {
    ToggleSetFlag(&TBaliseSet::NamesVisible, strid::UndoBaliseNamesVisibility);
}

// The member pointer lets both toggles share the same steps: find the set, push the undo step,
// flip the flag, redraw.
void TBalisePage::ToggleSetFlag(bool TBaliseSet::*flag, int undoLabel) {
    const int s = ItemSet(tvBalises->currentItem());
    if (s < 0) return;
    Push(undoLabel);
    Doc().BaliseSets[s].*flag = !(Doc().BaliseSets[s].*flag);
    if (host.invalidateDocument) host.invalidateDocument();
}
