#include "ui/windows/balise_page.h"
#include "ui/windows/symbol_combo.h"

#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "foundation/util_paths.h"
#include "foundation/windows/dialog_base.h"
#include "platform/string_false_alarms.h"
#include "platform/ui_provider.h"
#include "route/route.h"
#include "route/undo.h"
#include "ui/balise_edit.h"
#include "ui/balise_order.h"
#include "ui/icon_font.h"
#include "ui/number_text.h"
#include "ui/releve_input.h"
#include "ui/windows/current_changes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kSetRole = Qt::UserRole;
constexpr int kBaliseRole = Qt::UserRole + 1;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The pictures of the tree: a set read from a file, the document's own set, a
// balise on the map, a balise outside it, the placeholder of an empty set.
enum TTreeImage { tiFileSet, tiDocumentSet, tiOnMap, tiOffMap, tiEmpty };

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

void SetIndices(QTreeWidgetItem* item, int set, int balise) {
    item->setData(0, kSetRole, set);
    item->setData(0, kBaliseRole, balise);
}

} // namespace

TBalisePage::TBalisePage(QWidget* parent, TPageHost h) : TGuardedEvents(parent), host(std::move(h)) {
    NameComponent(this, "panBalises", -1);
    BuildLayout();
}

void TBalisePage::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* tbBalises = new QToolBar(this);
    NameComponent(tbBalises, "tbBalises", -1);
    const struct {
        QToolButton** button;
        const char* name;
        int hint;
        const char* glyph;
        const char* text; // where the icon font lacks the glyph
    } buttons[] = {
        {&tbtIncludeBaliseFile, "tbtIncludeBaliseFile", strid::HintIncludeBaliseFile, "playlist-plus", "+"},
        {&tbtRefreshBaliseFile, "tbtRefreshBaliseFile", strid::HintReloadBaliseFile, "refresh", "R"},
        {&tbtRemoveBaliseFile, "tbtRemoveBaliseFile", strid::HintRemoveBaliseFile, "playlist-remove", "-"},
        {&tbtBaliseSetVisible, "tbtBaliseSetVisible", strid::HintVisibleBalises, "eye", "V"},
        {&tbtBaliseSetShowNames, "tbtBaliseSetShowNames", strid::HintShowBaliseNames, "label-outline", "N"}};
    const TIconFont& font = InstalledIconFont();
    tbBalises->setIconSize(QSize(16, 16));
    for (const auto& b : buttons) {
        *b.button = new QToolButton(tbBalises);
        NameComponent(*b.button, b.name, -1);
        if (font.CodePoint(b.glyph))
            (*b.button)->setIcon(GlyphIcon(font, b.glyph));
        else
            (*b.button)->setText(QString::fromLatin1(b.text));
        (*b.button)->setToolTip(Q(LoadStr(b.hint)));
        tbBalises->addWidget(*b.button);
    }
    Connect(tbtIncludeBaliseFile, &QToolButton::clicked, [this] { IncludeCommand(); });
    Connect(tbtRefreshBaliseFile, &QToolButton::clicked, [this] { ReloadSelectedSet(); });
    Connect(tbtRemoveBaliseFile, &QToolButton::clicked, [this] { RemoveSelectedSet(); });
    Connect(tbtBaliseSetVisible, &QToolButton::clicked, [this] { ToggleVisible(); });
    Connect(tbtBaliseSetShowNames, &QToolButton::clicked, [this] { ToggleNames(); });
    cbBaliseSort = new QComboBox(tbBalises);
    NameComponent(cbBaliseSort, "cbBaliseSort", -1);
    for (int id = strid::BaliseSortNone; id <= strid::BaliseSortSelectedBalise; ++id)
        cbBaliseSort->addItem(Q(LoadStr(id)));
    tbBalises->addWidget(cbBaliseSort);
    Connect(cbBaliseSort, &QComboBox::activated, [this] {
        cbBaliseSort->setToolTip(Q(LoadStr(strid::BaliseSortHint)) + cbBaliseSort->currentText());
        SortTree();
    });
    layout->addWidget(tbBalises);

    tvBalises = new QTreeWidget(this);
    NameComponent(tvBalises, "tvBalises", -1);
    tvBalises->setHeaderHidden(true);
    tvBalises->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvBalises->setEditTriggers(QAbstractItemView::EditKeyPressed);
    tvBalises->setUniformRowHeights(true);
    Connect(tvBalises, &QTreeWidget::itemSelectionChanged, [this] { TreeSelectionChanged(); });
    Connect(tvBalises, &QTreeWidget::itemChanged, [this](QTreeWidgetItem* item, int) { ItemRenamed(item); });
    layout->addWidget(tvBalises, 1);

    grpBalise = new QGroupBox(this);
    NameComponent(grpBalise, "grpBalise", -1);
    BuildPanel(grpBalise);
    layout->addWidget(grpBalise);
}

