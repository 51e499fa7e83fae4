/*
 * Builds the settings page and keeps its controls and the shared TOptions in step. TransferOptions
 * carries the values both ways: options to controls at construction and after a reset, controls to
 * options after an edit. An edit reaches OnChangeOption, which takes the backup, stores the whole
 * page and then refreshes what depends on the control that changed. While a transfer runs,
 * updating_ keeps the controls' own signals from counting as edits. Effects outside the page go
 * through main_ and through Hooks, which are tested before each call because they are set after
 * construction.
 */
#include "ui/windows/options_page.h"

#include "geodesy/grid_domain.h"

#include "ui/windows/edit_signals.h"

#include "calibration/map_position.h"
#include "foundation/altitude.h"
#include "foundation/distance.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/typed_number.h"
#include "foundation/util_dialogs.h"
#include "foundation/util_guards.h"
#include "foundation/util_text.h"
#include "foundation/windows/dialog_base.h"
#include "foundation/windows/field_caption.h"
#include "foundation/windows/setting_field.h"
#include "geodesy/angle_text.h"
#include "geodesy/datums.h"
#include "platform/ui_provider.h"
#include "route/gps_symbols.h"
#include "route/range_palette.h"
#include "route/undo.h"
#include "ui/option_items.h"
#include "ui/windows/colour_panel.h"
#include "ui/windows/main_window.h"
#include "ui/windows/point_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <optional>
#include <string>

namespace {

// Returns the widget it names, so that making, naming and storing a control fit in one expression.
// A tag of -1 is passed where the control has no string id.
template <class W> W* Tagged(W* widget, const char* name, int tag = -1) {
    NameComponent(widget, name, tag);
    return widget;
}

// Appends without clearing, so callers test that the list is empty first; a second fill would
// double the entries.
void FillCombo(QComboBox* combo, const std::vector<std::string>& items) {
    for (const std::string& item : items)
        combo->addItem(QString::fromStdString(item));
}

// The zone as the field shows it; empty with the reason when it is none.
std::optional<std::int16_t> ReadZone(const QLineEdit& field, std::string& refusal) {
    const std::optional<double> zone =
        ReadTypedNumber(field.text().toStdString(), FieldCaption(&field), kUtmZones, refusal);
    if (!zone) return std::nullopt;
    return static_cast<std::int16_t>(*zone);
}

// Gives a key for comparing folders, not a path to store: "C:/Maps" and "c:/maps/" both become
// "c:/maps/". The empty test comes first because back() on an empty string is undefined. Lowering
// goes through QString so that accented letters are lowered too.
std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return QString::fromStdString(folder).toLower().toStdString();
}

} // namespace

// Build has to come first, since the transfer writes into the controls it makes. That first
// transfer also fills the symbol list and so calls the main window's point panel, which must exist
// by then; Hooks are still empty and are passed over.
TOptionsPage::TOptionsPage(TfrmMain& main, QWidget* parent) : QWidget(parent), main_(main) {
    Build();
    TransferOptions(true);
}

