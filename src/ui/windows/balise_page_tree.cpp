// The tree of balise sets: built from the document, sorted, and showing the balises' selection.
#include "ui/windows/balise_page.h"

#include "calibration/scaler.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "platform/qt_text.h"
#include "route/route.h"
#include "ui/balise_edit.h"
#include "ui/balise_order.h"

#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>

namespace {

// Builds the tree from the document, orders each set's rows and paints the selection flags onto
// them. Rows carry only a set and a balise index, which ItemSet and ItemBalise check against the
// document at each use, so a stale row yields -1 and not a bad access. RefreshBaliseTree discards
// all rows and makes new ones in document order, then calls SortTree or ShowSelection, then
// refreshes panel and tool bar. SortTree moves rows within their set and never touches the order
// in the document. All of this runs with updating set, so the tree's signals are not taken for the
// user's.
constexpr int kSetRole = Qt::UserRole;

constexpr int kBaliseRole = Qt::UserRole + 1;

// The pictures of the tree: a set read from a file, the document's own set, a
// balise on the map, a balise outside it, the placeholder of an empty set.
enum TTreeImage { tiFileSet, tiDocumentSet, tiOnMap, tiOffMap, tiEmpty };

// The icons are drawn once, at the first call, when the application object that QPixmap needs
// exists. Colours and shapes go by the order of TTreeImage: the first two are rectangles for sets,
// the rest discs, so a new image needs its colour at the same place and a higher loop limit.
const QIcon& TreeIcon(TTreeImage image) {
    static const std::vector<QIcon> icons = [] {
        const QColor colours[] = {QColor(0x37, 0x47, 0x4F), QColor(0x15, 0x65, 0xC0),
                                  QColor(0x2E, 0x7D, 0x32), QColor(0x9E, 0x9E, 0x9E),
                                  QColor(0xE0, 0xE0, 0xE0)};
        std::vector<QIcon> list;
        for (int i = 0; i < 5; ++i) {
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(colours[i]);
            p.setPen(Qt::NoPen);
            if (i < 2)
                p.drawRect(2, 3, 12, 10);
            else
                p.drawEllipse(4, 4, 8, 8);
            list.emplace_back(pixmap);
        }
        return list;
    }();
    return icons[image];
}

// A set's row gets (s, -1), a balise's row (s, b) and the placeholder (-1, -1). Each new row has
// to pass here: data that was never set reads as 0 and would pass for the first set or balise.
void SetIndices(QTreeWidgetItem* item, int set, int balise) {
    item->setData(0, kSetRole, set);
    item->setData(0, kBaliseRole, balise);
}

} // namespace

int TBalisePage::ItemSet(const QTreeWidgetItem* item) const {
    if (!item) return -1;
    const int set = item->data(0, kSetRole).toInt();
    // The range is checked against the document as it is now: a row made for set 2 gives -1 once
    // only two sets are left.
    return set >= 0 && set < static_cast<int>(Doc().BaliseSets.size()) ? set : -1;
}

int TBalisePage::ItemBalise(const QTreeWidgetItem* item) const {
    const int set = ItemSet(item);
    if (set < 0) return -1;
    const int balise = item->data(0, kBaliseRole).toInt();
    return balise >= 0 && balise < static_cast<int>(Doc().BaliseSets[set].Points.size()) ? balise : -1;
}

// Read from the list box and not from formats, so that RefreshBaliseTree can compare the names
// shown before and after it refills the list.
std::vector<std::string> TBalisePage::FormatNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < cbBaliseFormat->count(); ++i)
        names.push_back(cbBaliseFormat->itemText(i).toStdString());
    return names;
}

