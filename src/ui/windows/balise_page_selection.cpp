// The balises selected in the tree, on the map, or by the current point.
#include "ui/windows/balise_page.h"

#include "calibration/scaler.h"
#include "foundation/util_guards.h"
#include "route/route.h"
#include "ui/balise_edit.h"
#include "ui/balise_order.h"
#include "ui/windows/current_changes.h"

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QToolButton>
#include <QTreeWidget>

// Keeps one selection, the Selected flag of the balises in the document, and makes tree, map and
// panel follow it. A click in the tree reaches TreeSelectionChanged, which passes through
// host.change where it is set and then calls SelectBalise; that computes the new flags, writes
// them and has ShowSelection paint them over whatever the tree highlighted by itself. The updating
// flag is up meanwhile, so the tree's signals do not start the path again. A moved reference point
// sorts the tree again only in the sort mode that uses it.
void TBalisePage::CurrentPointChanged() {
    if (cbBaliseSort->currentIndex() == bsCurrentPoint) SortTree();
}

void TBalisePage::LivePositionMoved() {
    if (cbBaliseSort->currentIndex() == bsGpsPosition) SortTree();
}

// Walks the tree and not the sets, so the pairs of set and balise index come in the order shown,
// sorted or not. They hold until a set or balise is added or removed.
std::vector<std::pair<int, int>> TBalisePage::SelectedBalises() const {
    std::vector<std::pair<int, int>> selected;
    for (int t = 0; t < tvBalises->topLevelItemCount(); ++t) {
        const QTreeWidgetItem* top = tvBalises->topLevelItem(t);
        for (int i = 0; i < top->childCount(); ++i) {
            const int s = ItemSet(top->child(i)), b = ItemBalise(top->child(i));
            if (b >= 0 && Doc().BaliseSets[s].Points[b].Selected) selected.emplace_back(s, b);
        }
    }
    return selected;
}

QTreeWidgetItem* TBalisePage::SelectBalise(const TWayPoint* balise, Qt::KeyboardModifiers modifiers) {
    const qorUtil::TBoolSaver guard(updating, true);
    TRoute& doc = Doc();
    // The balises in tree order.
    std::vector<QTreeWidgetItem*> items;
    std::vector<TWayPoint*> points;
    int given = -1;
    // Fills two parallel lists, and given becomes the balise's place in them: with sets of 2 and 3
    // balises, the second one of the second set gets 2 + 1 = 3. It runs again after a rebuild,
    // which deletes the items collected before.
    const auto collect = [&] {
        items.clear();
        points.clear();
        given = -1;
        for (int t = 0; t < tvBalises->topLevelItemCount(); ++t) {
            QTreeWidgetItem* top = tvBalises->topLevelItem(t);
            for (int i = 0; i < top->childCount(); ++i) {
                const int s = ItemSet(top->child(i)), b = ItemBalise(top->child(i));
                // The placeholder row of an empty set has no balise and must not take a place in
                // the lists.
                if (b < 0) continue;
                TWayPoint* p = &doc.BaliseSets[s].Points[b];
                if (p == balise) given = static_cast<int>(points.size());
                items.push_back(top->child(i));
                points.push_back(p);
            }
        }
    };
    collect();
    // A balise the tree does not list yet (added since it was built): the tree follows the document first.
    if (balise && given < 0) {
        RefreshBaliseTree();
        collect();
    }
    std::vector<bool> before(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        before[i] = points[i]->Selected;
    const std::vector<bool> after =
        WalkBaliseSelection(before, given, modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier);
    bool changed = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Only flags that differ are written, so a click that changes nothing does not redraw the
        // map.
        if (after[i] == before[i]) continue;
        changed = true;
        points[i]->Selected = after[i];
        if (after[i] && items[i]->parent()) items[i]->parent()->setExpanded(true);
    }
    // The tree may have changed its own selection on the click: it shows the flags again.
    ShowSelection();
    QTreeWidgetItem* item = given >= 0 ? items[given] : nullptr;
    // NoUpdate moves the current item without disturbing the selection ShowSelection has just set.
    // With Shift or Ctrl held the current item is not moved here.
    if (item && !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier)))
        tvBalises->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    if (changed && host.invalidateDocument) host.invalidateDocument();
    if (balise && host.activate) host.activate();
    UpdateToolBar(tvBalises->currentItem());
    RefreshBalisePanel();
    return item;
}

void TBalisePage::TreeSelectionChanged() {
    if (updating) return;
    QTreeWidgetItem* item = tvBalises->currentItem();
    UpdateToolBar(item);
    const int s = ItemSet(item), b = ItemBalise(item);
    if (b < 0) {
        // A set was clicked: the balises keep their selection, which the tree shows again.
        ShowSelection();
        return;
    }
    TWayPoint& balise = Doc().BaliseSets[s].Points[b];
    const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
    const auto select = [&] { SelectBalise(&balise, modifiers); };
    // When host.change returns false the click has already altered the tree's highlight, so the
    // flags are shown again.
    if (!host.change)
        select();
    else if (!host.change(ccBalise, select))
        ShowSelection();
    TScaler& scaler = Doc().Scaler;
    // A Ctrl click may have deselected the balise, so its flag is tested again before the map is
    // centred on it.
    if (balise.Selected && host.centerOn && (scaler.PluginInUse() || scaler.IsMapAvailable(balise.Pos)))
        host.centerOn(static_cast<int>(balise.Screen.x / scaler.zoom),
                      static_cast<int>(balise.Screen.y / scaler.zoom));
}

void TBalisePage::UpdateToolBar(QTreeWidgetItem* item) {
    // ItemSet gives -1 for a null item, so an empty tree simply disables the commands that need a
    // set.
    const int s = ItemSet(item);
    const bool hasSet = s >= 0;
    const bool hasFile = hasSet && !Doc().BaliseSets[s].FileName.empty();
    tbtRemoveBaliseFile->setEnabled(hasFile);
    tbtRefreshBaliseFile->setEnabled(hasFile);
    tbtBaliseSetVisible->setEnabled(hasSet);
    tbtBaliseSetShowNames->setEnabled(hasSet);
    cbBaliseSort->setEnabled(hasSet || tvBalises->topLevelItemCount() > 0);
    tbtIncludeBaliseFile->setEnabled(true);
}