// Makes the controls group by group, then connects them. The lists stay empty here, except for
// their names and places: TransferOptions fills each one when it first finds it empty.
void TOptionsPage::Build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scrollOptions = Tagged(new QScrollArea(this), "scrollOptions");
    scrollOptions->setWidgetResizable(true);
    scrollOptions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scrollOptions);
    auto* layout = new QVBoxLayout(content);
    scrollOptions->setWidget(content);
    outer->addWidget(scrollOptions);

    auto* panSaveOptions = Tagged(new QWidget(content), "panSaveOptions");
    auto* saveLayout = new QHBoxLayout(panSaveOptions);
    saveLayout->setContentsMargins(0, 0, 0, 0);
    btDefaultOptions = Tagged(new QPushButton(panSaveOptions), "btDefaultOptions", strid::ButtonSetDefaults);
    btRestoreOptions = Tagged(new QPushButton(panSaveOptions), "btRestoreOptions", strid::ButtonUndo);
    btRestoreOptions->setEnabled(false);
    saveLayout->addWidget(btDefaultOptions);
    saveLayout->addWidget(btRestoreOptions);
    layout->addWidget(panSaveOptions);

    auto* grpRouteOptions = Tagged(new QGroupBox(content), "grpRouteOptions", strid::GroupAppearance);
    auto* route = new QGridLayout(grpRouteOptions);
    int row = 0;
    // Puts a label in column 0 of the current row without moving on; the last control of the row
    // does that with row++. The counter is captured by reference and set back to 0 for each group.
    // The label is made without a parent and gets one when the grid takes it.
    const auto label = [&](QGridLayout* grid, const char* name, int tag, const char* text) {
        auto* l = Tagged(new QLabel(QString::fromUtf8(text)), name, tag);
        grid->addWidget(l, row, 0);
        return l;
    };
    label(route, "Label20", strid::LabelFont, "Police :");
    cbFont = Tagged(new QComboBox(grpRouteOptions), "cbFont");
    route->addWidget(cbFont, row++, 1, 1, 2);
    label(route, "Label21", strid::LabelColours, "&Couleurs");
    cbColors = Tagged(new QComboBox(grpRouteOptions), "cbColors");
    panColors = Tagged(new TColourPanel(grpRouteOptions), "panColors");
    route->addWidget(cbColors, row, 1);
    route->addWidget(panColors, row++, 2);
    label(route, "Label22", strid::LabelSizes, "&Tailles");
    cbSizes = Tagged(new QComboBox(grpRouteOptions), "cbSizes");
    udSize = Tagged(new QSpinBox(grpRouteOptions), "udSize");
    udSize->setRange(kMinOptionSize, kMaxOptionSize);
    udSize->setKeyboardTracking(false); // a typed size counts when the field is left
    NameComponent(udSize->findChild<QLineEdit*>(), "txSize", -1);
    route->addWidget(cbSizes, row, 1);
    route->addWidget(udSize, row++, 2);
    label(route, "Label23", strid::LabelCurvePalette, "Palette courbe :");
    cbCurvePalette = Tagged(new QComboBox(grpRouteOptions), "cbCurvePalette");
    route->addWidget(cbCurvePalette, row++, 1, 1, 2);
    label(route, "Label24", strid::LabelRoutePalette, "Palette parcours :");
    cbRoutePalette = Tagged(new QComboBox(grpRouteOptions), "cbRoutePalette");
    route->addWidget(cbRoutePalette, row++, 1, 1, 2);
    label(route, "Label25", strid::LabelSymbols, "Symboles :");
    cbSymbolSet = Tagged(new QComboBox(grpRouteOptions), "cbSymbolSet");
    route->addWidget(cbSymbolSet, row++, 1, 1, 2);
    chkTransparent = Tagged(new QCheckBox(grpRouteOptions), "chkTransparent", strid::CheckUseTransparency);
    chkRepere = Tagged(new QCheckBox(grpRouteOptions), "chkRepere", strid::CheckShowReferential);
    chkCreationLine = Tagged(new QCheckBox(grpRouteOptions), "chkCreationLine", strid::CheckShowCreationLine);
    // Each box takes a row of its own across all three columns. Six rows are used above, 0 to 5,
    // so the boxes land on rows 6 to 8 and the button below on row 9.
    for (QCheckBox* box : {chkTransparent, chkRepere, chkCreationLine})
        route->addWidget(box, row++, 0, 1, 3);
    auto* btPalettes = Tagged(new QPushButton(QStringLiteral("Palettes..."), grpRouteOptions), "btPalettes");
    route->addWidget(btPalettes, row++, 0, 1, 3);
    layout->addWidget(grpRouteOptions);

    auto* grpDefaultSystem = Tagged(new QGroupBox(content), "grpDefaultSystem", strid::GroupDefaultGpsSystem);
    auto* system = new QGridLayout(grpDefaultSystem);
    row = 0;
    label(system, "Label26", strid::LabelUtmZone, "Zone UTM :");
    txDefaultZone = Tagged(new QLineEdit(grpDefaultSystem), "txDefaultZone");
    chkDefaultSouth = Tagged(new QCheckBox(grpDefaultSystem), "chkDefaultSouth", strid::CheckSouthern);
    system->addWidget(txDefaultZone, row, 1);
    system->addWidget(chkDefaultSouth, row++, 2);
    label(system, "Label27", -1, "Datum :");
    cbDefaultDatum = Tagged(new QComboBox(grpDefaultSystem), "cbDefaultDatum");
    system->addWidget(cbDefaultDatum, row++, 1, 1, 2);
    layout->addWidget(grpDefaultSystem);

    auto* grpUnits = Tagged(new QGroupBox(content), "grpUnits", strid::GroupUnits);
    auto* units = new QGridLayout(grpUnits);
    row = 0;
    label(units, "Label28", -1, "Altitude :");
    cbFeet = Tagged(new QComboBox(grpUnits), "cbFeet");
    units->addWidget(cbFeet, row++, 1);
    label(units, "Label29", -1, "Position :");
    cbPosition = Tagged(new QComboBox(grpUnits), "cbPosition");
    units->addWidget(cbPosition, row++, 1);
    label(units, "Label30", -1, "Distance :");
    cbDistance = Tagged(new QComboBox(grpUnits), "cbDistance");
    units->addWidget(cbDistance, row++, 1);
    label(units, "Label31", strid::LabelDegrees, "Degrés :");
    cbDegreeUnit = Tagged(new QComboBox(grpUnits), "cbDegreeUnit");
    units->addWidget(cbDegreeUnit, row++, 1);
    layout->addWidget(grpUnits);

    auto* grpWorkDir = Tagged(new QGroupBox(content), "grpWorkDir", strid::GroupWorkingDirectory);
    auto* work = new QHBoxLayout(grpWorkDir);
    txWorkDir = Tagged(new QLineEdit(grpWorkDir), "txWorkDir");
    auto* btWorkDir = Tagged(new QPushButton(QStringLiteral("..."), grpWorkDir), "btWorkDir");
    btWorkDir->setFixedWidth(25);
    work->addWidget(txWorkDir, 1);
    work->addWidget(btWorkDir);
    layout->addWidget(grpWorkDir);
    layout->addStretch();
    // The page is narrow: lists take the width they are given, and labels lead to their controls.
    for (QComboBox* combo : content->findChildren<QComboBox*>()) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(3);
    }
    // Except the two that say which colour or size the control beside them edits:
    // their entries are short and read whole, and the pages open wide enough for them.
    for (QComboBox* combo : {cbColors, cbSizes})
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A label's "&" key only works with a buddy to pass the focus to. The labels are looked up by
    // name because the pointers returned by label() were not kept.
    findChild<QLabel*>(QStringLiteral("Label21"))->setBuddy(cbColors);
    findChild<QLabel*>(QStringLiteral("Label22"))->setBuddy(cbSizes);

    // Wraps a slot's work in platform::Barrier. The work is copied into the closure, which
    // outlives this method, and the closure takes no arguments, so the index, value or checked
    // state sent by a signal is dropped and read from the control later.
    const auto guarded = [](auto work) { return [work] { platform::Barrier([&] { work(); }); }; };
    connect(btDefaultOptions, &QPushButton::clicked, this, guarded([this] { SetDefaults(false); }));
    connect(btRestoreOptions, &QPushButton::clicked, this, guarded([this] { SetDefaults(true); }));
    // These two lists choose which colour or size is being edited and are no setting themselves,
    // so they reload the page instead of storing it.
    connect(cbColors, &QComboBox::activated, this, guarded([this] { cbColorsClick(); }));
    connect(cbSizes, &QComboBox::activated, this, guarded([this] { cbColorsClick(); }));
    panColors->Changed = [this] { OnChangeOption(panColors); };
    // Unlike activated and clicked below, valueChanged also fires when the code sets the value;
    // the updating_ test in OnChangeOption is what stops a transfer from being taken for an edit.
    connect(udSize, &QSpinBox::valueChanged, this, guarded([this] { OnChangeOption(udSize); }));
    // The activated signal comes from a choice by the user and not from setCurrentIndex. The combo
    // is captured by value, as the loop variable is gone when the slot runs, and serves as the
    // sender that OnChangeOption compares.
    for (QComboBox* combo : {cbFont, cbCurvePalette, cbRoutePalette, cbSymbolSet, cbDefaultDatum, cbFeet,
                             cbPosition, cbDistance, cbDegreeUnit})
        connect(combo, &QComboBox::activated, this, guarded([this, combo] { OnChangeOption(combo); }));
    for (QCheckBox* box : {chkTransparent, chkRepere, chkCreationLine, chkDefaultSouth})
        connect(box, &QCheckBox::clicked, this, guarded([this, box] { OnChangeOption(box); }));
    // The editingFinished signal also comes when a field is left untouched, hence the isModified
    // tests in both handlers.
    connect(txDefaultZone, &QLineEdit::editingFinished, this, guarded([this] { ZoneLeft(); }));
    connect(txWorkDir, &QLineEdit::editingFinished, this, guarded([this] { WorkDirLeft(); }));
    connect(btWorkDir, &QPushButton::clicked, this, guarded([this] { btWorkDirClick(); }));
    connect(btPalettes, &QPushButton::clicked, this, guarded([this] {
                if (Hooks.openPalettes) Hooks.openPalettes();
            }));
}