void TBalisePage::RefreshBaliseTree() {
    const qorUtil::TBoolSaver guard(updating, true);
    TRoute& doc = Doc();
    // The chosen format stays while the list offers the same ones: creating or
    // deleting a balise leaves the calibration, and so the list, as it was.
    const std::vector<std::string> before = FormatNames();
    // Taken before clear(), which resets the current index.
    const int chosen = cbBaliseFormat->currentIndex();
    BuildCoordinateFormats(doc.Scaler, formats);
    cbBaliseFormat->clear();
    for (const auto& f : formats)
        cbBaliseFormat->addItem(Q(f->GetGridDescription()));
    // With the third format chosen and the same names again, index 2 stays; if the names differ,
    // the first format is taken.
    cbBaliseFormat->setCurrentIndex(FormatNames() == before && chosen > 0 ? chosen : 0);
    cbBaliseFormat->setEnabled(formats.size() > 1);
    panBaliseFormat->setVisible(cbBaliseFormat->isEnabled() || doc.Scaler.IsCalibrated());

    // Deletes the items, so no item pointer obtained earlier may be used after this.
    tvBalises->clear();
    const bool any = !doc.BaliseSets.empty();
    tvBalises->setEnabled(any);
    grpBalise->setEnabled(any);
    QTreeWidgetItem* lastSelected = nullptr;
    QList<QTreeWidgetItem*> tops;
    for (int s = 0; s < static_cast<int>(doc.BaliseSets.size()); ++s) {
        const TBaliseSet& set = doc.BaliseSets[s];
        auto* top = new QTreeWidgetItem(QStringList(Q(set.GetCaption())));
        SetIndices(top, s, -1);
        top->setIcon(0, TreeIcon(set.FileName.empty() ? tiDocumentSet : tiFileSet));
        top->setFlags(top->flags() & ~Qt::ItemIsEditable);
        if (set.Points.empty()) {
            auto* none = new QTreeWidgetItem(top, QStringList(Q(LoadStr(strid::NoBeacon))));
            SetIndices(none, -1, -1);
            none->setIcon(0, TreeIcon(tiEmpty));
            none->setFlags(Qt::ItemIsEnabled); // never selectable
        }
        // The rows are made without a parent and added in one go, which spares the tree an
        // insertion for each balise.
        QList<QTreeWidgetItem*> children;
        children.reserve(static_cast<qsizetype>(set.Points.size()));
        for (int b = 0; b < static_cast<int>(set.Points.size()); ++b) {
            auto* item = new QTreeWidgetItem(QStringList(Q(set.Points[b].Name)));
            SetIndices(item, s, b);
            item->setIcon(0, TreeIcon(doc.Scaler.IsMapAvailable(set.Points[b].Pos) ? tiOnMap : tiOffMap));
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (set.FileName.empty()) flags |= Qt::ItemIsEditable; // renaming only in the document's set
            item->setFlags(flags);
            // With several balises selected, the last one in document order becomes the current
            // item.
            if (set.Points[b].Selected) lastSelected = item;
            children.push_back(item);
        }
        top->addChildren(children);
        tops.push_back(top);
    }
    tvBalises->addTopLevelItems(tops);
    // The selected balise is the reference of one of the orders: current before sorting.
    if (lastSelected) tvBalises->setCurrentItem(lastSelected, 0, QItemSelectionModel::NoUpdate);
    // SortTree ends with ShowSelection itself, so the selection is painted once on either branch.
    if (cbBaliseSort->currentIndex() > 0)
        SortTree();
    else
        ShowSelection();
    // Sorting took the rows out of the tree, which may have moved the current item, so it is set
    // again before the tool bar reads it.
    if (lastSelected) tvBalises->setCurrentItem(lastSelected, 0, QItemSelectionModel::NoUpdate);
    RefreshBalisePanel();
    UpdateToolBar(tvBalises->currentItem());
    // Called last, so that the listener finds tree, panel and tool bar finished.
    if (treeRebuilt) treeRebuilt();
}