void TBalisePage::BuildPanel(QGroupBox* group) {
    auto* form = new QFormLayout(group);
    auto* buttons = new QHBoxLayout;
    btAddBalise = new QPushButton(QStringLiteral("&Create"), group);
    NameComponent(btAddBalise, "btAddBalise", strid::ButtonCreate);
    btDelBalise = new QPushButton(QStringLiteral("&Delete"), group);
    NameComponent(btDelBalise, "btDelBalise", strid::ButtonDelete);
    buttons->addWidget(btAddBalise);
    buttons->addWidget(btDelBalise);
    form->addRow(buttons);
    Connect(btDelBalise, &QPushButton::clicked, [this] { DeleteSelectedBalises(); });
    panBaliseFormat = new QWidget(group);
    NameComponent(panBaliseFormat, "panBaliseFormat", -1);
    auto* formatLayout = new QHBoxLayout(panBaliseFormat);
    formatLayout->setContentsMargins(0, 0, 0, 0);
    cbBaliseFormat = new QComboBox(panBaliseFormat);
    NameComponent(cbBaliseFormat, "cbBaliseFormat", -1);
    formatLayout->addWidget(cbBaliseFormat);
    form->addRow(panBaliseFormat);
    Connect(cbBaliseFormat, &QComboBox::activated, [this] { RefreshBalisePanel(); });
    auto addEdit = [&](QLineEdit*& edit, const char* name, const char* label, const char* labelName) {
        edit = new QLineEdit(group);
        NameComponent(edit, name, -1);
        auto* l = new QLabel(QString::fromUtf8(label), group);
        NameComponent(l, labelName, -1);
        l->setBuddy(edit);
        form->addRow(l, edit);
    };
    addEdit(txBaliseX, "txBaliseX", "&x:", "lbBaliseX");
    addEdit(txBaliseY, "txBaliseY", "y:", "lbBaliseY");
    btBaliseClic = new QPushButton(QStringLiteral("&Click"), group);
    NameComponent(btBaliseClic, "btBaliseClic", strid::ButtonClick);
    form->addRow(btBaliseClic);
    addEdit(txBaliseZ, "txBaliseZ", "Alt. :", "lbBaliseAlt");
    chkBaliseInter = new QCheckBox(QStringLiteral("Unknown"), group);
    NameComponent(chkBaliseInter, "chkBaliseInter", strid::CheckUnknownAltitude);
    form->addRow(chkBaliseInter);
    cbSymbols = new QComboBox(group);
    NameComponent(cbSymbols, "cbSymbols", -1);
    FillSymbolCombo(*cbSymbols, static_cast<std::int8_t>(GetOptions().SymbolSet));
    form->addRow(QStringLiteral("Symb. :"), cbSymbols);
    for (QLineEdit* xy : {txBaliseX, txBaliseY}) {
        Connect(xy, &QLineEdit::textEdited, [this] { xyTouched = true; });
        Connect(xy, &QLineEdit::editingFinished, [this] { ApplyPanel(); });
    }
    Connect(txBaliseZ, &QLineEdit::textEdited, [this] { zTouched = true; });
    Connect(txBaliseZ, &QLineEdit::editingFinished, [this] { ApplyPanel(); });
    Connect(chkBaliseInter, &QCheckBox::clicked, [this] { UnknownClicked(); });
    for (QPushButton* pick : {btAddBalise, btBaliseClic})
        Connect(pick, &QPushButton::clicked, [this, pick] {
            if (host.armPick) host.armPick(pick);
        });
    Connect(cbSymbols, &QComboBox::activated, [this] { SymbolChosen(); });
    btBaliseAnnotation = new QPushButton(QStringLiteral("Annotation / image"), group);
    NameComponent(btBaliseAnnotation, "btBaliseAnnotation", -1);
    form->addRow(btBaliseAnnotation);
    Connect(btBaliseAnnotation, &QPushButton::clicked, [this] {
        if (openAnnotation) openAnnotation();
    });
}