// The captions that name four colour items follow the main window's components when they exist.
void TOptionsPage::FillColourAndSizeLists() {
    // The entries must keep the order of ColourOptionItems, because TransferOptions uses the
    // position in this list as an index into that table. The size list below depends on
    // SizeOptionItems in the same way.
    if (cbColors->count() == 0) {
        for (const TColourOptionItem& item : ColourOptionItems()) {
            std::string text = OptionItemTableText(item.text);
            // An item without a component name keeps its table text, and so does one whose
            // component is not found or has no title, or an empty one.
            if (*item.text.component)
                if (const QObject* c = main_.findChild<QObject*>(QLatin1String(item.text.component))) {
                    const QVariant title = c->property("title");
                    if (title.isValid() && !title.toString().isEmpty())
                        text = qorUtil::PlainCaption(title.toString().toStdString());
                }
            cbColors->addItem(QString::fromStdString(text));
        }
        cbColors->setCurrentIndex(0);
    }
    if (cbSizes->count() == 0) {
        for (const TSizeOptionItem& item : SizeOptionItems())
            cbSizes->addItem(QString::fromStdString(OptionItemTableText(item.text)));
        cbSizes->setCurrentIndex(0);
    }
    if (cbCurvePalette->count() == 0) {
        std::vector<std::string> modes;
        FillPaletteModeList(modes);
        FillCombo(cbCurvePalette, modes);
    }
    // Copied from the curve list, which therefore has to be filled first. Both options are stored
    // as positions in the same list of modes.
    if (cbRoutePalette->count() == 0)
        for (int i = 0; i < cbCurvePalette->count(); ++i)
            cbRoutePalette->addItem(cbCurvePalette->itemText(i));
}