void TBalisePage::SortTree() {
    const qorUtil::TBoolSaver guard(updating, true);
    TRoute& doc = Doc();
    const int mode = cbBaliseSort->currentIndex();
    TPos reference;
    bool hasReference = false;
    // Current may be the end of the route, which must not be dereferenced; the sort then runs
    // without a reference.
    if (mode == bsCurrentPoint && doc.Current != doc.Points.end()) {
        reference = doc.Current->Pos;
        hasReference = true;
    } else if (mode == bsGpsPosition && gpsPosition && gpsPosition()) {
        reference = *gpsPosition();
        hasReference = true;
    } else if (mode == bsSelectedBalise) {
        // The reference is the tree's current item, not the first balise flagged as selected; on a
        // set's row there is none.
        const int s = ItemSet(tvBalises->currentItem()), b = ItemBalise(tvBalises->currentItem());
        if (b >= 0) {
            reference = doc.BaliseSets[s].Points[b].Pos;
            hasReference = true;
        }
    }
    for (int t = 0; t < tvBalises->topLevelItemCount(); ++t) {
        QTreeWidgetItem* top = tvBalises->topLevelItem(t);
        const int s = ItemSet(top);
        // With fewer than two rows there is nothing to order; this also passes over an empty set,
        // whose one row is the placeholder.
        if (s < 0 || top->childCount() < 2) continue;
        const std::vector<TWayPoint>& points = doc.BaliseSets[s].Points;
        std::vector<bool> onMap;
        // One entry for each balise, in the order of points; in the other modes the list stays
        // empty and the map is not asked.
        if (mode == bsInMap)
            for (const TWayPoint& p : points)
                onMap.push_back(doc.Scaler.IsMapAvailable(p.Pos));
        TBaliseSortContext context;
        context.scaler = &doc.Scaler;
        context.reference = hasReference ? &reference : nullptr;
        context.onMap = &onMap;
        const std::vector<int> order = SortedBaliseOrder(points, mode, context);
        // The rows come in the order of the last sort, so they are first filed by balise index.
        // Until addChildren below they belong to no tree, so nothing may leave the loop in
        // between.
        QList<QTreeWidgetItem*> children = top->takeChildren();
        std::vector<QTreeWidgetItem*> byIndex(points.size(), nullptr);
        for (QTreeWidgetItem* c : children) {
            const int b = c->data(0, kBaliseRole).toInt();
            if (b >= 0 && b < static_cast<int>(byIndex.size())) byIndex[b] = c;
        }
        QList<QTreeWidgetItem*> sorted;
        sorted.reserve(children.size());
        // An order of 2, 0, 1 puts the row of Points[2] first. The order must name each balise
        // once, as a row it left out would not come back into the tree.
        for (int b : order)
            if (byIndex[b]) sorted.push_back(byIndex[b]);
        top->addChildren(sorted);
    }
    ShowSelection();
}

// The tree shows the balises' own selection flags: one selection built by rows,
// since selecting item by item looks each one up among its siblings.
void TBalisePage::ShowSelection() {
    // The selection set below makes the tree signal a change; with updating set,
    // TreeSelectionChanged ignores it.
    const qorUtil::TBoolSaver guard(updating, true);
    QAbstractItemModel* model = tvBalises->model();
    QItemSelection selection;
    for (int t = 0; t < tvBalises->topLevelItemCount(); ++t) {
        const QTreeWidgetItem* top = tvBalises->topLevelItem(t);
        const QModelIndex parent = model->index(t, 0);
        for (int i = 0; i < top->childCount(); ++i) {
            // Asked of the row and not taken from i: in a sorted tree, row i is seldom balise i.
            const int s = ItemSet(top->child(i)), b = ItemBalise(top->child(i));
            if (b < 0 || !Doc().BaliseSets[s].Points[b].Selected) continue;
            const QModelIndex index = model->index(i, 0, parent);
            selection.select(index, index);
        }
    }
    // ClearAndSelect replaces the old selection in one step, so when no balise is flagged the tree
    // ends up with nothing selected.
    tvBalises->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}