int TBalisePage::ItemSet(const QTreeWidgetItem* item) const {
    if (!item) return -1;
    const int set = item->data(0, kSetRole).toInt();
    return set >= 0 && set < static_cast<int>(Doc().BaliseSets.size()) ? set : -1;
}

int TBalisePage::ItemBalise(const QTreeWidgetItem* item) const {
    const int set = ItemSet(item);
    if (set < 0) return -1;
    const int balise = item->data(0, kBaliseRole).toInt();
    return balise >= 0 && balise < static_cast<int>(Doc().BaliseSets[set].Points.size()) ? balise : -1;
}

std::vector<std::string> TBalisePage::FormatNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < cbBaliseFormat->count(); ++i)
        names.push_back(cbBaliseFormat->itemText(i).toStdString());
    return names;
}

void TBalisePage::RefreshBaliseTree() {
    const qorUtil::TBoolSaver guard(updating, true);
    TRoute& doc = Doc();
    BuildCoordinateFormats(doc.Scaler, formats);
    cbBaliseFormat->clear();
    for (const auto& f : formats)
        cbBaliseFormat->addItem(Q(f->GetGridDescription()));
    cbBaliseFormat->setCurrentIndex(0);
    cbBaliseFormat->setEnabled(formats.size() > 1);
    panBaliseFormat->setVisible(cbBaliseFormat->isEnabled() || doc.Scaler.IsCalibrated());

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
        QList<QTreeWidgetItem*> children;
        children.reserve(static_cast<qsizetype>(set.Points.size()));
        for (int b = 0; b < static_cast<int>(set.Points.size()); ++b) {
            auto* item = new QTreeWidgetItem(QStringList(Q(set.Points[b].Name)));
            SetIndices(item, s, b);
            item->setIcon(0, TreeIcon(doc.Scaler.IsMapAvailable(set.Points[b].Pos) ? tiOnMap : tiOffMap));
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (set.FileName.empty()) flags |= Qt::ItemIsEditable; // renaming only in the document's set
            item->setFlags(flags);
            if (set.Points[b].Selected) lastSelected = item;
            children.push_back(item);
        }
        top->addChildren(children);
        tops.push_back(top);
    }
    tvBalises->addTopLevelItems(tops);
    // The selected balise is the reference of one of the orders: current before sorting.
    if (lastSelected) tvBalises->setCurrentItem(lastSelected, 0, QItemSelectionModel::NoUpdate);
    if (cbBaliseSort->currentIndex() > 0)
        SortTree();
    else
        ShowSelection();
    if (lastSelected) tvBalises->setCurrentItem(lastSelected, 0, QItemSelectionModel::NoUpdate);
    RefreshBalisePanel();
    UpdateToolBar(tvBalises->currentItem());
    if (treeRebuilt) treeRebuilt();
}

void TBalisePage::SortTree() {
    const qorUtil::TBoolSaver guard(updating, true);
    TRoute& doc = Doc();
    const int mode = cbBaliseSort->currentIndex();
    TPos reference;
    bool hasReference = false;
    if (mode == bsCurrentPoint && doc.Current != doc.Points.end()) {
        reference = doc.Current->Pos;
        hasReference = true;
    } else if (mode == bsGpsPosition && gpsPosition && gpsPosition()) {
        reference = *gpsPosition();
        hasReference = true;
    } else if (mode == bsSelectedBalise) {
        const int s = ItemSet(tvBalises->currentItem()), b = ItemBalise(tvBalises->currentItem());
        if (b >= 0) {
            reference = doc.BaliseSets[s].Points[b].Pos;
            hasReference = true;
        }
    }
    for (int t = 0; t < tvBalises->topLevelItemCount(); ++t) {
        QTreeWidgetItem* top = tvBalises->topLevelItem(t);
        const int s = ItemSet(top);
        if (s < 0 || top->childCount() < 2) continue;
        const std::vector<TWayPoint>& points = doc.BaliseSets[s].Points;
        std::vector<bool> onMap;
        if (mode == bsInMap)
            for (const TWayPoint& p : points)
                onMap.push_back(doc.Scaler.IsMapAvailable(p.Pos));
        TBaliseSortContext context;
        context.scaler = &doc.Scaler;
        context.reference = hasReference ? &reference : nullptr;
        context.onMap = &onMap;
        const std::vector<int> order = SortedBaliseOrder(points, mode, context);
        QList<QTreeWidgetItem*> children = top->takeChildren();
        std::vector<QTreeWidgetItem*> byIndex(points.size(), nullptr);
        for (QTreeWidgetItem* c : children) {
            const int b = c->data(0, kBaliseRole).toInt();
            if (b >= 0 && b < static_cast<int>(byIndex.size())) byIndex[b] = c;
        }
        QList<QTreeWidgetItem*> sorted;
        sorted.reserve(children.size());
        for (int b : order)
            if (byIndex[b]) sorted.push_back(byIndex[b]);
        top->addChildren(sorted);
    }
    ShowSelection();
}