// Storing writes the whole page, not just the control that changed, so the controls must already
// show the current options; for colours and sizes only the chosen item is written.
void TOptionsPage::TransferOptions(bool toControls) {
    const qorUtil::TBoolSaver guard(updating_, true);
    TOptions& o = GetOptions();
    btRestoreOptions->setEnabled(o.HasBackup());
    FillColourAndSizeLists();
    const auto colours = ColourOptionItems();
    const auto sizes = SizeOptionItems();
    // With nothing chosen currentIndex is -1, which becomes 0, the first item, instead of an index
    // before the table.
    const int colourIndex = std::max(0, cbColors->currentIndex());
    const int sizeIndex = std::max(0, cbSizes->currentIndex());
    if (toControls) {
        // Each table item holds a pointer to a member of TOptions, so a single colour panel and a
        // single size box serve all the items.
        panColors->SetColour(o.*colours[colourIndex].field);
        // Clamped here and again when stored, so a size outside the range shows as the nearest
        // limit and is written back as that limit by the next edit.
        udSize->setValue(ClampOptionSize(o.*sizes[sizeIndex].field));
        cbCurvePalette->setCurrentIndex(o.CurvePalette);
        cbRoutePalette->setCurrentIndex(o.RoutePalette);
        chkTransparent->setChecked(o.RouteTransparent);
        chkRepere->setChecked(o.ShowRef);
        chkCreationLine->setChecked(o.ShowCreationLine);
    } else {
        o.*colours[colourIndex].field = panColors->Colour();
        o.*sizes[sizeIndex].field = std::int16_t(ClampOptionSize(udSize->value()));
        o.CurvePalette = std::int16_t(cbCurvePalette->currentIndex());
        o.RoutePalette = std::int16_t(cbRoutePalette->currentIndex());
        o.RouteTransparent = chkTransparent->isChecked();
        o.ShowRef = chkRepere->isChecked();
        o.ShowCreationLine = chkCreationLine->isChecked();
    }
    bool setChanged = false;
    if (toControls) {
        // The first fill counts as a change of set, so that the point panel gets its symbols even
        // though no option was edited.
        if (cbSymbolSet->count() == 0) {
            std::vector<TSymbolListItem> sets;
            FillSymbolSetList(sets);
            for (const auto& set : sets)
                cbSymbolSet->addItem(QString::fromStdString(set.Text), set.Value);
            setChanged = true;
        }
        // Found by value, since a set's number need not be its position. A stored set that is not
        // listed gives -1 and shows no choice; the branch below then leaves the option as it is.
        cbSymbolSet->setCurrentIndex(cbSymbolSet->findData(int(o.SymbolSet)));
    } else if (cbSymbolSet->currentIndex() >= 0) {
        const int set = std::int8_t(cbSymbolSet->currentData().toInt());
        if (set != o.SymbolSet) {
            o.SymbolSet = set;
            setChanged = true;
        }
    }
    // Runs after the option is stored, and only on a change, so that other edits on the page do
    // not rebuild the symbol lists.
    if (setChanged) main_.PointPanel().FillSymbols(o.SymbolSet);
    if (setChanged && Hooks.refreshSymbolLists) Hooks.refreshSymbolLists();
    if (toControls) {
        if (cbFont->count() == 0) cbFont->addItems(QFontDatabase::families());
        // A font the settings name but the machine lacks (drawn with its stand-in) is shown all the same.
        const QString font = QString::fromStdString(o.FontName);
        // An empty name is not added and leaves the list without a choice; the storing branch then
        // keeps FontName, as it writes only when an entry is chosen.
        if (!font.isEmpty() && cbFont->findText(font) < 0) cbFont->addItem(font);
        cbFont->setCurrentIndex(cbFont->findText(font));
        txDefaultZone->setText(QString::number(o.DefaultZone));
        chkDefaultSouth->setChecked(o.DefaultSouth);
        // One vector serves all the lists below, so it is cleared before each further use.
        std::vector<std::string> list;
        if (cbDefaultDatum->count() == 0) {
            FillDatumList(list);
            FillCombo(cbDefaultDatum, list);
        }
        cbDefaultDatum->setCurrentIndex(o.DefaultDatum);
        if (cbFeet->count() == 0) {
            list.clear();
            TAltitude::FillUnitList(list);
            FillCombo(cbFeet, list);
        }
        cbFeet->setCurrentIndex(o.Feet ? 1 : 0);
        // Filled whenever it is empty and not just the first time: OnChangeOption empties this
        // list on purpose to have it built again for a new degree format.
        if (cbPosition->count() == 0) {
            list.clear();
            TPos::FillDisplayModeList(list);
            FillCombo(cbPosition, list);
        }
        if (cbDistance->count() == 0) {
            list.clear();
            TDistance::FillUnitLongNames(list);
            FillCombo(cbDistance, list);
        }
        if (cbDegreeUnit->count() == 0) {
            list.clear();
            FillDegreeFormatList(list);
            FillCombo(cbDegreeUnit, list);
        }
        cbPosition->setCurrentIndex(o.PositionUnit);
        cbDistance->setCurrentIndex(o.DistanceUnit);
        cbDegreeUnit->setCurrentIndex(o.DegreeUnit);
        txWorkDir->setText(QString::fromStdString(o.WorkDir));
        // Text put in by the code counts as untouched, so leaving either field without typing
        // stores nothing.
        for (QLineEdit* edit : {txDefaultZone, txWorkDir})
            edit->setModified(false);
    } else {
        if (cbFont->currentIndex() >= 0) o.FontName = cbFont->currentText().toStdString();
        // The zone was checked when its field was left, so a text here always reads.
        std::string refusal;
        // A text that does not read keeps the stored zone, and the reason is dropped here,
        // ZoneLeft being the place that shows it.
        o.DefaultZone = ReadZone(*txDefaultZone, refusal).value_or(o.DefaultZone);
        o.DefaultSouth = chkDefaultSouth->isChecked();
        o.DefaultDatum = std::int16_t(cbDefaultDatum->currentIndex());
        o.Feet = cbFeet->currentIndex() == 1;
        o.PositionUnit = std::int16_t(cbPosition->currentIndex());
        o.DistanceUnit = std::int16_t(cbDistance->currentIndex());
        o.DegreeUnit = std::int16_t(cbDegreeUnit->currentIndex());
        o.WorkDir = txWorkDir->text().toStdString();
    }
}

