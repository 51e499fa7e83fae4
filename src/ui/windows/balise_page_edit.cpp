// Balises changed, added, deleted or placed on the map.
#include "ui/windows/balise_page.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "platform/qt_text.h"
#include "route/route.h"
#include "route/undo.h"
#include "ui/balise_edit.h"
#include "ui/releve_input.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

// Puts changes into the document's balises, then brings map, tree and panel back in step.
// ApplyEdit works on copies and touches the document, after one undo step for the whole selection,
// only when ApplyBaliseEdit reports a change; a picked map position goes the same way. Creating
// and deleting push their step first and rebuild the tree, because its items hold indices that
// such a change makes stale. Sets with a FileName are left alone: one such balise in the selection
// is enough for ApplyEdit to return.
void TBalisePage::ApplyEdit(const TBaliseEdit& edit) {
    const auto selected = SelectedBalises();
    for (const auto& [s, b] : selected)
        if (!Doc().BaliseSets[s].FileName.empty()) return;
    // Work on copies; the document changes only when one of them did.
    std::vector<TWayPoint> copies;
    bool changed = false;
    for (const auto& [s, b] : selected) {
        copies.push_back(Doc().BaliseSets[s].Points[b]);
        // The call stands before the || so that it runs for each copy: with changed first, the
        // balises after the first changed one would be skipped.
        changed = ApplyBaliseEdit(copies.back(), edit, Doc().Scaler).changed || changed;
    }
    if (changed) {
        host.undo().Push(Doc(), qorUtil::FormatC(LoadStr(strid::UndoBaliseChanges).c_str(),
                                                 selected.size() > 1 ? "s" : ""));
        for (std::size_t i = 0; i < selected.size(); ++i) {
            TBaliseSet& set = Doc().BaliseSets[selected[i].first];
            set.Points[selected[i].second] = copies[i];
            set.InvalidateIndex();
        }
        if (host.invalidateDocument) host.invalidateDocument();
        KeepSorted();
    }
    // Refreshed even when nothing changed, so that the typed text gives way to the formatted value
    // and the touched flags fall.
    RefreshBalisePanel();
}

void TBalisePage::AddBalise(const TPos& pos, const TAltitude& altitude, bool unknownAltitude) {
    TRoute& doc = Doc();
    const int s = BaliseTargetSet(doc, ItemSet(tvBalises->currentItem()));
    if (s < 0) return; // balises of files are never written to
    Push(strid::UndoBaliseCreation);
    TWayPoint balise(pos, altitude, unknownAltitude, false, NextBaliseName(doc), "", "", doc.Scaler);
    // Index 0 and -1 (no entry shown, as for mixed symbols) leave the symbol the constructor gave.
    if (cbSymbols->currentIndex() > 0) balise.Symbol = cbSymbols->currentData().toInt();
    TWayPoint* added = doc.BaliseSets[s].AddPoint(balise, doc.Scaler);
    // The distance from data() is the new balise's index: 3 for the fourth.
    const std::size_t index = static_cast<std::size_t>(added - doc.BaliseSets[s].Points.data());
    RefreshBaliseTree();
    QTreeWidgetItem* item = SelectBalise(&doc.BaliseSets[s].Points[index], Qt::NoModifier);
    if (host.invalidateDocument) host.invalidateDocument();
    if (item) {
        tvBalises->setFocus();
        tvBalises->editItem(item, 0);
    }
}

void TBalisePage::DeleteSelectedBalises() {
    Push(strid::UndoBaliseDeletion);
    // Read before the rebuild, which destroys the item; the set's index stays good, since only
    // balises are removed.
    const int keep = ItemSet(tvBalises->currentItem());
    for (TBaliseSet& set : Doc().BaliseSets)
        if (set.FileName.empty()) set.DeleteSelected();
    if (host.invalidateDocument) host.invalidateDocument();
    RefreshBaliseTree();
    if (keep >= 0 && keep < tvBalises->topLevelItemCount()) tvBalises->topLevelItem(keep)->setExpanded(true);
}

void TBalisePage::PositionPicked(const TPos& pos) {
    const int f = BoundFormatIndex(cbBaliseFormat->currentIndex(), static_cast<int>(formats.size()));
    if (f < 0) return;
    std::string x, y;
    FormatPosition(Doc().Scaler, *formats[f], pos, x, y);
    {
        // While updating is set ApplyPanel returns at once, so showing the text cannot apply it a
        // second time.
        const qorUtil::TBoolSaver guard(updating, true);
        txBaliseX->setText(Q(x));
        txBaliseY->setText(Q(y));
    }
    TBaliseEdit edit;
    edit.pos = pos; // the clicked position itself, not its text
    ApplyEdit(edit);
}