// The tree shows the balises' own selection flags: one selection built by rows,
// since selecting item by item looks each one up among its siblings.
void TBalisePage::ShowSelection() {
    const qorUtil::TBoolSaver guard(updating, true);
    QAbstractItemModel* model = tvBalises->model();
    QItemSelection selection;
    for (int t = 0; t < tvBalises->topLevelItemCount(); ++t) {
        const QTreeWidgetItem* top = tvBalises->topLevelItem(t);
        const QModelIndex parent = model->index(t, 0);
        for (int i = 0; i < top->childCount(); ++i) {
            const int s = ItemSet(top->child(i)), b = ItemBalise(top->child(i));
            if (b < 0 || !Doc().BaliseSets[s].Points[b].Selected) continue;
            const QModelIndex index = model->index(i, 0, parent);
            selection.select(index, index);
        }
    }
    tvBalises->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TBalisePage::CurrentPointChanged() {
    if (cbBaliseSort->currentIndex() == bsCurrentPoint) SortTree();
}

void TBalisePage::LivePositionMoved() {
    if (cbBaliseSort->currentIndex() == bsGpsPosition) SortTree();
}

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
    const auto collect = [&] {
        items.clear();
        points.clear();
        given = -1;
        for (int t = 0; t < tvBalises->topLevelItemCount(); ++t) {
            QTreeWidgetItem* top = tvBalises->topLevelItem(t);
            for (int i = 0; i < top->childCount(); ++i) {
                const int s = ItemSet(top->child(i)), b = ItemBalise(top->child(i));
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
        if (after[i] == before[i]) continue;
        changed = true;
        points[i]->Selected = after[i];
        if (after[i] && items[i]->parent()) items[i]->parent()->setExpanded(true);
    }
    // The tree may have changed its own selection on the click: it shows the flags again.
    ShowSelection();
    QTreeWidgetItem* item = given >= 0 ? items[given] : nullptr;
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
    if (!host.change)
        select();
    else if (!host.change(ccBalise, select))
        ShowSelection();
    TScaler& scaler = Doc().Scaler;
    if (balise.Selected && host.centerOn && (scaler.PluginInUse() || scaler.IsMapAvailable(balise.Pos)))
        host.centerOn(static_cast<int>(balise.Screen.x / scaler.zoom),
                      static_cast<int>(balise.Screen.y / scaler.zoom));
}

void TBalisePage::UpdateToolBar(QTreeWidgetItem* item) {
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

void TBalisePage::ItemRenamed(QTreeWidgetItem* item) {
    if (updating) return;
    const int s = ItemSet(item), b = ItemBalise(item);
    if (b < 0) return;
    TWayPoint& balise = Doc().BaliseSets[s].Points[b];
    const std::string text = item->text(0).toStdString();
    if (text == balise.Name) return;
    if (!Doc().BaliseSets[s].FileName.empty()) {
        const qorUtil::TBoolSaver guard(updating, true);
        item->setText(0, Q(balise.Name)); // balises of a file are not renamed
        return;
    }
    Push(strid::UndoBaliseName);
    Doc().BaliseSets[s].Points[b].Name = text;
    if (Doc().BaliseSets[s].NamesVisible && host.invalidateDocument) host.invalidateDocument();
    KeepSorted();
    RefreshBalisePanel();
}

void TBalisePage::KeepSorted() {
    if (cbBaliseSort->currentIndex() <= bsNone) return;
    QTreeWidgetItem* current = tvBalises->currentItem();
    SortTree();
    if (current) tvBalises->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
}

void TBalisePage::Push(int label) {
    host.undo().Push(Doc(), LoadStr(label));
}

void TBalisePage::IncludeCommand() {
    platform::FileDialogRequest request;
    request.title = window()->windowTitle().toStdString();
    request.filter = LoadStr(strid::BaliseFileFilter);
    request.defaultExt = "vmr";
    request.mustExist = true;
    request.initialFolder =
        Doc().FileName.empty() ? GetOptions().WorkDir : qorUtil::FolderPart(Doc().FileName);
    const std::vector<std::string> files = platform::Ui().ChooseFile(request);
    if (!files.empty()) IncludeFile(files.front());
}

void TBalisePage::IncludeFile(const std::string& fileName) {
    platform::Ui().SetBusyCursor(true);
    Push(strid::UndoBaliseFileIncluded);
    Doc().AddBaliseSet(fileName);
    platform::Ui().SetBusyCursor(false);
    if (host.invalidateDocument) host.invalidateDocument();
    RefreshBaliseTree();
}

void TBalisePage::ReloadSelectedSet() {
    const int s = ItemSet(tvBalises->currentItem());
    if (s < 0) return;
    if (!Doc().BaliseSets[s].FileName.empty()) {
        const std::string fileName = Doc().BaliseSets[s].FileName;
        Doc().AddBaliseSet(fileName);
        if (host.invalidateDocument) host.invalidateDocument();
    }
    RefreshBaliseTree();
    if (QTreeWidgetItem* top = tvBalises->topLevelItem(s)) tvBalises->setCurrentItem(top);
}

void TBalisePage::RemoveSelectedSet() {
    const int s = ItemSet(tvBalises->currentItem());
    if (s < 0 || Doc().BaliseSets[s].FileName.empty()) return;
    Push(strid::UndoBaliseFileRemoved);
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

void TBalisePage::ToggleSetFlag(bool TBaliseSet::*flag, int undoLabel) {
    const int s = ItemSet(tvBalises->currentItem());
    if (s < 0) return;
    Push(undoLabel);
    Doc().BaliseSets[s].*flag = !(Doc().BaliseSets[s].*flag);
    if (host.invalidateDocument) host.invalidateDocument();
}

STRING_FALSE_ALARMS_OFF
void TBalisePage::RefreshBalisePanel() {
    const qorUtil::TBoolSaver guard(updating, true);
    std::vector<TSelectedBalise> selection;
    for (const auto& [s, b] : SelectedBalises())
        selection.push_back({&Doc().BaliseSets[s].Points[b], !Doc().BaliseSets[s].FileName.empty()});
    const TBaliseSummary summary = SummarizeBalises(selection);
    const bool editable = summary.Editable();
    if (summary.count == 0)
        grpBalise->setTitle(Q(LoadStr(strid::NoSelectedBeacon)));
    else if (summary.count == 1)
        grpBalise->setTitle(Q(LoadStr(strid::BeaconPrefix) + selection.front().balise->Name));
    else
        grpBalise->setTitle(Q(qorUtil::FormatC(LoadStr(strid::SelectedBeacons).c_str(), summary.count)));
    btDelBalise->setEnabled(editable);
    // Balises of files too have notes to read.
    btBaliseAnnotation->setEnabled(summary.count > 0 && openAnnotation);
    btBaliseClic->setEnabled(editable && host.armPick);
    btAddBalise->setEnabled(static_cast<bool>(host.armPick));
    cbSymbols->setEnabled(editable);
    cbSymbols->setCurrentIndex(summary.sameSymbol ? cbSymbols->findData(summary.symbol) : -1);
    const int f = cbBaliseFormat->currentIndex();
    QLabel* lbX = findChild<QLabel*>(QStringLiteral("lbBaliseX"));
    QLabel* lbY = findChild<QLabel*>(QStringLiteral("lbBaliseY"));
    if (f >= 0 && f < static_cast<int>(formats.size())) {
        TGridPos names;
        names.gridType = formats[f]->GridType();
        lbX->setText(Q("&" + names.GetXName() + ":"));
        lbY->setText(Q(names.GetYName() + ":"));
    }
    if (summary.count > 0 && summary.samePos && f >= 0 && f < static_cast<int>(formats.size())) {
        std::string x, y;
        FormatPosition(Doc().Scaler, *formats[f], summary.pos, x, y);
        txBaliseX->setText(Q(x));
        txBaliseY->setText(Q(y));
    } else {
        // setText, never clear(): Ctrl+Z would bring back the coordinates of the balise shown before.
        txBaliseX->setText(QString());
        txBaliseY->setText(QString());
    }
    txBaliseX->setEnabled(editable);
    txBaliseY->setEnabled(editable);
    chkBaliseInter->setTristate(!summary.sameInterp);
    chkBaliseInter->setCheckState(!summary.sameInterp ? Qt::PartiallyChecked
                                  : summary.interp    ? Qt::Checked
                                                      : Qt::Unchecked);
    chkBaliseInter->setEnabled(editable);
    txBaliseZ->setText(summary.count > 0 && summary.sameAltitude ? Q(summary.altitude.Text()) : QString());
    txBaliseZ->setEnabled(editable && chkBaliseInter->checkState() == Qt::Unchecked);
    xyTouched = zTouched = symbolTouched = interpTouched = false;
    refused_ = nullptr;
}
STRING_FALSE_ALARMS_ON

bool TBalisePage::CommitEdits() {
    if (!updating && (xyTouched || zTouched)) ApplyPanel();
    return !refused_;
}

void TBalisePage::SymbolChosen() {
    symbolTouched = true;
    ApplyPanel();
}

void TBalisePage::UnknownClicked() {
    if (updating) return;
    chkBaliseInter->setTristate(false);
    interpTouched = true;
    ApplyPanel();
}

void TBalisePage::ApplyPanel() {
    if (updating) return;
    TBaliseEdit edit;
    if (symbolTouched && cbSymbols->currentIndex() >= 0) edit.symbol = cbSymbols->currentData().toInt();
    const int f = cbBaliseFormat->currentIndex();
    const std::string x = txBaliseX->text().toStdString();
    const std::string y = txBaliseY->text().toStdString();
    const std::string z = txBaliseZ->text().toStdString();
    const bool position =
        xyTouched && !x.empty() && !y.empty() && f >= 0 && f < static_cast<int>(formats.size());
    const bool altitudeTyped = zTouched && !z.empty();
    // A position or altitude that does not read is refused with the program's message,
    // not read up to its first wrong character ("441O00" would move the balise 440 km).
    // Degrees carry their signs and letters; metres are plain numbers.
    const auto reads = position && formats[f]->GridType() == GridLatLon ? ReadsAsAngle : ReadsWholly;
    TAltitude altitude;
    refused_ = position && !reads(x)                         ? txBaliseX
               : position && !reads(y)                       ? txBaliseY
               : altitudeTyped && !ReadAltitude(z, altitude) ? txBaliseZ
                                                             : nullptr;
    ReportInputRead(host, refused_ == nullptr);
    if (refused_) return;
    if (position) {
        TPos pos;
        ParsePosition(Doc().Scaler, *formats[f], x, y, pos);
        edit.pos = pos;
    }
    if (interpTouched && chkBaliseInter->checkState() != Qt::PartiallyChecked)
        edit.interp = chkBaliseInter->checkState() == Qt::Checked;
    if (altitudeTyped) edit.altitude = altitude;
    ApplyEdit(edit);
}

void TBalisePage::ApplyEdit(const TBaliseEdit& edit) {
    const auto selected = SelectedBalises();
    for (const auto& [s, b] : selected)
        if (!Doc().BaliseSets[s].FileName.empty()) return;
    // Work on copies; the document changes only when one of them did.
    std::vector<TWayPoint> copies;
    bool changed = false;
    for (const auto& [s, b] : selected) {
        copies.push_back(Doc().BaliseSets[s].Points[b]);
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
    RefreshBalisePanel();
}

void TBalisePage::AddBalise(const TPos& pos, const TAltitude& altitude, bool unknownAltitude) {
    TRoute& doc = Doc();
    const int s = BaliseTargetSet(doc, ItemSet(tvBalises->currentItem()));
    if (s < 0) return; // balises of files are never written to
    Push(strid::UndoBaliseCreation);
    TWayPoint balise(pos, altitude, unknownAltitude, false, NextBaliseName(doc), "", "", doc.Scaler);
    if (cbSymbols->currentIndex() > 0) balise.Symbol = cbSymbols->currentData().toInt();
    TWayPoint* added = doc.BaliseSets[s].AddPoint(balise, doc.Scaler);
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
        const qorUtil::TBoolSaver guard(updating, true);
        txBaliseX->setText(Q(x));
        txBaliseY->setText(Q(y));
    }
    TBaliseEdit edit;
    edit.pos = pos; // the clicked position itself, not its text
    ApplyEdit(edit);
}

void TBalisePage::FillSymbols(std::int8_t symbolSet) {
    FillSymbolCombo(*cbSymbols, symbolSet);
    RefreshBalisePanel();
}