// A text that is no zone is said when the field is left and the stored zone comes
// back, so that later changes on the page still go through.
void TOptionsPage::ZoneLeft() {
    if (!txDefaultZone->isModified()) return;
    // The refusal filled in by ReadZone is the text shown to the user.
    if (std::string refusal; !ReadZone(*txDefaultZone, refusal)) {
        platform::Ui().ShowMessage(platform::ApplicationTitle(), refusal, platform::MessageIcon::Warning);
        txDefaultZone->setText(QString::number(GetOptions().DefaultZone));
        txDefaultZone->setModified(false);
        return;
    }
    OnChangeOption(txDefaultZone);
}

// A folder that the settings cannot keep as typed (a blank at its ends, which
// may be part of a folder's name) is said when the field is left, and the
// stored folder comes back: no folder is kept as another.
void TOptionsPage::WorkDirLeft() {
    if (!txWorkDir->isModified()) return;
    if (!SettingFromField(*txWorkDir, txWorkDir->text(), TFieldBlanks::MayMeanSomething,
                          TValueRefused::FieldKept)) {
        txWorkDir->setText(QString::fromStdString(GetOptions().WorkDir));
        txWorkDir->setModified(false);
        return;
    }
    // The field is still marked modified at this point, which OnChangeOption requires of a line
    // edit.
    OnChangeOption(txWorkDir);
}

