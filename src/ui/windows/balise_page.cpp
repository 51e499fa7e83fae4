/*
 * Builds the page for balise sets: a toolbar on top, a tree in the middle and an edit panel below.
 * BuildLayout makes the toolbar and the tree, then has BuildPanel fill the group box; both wire
 * each control to a method of the page. Typing only sets a flag, and ApplyPanel runs when the
 * editing of a field ends. Requests that the page does not handle itself go out through
 * host.armPick and openAnnotation.
 */
#include "ui/windows/balise_page.h"

#include "calibration/scaler.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/windows/dialog_base.h"
#include "platform/qt_text.h"
#include "route/route.h"
#include "ui/icon_font.h"
#include "ui/windows/symbol_combo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The host's functions are looked up at the time of a click, so armPick may be left empty.
TBalisePage::TBalisePage(QWidget* parent, TPageHost h) : TGuardedEvents(parent), host(std::move(h)) {
    NameComponent(this, "panBalises", -1);
    BuildLayout();
}

void TBalisePage::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* tbBalises = new QToolBar(this);
    NameComponent(tbBalises, "tbBalises", -1);
    // Each row holds the address of a button member, so the loop below fills in the members
    // themselves. A new button needs a row here and its own Connect after the loop.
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
    // These connections must follow the loop, which creates the buttons.
    Connect(tbtIncludeBaliseFile, &QToolButton::clicked, [this] { IncludeCommand(); });
    Connect(tbtRefreshBaliseFile, &QToolButton::clicked, [this] { ReloadSelectedSet(); });
    Connect(tbtRemoveBaliseFile, &QToolButton::clicked, [this] { RemoveSelectedSet(); });
    Connect(tbtBaliseSetVisible, &QToolButton::clicked, [this] { ToggleVisible(); });
    Connect(tbtBaliseSetShowNames, &QToolButton::clicked, [this] { ToggleNames(); });
    cbBaliseSort = new QComboBox(tbBalises);
    NameComponent(cbBaliseSort, "cbBaliseSort", -1);
    // Relies on the sort ids being consecutive: a row's index is its id minus BaliseSortNone.
    for (int id = strid::BaliseSortNone; id <= strid::BaliseSortSelectedBalise; ++id)
        cbBaliseSort->addItem(Q(LoadStr(id)));
    tbBalises->addWidget(cbBaliseSort);
    // activated fires only when the user chooses an entry, so setting the index from code does not
    // sort the tree. The hint is rebuilt to end with the chosen order.
    Connect(cbBaliseSort, &QComboBox::activated, [this] {
        cbBaliseSort->setToolTip(Q(LoadStr(strid::BaliseSortHint)) + cbBaliseSort->currentText());
        SortTree();
    });
    layout->addWidget(tbBalises);

    tvBalises = new QTreeWidget(this);
    NameComponent(tvBalises, "tvBalises", -1);
    tvBalises->setHeaderHidden(true);
    tvBalises->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only the platform's edit key starts a rename; a double click does not.
    tvBalises->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // Lets the view measure one row for all, which holds only while the rows are equally high.
    tvBalises->setUniformRowHeights(true);
    Connect(tvBalises, &QTreeWidget::itemSelectionChanged, [this] { TreeSelectionChanged(); });
    // itemChanged reports changes made by code as well as finished edits, so filling or updating
    // items also reaches ItemRenamed unless signals are blocked.
    Connect(tvBalises, &QTreeWidget::itemChanged, [this](QTreeWidgetItem* item, int) { ItemRenamed(item); });
    // The stretch of 1 gives the tree the spare height, while the toolbar and panel keep theirs.
    layout->addWidget(tvBalises, 1);

    grpBalise = new QGroupBox(this);
    NameComponent(grpBalise, "grpBalise", -1);
    BuildPanel(grpBalise);
    layout->addWidget(grpBalise);
}

// Adds the form's rows from top to bottom. Qt's default tab order follows the order of creation,
// so moving a block here also changes how the keyboard walks the panel.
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
    // Delete acts directly, whereas Create is wired further down, together with the Click button,
    // as a pick.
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
    // The edit is taken as a reference to the pointer, so the call sets the page's member. The
    // buddy link makes the "&x:" label's shortcut move the focus to its field.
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
    // The symbol set is read from the options at the time the panel is built.
    FillSymbolCombo(*cbSymbols, static_cast<std::int8_t>(GetOptions().SymbolSet));
    form->addRow(QStringLiteral("Symb. :"), cbSymbols);
    // textEdited fires for typing but not for setText, so loading values into the fields leaves
    // the flag alone. editingFinished can come without a change, on Enter or loss of focus, and
    // the flag records whether there was one.
    for (QLineEdit* xy : {txBaliseX, txBaliseY}) {
        Connect(xy, &QLineEdit::textEdited, [this] { xyTouched = true; });
        Connect(xy, &QLineEdit::editingFinished, [this] { ApplyPanel(); });
    }
    // The altitude has a flag of its own, so typing a height does not mark x and y as touched.
    Connect(txBaliseZ, &QLineEdit::textEdited, [this] { zTouched = true; });
    Connect(txBaliseZ, &QLineEdit::editingFinished, [this] { ApplyPanel(); });
    // clicked, unlike toggled, stays silent when code sets the box.
    Connect(chkBaliseInter, &QCheckBox::clicked, [this] { UnknownClicked(); });
    // Both buttons share one handler, and the host learns from the pointer which one asked. It is
    // captured by value because the loop variable is gone by the time of the click.
    for (QPushButton* pick : {btAddBalise, btBaliseClic})
        Connect(pick, &QPushButton::clicked, [this, pick] {
            if (host.armPick) host.armPick(pick);
        });
    // Choosing the entry that is already current fires this too.
    Connect(cbSymbols, &QComboBox::activated, [this] { SymbolChosen(); });
    btBaliseAnnotation = new QPushButton(QStringLiteral("Annotation / image"), group);
    NameComponent(btBaliseAnnotation, "btBaliseAnnotation", -1);
    form->addRow(btBaliseAnnotation);
    Connect(btBaliseAnnotation, &QPushButton::clicked, [this] {
        // Tested at the click, so the function may be set after the page is built; until then the
        // button does nothing.
        if (openAnnotation) openAnnotation();
    });
}