// Serves both the colour and the size list. It has to load and not store: storing would write the
// colour still shown for the previous item into the one just chosen.
void TOptionsPage::cbColorsClick() {
    if (!updating_) TransferOptions(true);
}

// The order matters: backup, then storing, then the follow-ups, which read the new options.
void TOptionsPage::OnChangeOption(QObject* sender) {
    if (updating_) return;
    if (auto* edit = qobject_cast<QLineEdit*>(sender); edit && !edit->isModified()) return;
    TOptions& o = GetOptions();
    // The flag tells whether the document's altitudes differ in unit from those at the backup.
    // Without a backup a new one starts here, and the count with it.
    if (!o.HasBackup()) altitudesConverted_ = false;
    // Read before the transfer overwrites it, to tell a real change of unit from the same entry
    // chosen again.
    const bool feetBefore = o.Feet;
    // Must precede TransferOptions(false), or the backup would hold the values just typed.
    o.MakeBackup();
    o.Modified = true;
    TransferOptions(false);
    if (sender == cbFeet) {
        // Asked only when the unit really changed and there are points to convert. On any answer
        // but Yes the stored numbers stay as they are and only the unit setting changes.
        if (o.Feet != feetBefore && main_.HasDocument() && !main_.Document().Points.empty() &&
            platform::Ui().Ask(platform::ApplicationTitle(), LoadStr(strid::ConvertAltitudesQuestion),
                               platform::MessageIcon::Question,
                               platform::Buttons::YesNo) == platform::Answer::Yes)
            ConvertAltitudes();
        // Comes after a conversion, so that the distances are computed from the final altitudes,
        // and before the panels that show them are refreshed.
        if (main_.HasDocument()) main_.Document().ComputeDistances();
        if (Hooks.refreshPanels) Hooks.refreshPanels();
    }
    if (sender == cbPosition || sender == cbDistance) {
        main_.SetStatusText("");
        if (main_.HasDocument()) main_.Document().ComputeDistances();
        if (Hooks.refreshPanels) Hooks.refreshPanels();
    }
    if (sender == cbDegreeUnit) {
        main_.SetStatusText("");
        // Emptied only now that PositionUnit is stored: clearing before the transfer would have
        // stored -1. The reload at the end of this block finds the list empty, fills it again and
        // selects the stored entry.
        cbPosition->clear();
        if (Hooks.degreeFormatChanged) Hooks.degreeFormatChanged();
        if (Hooks.refreshPanels) Hooks.refreshPanels();
        TransferOptions(true);
    }
    if (sender == cbDefaultDatum && Hooks.refreshBaliseTree) Hooks.refreshBaliseTree();
    if (sender == txDefaultZone || sender == chkDefaultSouth || sender == cbDefaultDatum)
        main_.SetStatusText("");
    if (sender == chkRepere && Hooks.invalidateCalMarks) Hooks.invalidateCalMarks();
    if (sender != cbSymbolSet) main_.InvalidateMap();
    btRestoreOptions->setEnabled(o.HasBackup());
    if (Hooks.refreshDeniv) Hooks.refreshDeniv();
}

// One undo step of the document for the numbers, so that they and the unit flag
// can be taken back together.
void TOptionsPage::ConvertAltitudes() {
    TRoute& route = main_.Document();
    // Pushed before the conversion, so that the step holds the altitudes as they were.
    main_.Undo().Push(route, qorUtil::PlainCaption(LoadStr(strid::GroupUnits)));
    route.ConvertAltitudeUnits();
    // A second conversion cancels the first: from metres to feet the flag goes from false to true,
    // and back to metres makes it false again, so a restore then has nothing to convert.
    altitudesConverted_ = !altitudesConverted_;
}

// Serves both buttons: true puts the backup back, false loads the defaults after taking a backup,
// so that they can be undone in turn.
void TOptionsPage::SetDefaults(bool restore) {
    TOptions& o = GetOptions();
    // Kept from before the restore, to be compared with the unit the backup brings. For example,
    // with a backup in metres and altitudes since converted to feet, Feet goes from true to false
    // and the flag is true, so the numbers are converted back.
    const bool feetBefore = o.Feet;
    if (restore) {
        if (!o.HasBackup()) return;
        o.RestoreBackup();
        // Altitudes converted since the backup go back with the unit that comes back.
        if (altitudesConverted_ && o.Feet != feetBefore && main_.HasDocument()) {
            ConvertAltitudes();
            altitudesConverted_ = false;
        }
    } else {
        if (!o.HasBackup()) altitudesConverted_ = false;
        o.MakeBackup();
        o.SetDefault();
        // The defaults are to be kept at exit like any change made on the page.
        o.Modified = true;
    }
    // Restoring ends the tracking. After loading defaults the flag is kept, because a later
    // restore may still have to take back a conversion made since the backup.
    altitudesConverted_ = restore ? false : altitudesConverted_;
    TransferOptions(true);
    main_.InvalidateMap();
    // Computed before the hooks run, so that the panels show the new figures.
    if (main_.HasDocument()) main_.Document().ComputeDistances();
    if (Hooks.refreshPanels) Hooks.refreshPanels();
    if (Hooks.refreshBaliseTree) Hooks.refreshBaliseTree();
    if (Hooks.refreshDeniv) Hooks.refreshDeniv();
    main_.SetStatusText("");
}

void TOptionsPage::btWorkDirClick() {
    const auto* group = findChild<QGroupBox*>(QStringLiteral("grpWorkDir"));
    const std::string folder =
        qorUtil::BrowseForFolder(group->title().toStdString(), txWorkDir->text().toStdString());
    // An empty result means no folder was picked, and the field stays as it is.
    if (folder.empty()) return;
    // A folder that differs only in case or in a final slash is no change, so no backup is taken
    // and the options are not marked modified.
    if (WithSlash(folder) == WithSlash(txWorkDir->text().toStdString())) return;
    txWorkDir->setText(QString::fromStdString(folder));
    // Qt's setText clears the modified mark. Without setting it again, WorkDirLeft would take the
    // field for untouched and return at once.
    txWorkDir->setModified(true);
    WorkDirLeft();
}

// This body runs while the child controls still exist; the QWidget base deletes them afterwards. A
// field losing the focus at that stage could still emit editingFinished and reach a page whose own
// members are already gone.
TOptionsPage::~TOptionsPage() {
    StopEditSignals(this);
}
