// The print window's controls: the printer, the preview, the map page and the curve page.
#include "output/windows/print_dialog.h"

#include "foundation/print_params.h"
#include "foundation/string_ids.h"
#include "foundation/windows/late_progress.h"
#include "foundation/windows/status_label.h"
#include "output/windows/export_dialog.h"
#include "output/windows/print_preview.h"
#include "output/windows/up_down.h"
#include "route/route.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Shortcuts only: each is the N of a 1:N scale, and the combo also takes typed text, which
// OnInputChange accepts from 1 to 1000000000.
constexpr const char* kMapScales[] = {"10000",  "12500",  "25000",  "30000",  "33333",  "40000",
                                      "50000",  "75000",  "100000", "125000", "150000", "175000",
                                      "200000", "250000", "300000", "500000", "1000000"};

// The position in this list is the stored value: rdgFitModeClick writes the combo's index to
// FitMode and Setup selects by it. The order must therefore match the fm constants of
// TPrintParams, with "Part :" at 5 and "Section :" at 6; a mode inserted in the middle would shift
// the meaning of those after it.
constexpr const char* kFitModes[] = {"Route",           "Bitmap", "Both",     "Route in Map",
                                     "Sel. (1st->Lst)", "Part :", "Section :"};

QLineEdit* NumberEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setMaximumWidth(70);
    return edit;
}

// A row of the layout that can be shown or hidden whole.
QWidget* Row(QWidget* parent, QHBoxLayout*& layout) {
    // A widget rather than a bare layout, because QHBoxLayout has no setVisible:
    // UpdatePartControls hides a row by hiding this parent. The layout comes back through the
    // reference for the caller to fill, and the margins are zero so that nested rows line up with
    // their neighbours.
    auto* row = new QWidget(parent);
    layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    return row;
}

} // namespace

// Runs once, from the constructor, and assigns the control pointers that Setup and the handlers
// use without testing them. The order matters in two places: both pages are built before the event
// filters are installed, and the tabs are added before their signal is connected.
void TfrmPrint::BuildLayout() {
    auto* main = new QVBoxLayout(this);

    QHBoxLayout* printerRow = nullptr;
    main->addWidget(Row(this, printerRow));
    auto* printerLabel = new QLabel(QStringLiteral("Pr&inter :"), this);
    printerRow->addWidget(printerLabel);
    // A printer's name, however long, is cut to the room it has (whole in its tip).
    panPrinter = Named(new TStatusLabel(this, 1), "panPrinter");
    panPrinter->setFrameShape(QFrame::Panel);
    panPrinter->setFrameShadow(QFrame::Sunken);
    printerRow->addWidget(panPrinter, 1);
    btSetup = Named(new QPushButton(QStringLiteral("C&hange"), this), "btSetup");
    printerRow->addWidget(btSetup);
    printerLabel->setBuddy(btSetup);

    auto* body = new QHBoxLayout;
    main->addLayout(body, 1);
    tabPrint = Named(new QTabWidget(this), "tabPrint");
    tsBitmap = Named(new QWidget(tabPrint), "tsBitmap");
    tsDeniv = Named(new QWidget(tabPrint), "tsDeniv");
    tabPrint->addTab(tsBitmap, QStringLiteral("Map"));
    tabPrint->addTab(tsDeniv, QStringLiteral("Curve"));
    BuildMapPage(tsBitmap);
    BuildCurvePage(tsDeniv);
    body->addWidget(tabPrint);

    // The sheet (info-background colour, single border) and its white printable area.
    panPreview = Named(new QWidget(this), "panPreview");
    panPreview->setMinimumSize(240, 240);
    panPreview->installEventFilter(this);
    // Neither panPrint nor panInterPrint is put in a layout, so Qt does not resize them with the
    // panel: their geometry has to be set by code. Only the preview inside panInterPrint follows
    // its parent by itself.
    panPrint = Named(new QFrame(panPreview), "panPrint");
    panPrint->setFrameShape(QFrame::Box);
    panPrint->setAutoFillBackground(true);
    // An auto-filled background is painted with the Window role, so the tooltip colour is copied
    // into that role, on this frame's own palette.
    QPalette sheet = panPrint->palette();
    sheet.setColor(QPalette::Window, sheet.color(QPalette::ToolTipBase));
    panPrint->setPalette(sheet);
    panInterPrint = Named(new QWidget(panPrint), "panInterPrint");
    auto* inter = new QVBoxLayout(panInterPrint);
    inter->setContentsMargins(0, 0, 0, 0);
    // The widget hands its painter and size back to PaintPreview. Capturing this is sound because
    // the widget is a descendant of the window and is destroyed with it.
    ptbPreview =
        Named(new TPrintPreview([this](QPainter& p, int w, int h) { PaintPreview(p, w, h); }, panInterPrint),
              "ptbPreview");
    inter->addWidget(ptbPreview);
    body->addWidget(panPreview, 1);

    QHBoxLayout* buttons = nullptr;
    QWidget* panButtons = Named(Row(this, buttons), "panButtons");
    main->addWidget(panButtons);
    // A long refusal is shortened to the window, which it never widens.
    lbStatus = Named(new TStatusLabel(this), "lbStatus");
    buttons->addWidget(lbStatus, 1);
    // Shown only while an export reads large files it would replace.
    AddLateProgress(*this, *buttons, cgProgress, btStop);
    btOk = Named(new QPushButton(QStringLiteral("&Print"), this), "btOk");
    btExport = Named(new QPushButton(QStringLiteral("E&xport"), this), "btExport", strid::ButtonExport);
    btCancel = Named(new QPushButton(QStringLiteral("&Close"), this), "btCancel", strid::ButtonClose);
    for (QPushButton* button : {btOk, btExport, btCancel}) {
        button->setAutoDefault(false); // Enter in a field moves on; it never prints
        buttons->addWidget(button);
    }

    Connect(btSetup, &QPushButton::clicked, [this] { btSetupClick(); });
    Connect(btOk, &QPushButton::clicked, [this] { btOkClick(); });
    Connect(btExport, &QPushButton::clicked, [this] { btExportClick(); });
    // reject ends in done, so Close during an export is put off there just as Escape is.
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the pages are added, since the first addTab already makes a page current and
    // emits this signal.
    Connect(tabPrint, &QTabWidget::currentChanged, [this] { tabPrintChange(); });
    // How each field is left decides whether its refusal was seen before Print or Export.
    for (QWidget* field : findChildren<QLineEdit*>())
        field->installEventFilter(this);
    // findChildren descends through the pages, so the line edit inside the editable scale combo
    // was caught by the loop above; this one adds the combos themselves. Both loops see only
    // widgets that exist by now: a field created later needs its own installEventFilter.
    for (QWidget* field : findChildren<QComboBox*>())
        field->installEventFilter(this);
}

void TfrmPrint::BuildMapPage(QWidget* page) {
    auto* form = new QVBoxLayout(page);
    // Makes a slot that remembers which control it serves. OnInputChange needs the sender to put
    // the refusal of the field just left ahead of others, and to tell which of two exclusive boxes
    // was ticked. The pointer is copied when input is called, so the control must have been
    // created first.
    const auto input = [this](QObject* sender) { return [this, sender] { OnInputChange(sender); }; };

    QHBoxLayout* scaleRow = nullptr;
    form->addWidget(Row(page, scaleRow));
    optFullPage = Named(new QRadioButton(QStringLiteral("Full page"), page), "optFullPage");
    optFixed = Named(new QRadioButton(QStringLiteral("Fixed :"), page), "optFixed");
    lbMapScale = Named(new QLabel(QStringLiteral("1 :"), page), "lbMapScale");
    cbMapScale = Named(new QComboBox(page), "cbMapScale");
    cbMapScale->setEditable(true);
    // Without this, Enter on a typed scale such as 27000 would add it to the list.
    cbMapScale->setInsertPolicy(QComboBox::NoInsert);
    // Any typed scale is taken as typed: the combo's completer would turn 300 into
    // the first listed scale that starts so.
    cbMapScale->setCompleter(nullptr);
    for (const char* scale : kMapScales)
        cbMapScale->addItem(QString::fromLatin1(scale));
    // Adding the widgets to this layout makes the row their parent. Radio buttons exclude each
    // other among siblings, so the two must stay under the same parent.
    for (QWidget* w : std::initializer_list<QWidget*>{optFullPage, optFixed, lbMapScale, cbMapScale})
        scaleRow->addWidget(w);
    Connect(optFullPage, &QRadioButton::clicked, input(optFullPage));
    Connect(optFixed, &QRadioButton::clicked, input(optFixed));
    // activated reports a choice made by the user, not a setCurrentIndex from code; the line
    // edit's signal below covers typed text.
    Connect(cbMapScale, &QComboBox::activated, input(cbMapScale));
    // The sender is the combo, not its line edit, because a refused scale is noted against
    // cbMapScale and the two are compared to rank it.
    Connect(cbMapScale->lineEdit(), &QLineEdit::editingFinished, input(cbMapScale));

    auto* fields = new QFormLayout;
    form->addLayout(fields);
    cbMaps = Named(new QComboBox(page), "cbMaps");
    // A long map or document name takes no width from the preview: cut in the field,
    // whole in the list and the tip.
    cbMaps->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbMaps->setMinimumContentsLength(12);
    // currentTextChanged also fires when code changes the selection, so the tip stays right after
    // the list is refilled.
    connect(cbMaps, &QComboBox::currentTextChanged, cbMaps, &QWidget::setToolTip);
    fields->addRow(QStringLiteral("&Change map :"), cbMaps);
    Connect(cbMaps, &QComboBox::activated, [this] { cbMapsClick(); });
    cbFit = Named(new QComboBox(page), "cbFit");
    for (const char* mode : kFitModes)
        cbFit->addItem(QString::fromLatin1(mode));
    fields->addRow(QStringLiteral("Fit output on"), cbFit);
    Connect(cbFit, &QComboBox::activated, [this] { rdgFitModeClick(); });

    // Builds an "index / count" row and stores the new controls in the members passed by
    // reference. Parts and sections share it; only the part count gets buttons and a signal of its
    // own, further down.
    const auto partRow = [&](QWidget*& row, QLineEdit*& index, TUpDown*& indexUd, const char* indexName,
                             const char* indexUdName, QLineEdit*& count, const char* countName) {
        QHBoxLayout* layout = nullptr;
        row = Row(page, layout);
        index = Named(NumberEdit(row), indexName);
        // The range starts as 1 to 1 and is widened once the count is known: to 4 for the parts
        // below, to SectionCount() for the sections in Setup.
        indexUd = Named(new TUpDown(index, 1, 1, 1, row), indexUdName);
        count = Named(NumberEdit(row), countName);
        layout->addWidget(index);
        layout->addWidget(indexUd);
        layout->addWidget(new QLabel(QStringLiteral("/"), row));
        layout->addWidget(count);
        form->addWidget(row);
        Connect(index, &QLineEdit::editingFinished, input(index));
    };
    partRow(rowParts, txiPart, udiPart, "txiPart", "udiPart", txnPart, "txnPart");
    // The limits 1 and 99 repeat those OnInputChange gives ReadInteger for this field; change both
    // together.
    udnPart = Named(new TUpDown(txnPart, 1, 99, 1, rowParts), "udnPart");
    rowParts->layout()->addWidget(udnPart);
    // Part 1 of 4 stands only until Setup shows the stored values through UpdatePartControls.
    txiPart->setText(QStringLiteral("1"));
    txnPart->setText(QStringLiteral("4"));
    udiPart->SetMaximum(4);
    Connect(txnPart, &QLineEdit::editingFinished, input(txnPart));
    partRow(rowSections, txiSection, udiSection, "txiSection", "udiSection", txnSection, "txnSection");
    txiSection->setText(QStringLiteral("1"));
    // The number of sections comes from the route, so the field is for display and has no handler.
    txnSection->setReadOnly(true);
    // Set after the starting values, so filling those in reaches no handler. With nullptr as
    // sender no field counts as the one just left, and a refusal gets no precedence on that
    // ground.
    for (TUpDown* ud : {udiPart, udnPart, udiSection})
        ud->SetOnChange([this] { Guarded([this] { OnInputChange(nullptr); }); });

    QHBoxLayout* other = nullptr;
    // UpdatePartControls shows this row only when the fit mode takes in the whole route and the
    // document has trips.
    rowOtherRoutes = Row(page, other);
    chkOtherRoutes = Named(new QCheckBox(rowOtherRoutes), "chkOtherRoutes");
    other->addWidget(chkOtherRoutes);
    auto* otherLabel = new QLabel(QStringLiteral("Tenir c&ompte de toutes les routes"), rowOtherRoutes);
    otherLabel->setBuddy(chkOtherRoutes);
    other->addWidget(otherLabel, 1);
    form->addWidget(rowOtherRoutes);
    Connect(chkOtherRoutes, &QCheckBox::clicked, input(chkOtherRoutes));

    chkTitle = Named(new QCheckBox(QStringLiteral("Include title"), page), "chkTitle");
    chkClustered = Named(new QCheckBox(QStringLiteral("Cl&ustering"), page), "chkClustered");
    chkHideMap = Named(new QCheckBox(QStringLiteral("&Sans carte"), page), "chkHideMap");
    chkMapOnly = Named(new QCheckBox(QStringLiteral("Map only"), page), "chkMapOnly");
    for (QCheckBox* box : {chkTitle, chkClustered, chkHideMap, chkMapOnly})
        form->addWidget(box);
    // Hiding the map and printing only the map exclude each other: OnInputChange clears one when
    // the other is ticked. They are check boxes because both may be off.
    for (QCheckBox* box : {chkTitle, chkHideMap, chkMapOnly})
        Connect(box, &QCheckBox::clicked, input(box));
    // Kept out of the loop above: OnInputChange does not read this box, whose state belongs to the
    // program's options and not to TPrintParams.
    Connect(chkClustered, &QCheckBox::clicked, [this] { chkClusteredClick(); });

    auto* sizes = new QFormLayout;
    form->addLayout(sizes);
    const auto numberRow = [&](const char* caption, QLineEdit*& edit, const char* name, TUpDown*& ud,
                               const char* udName, int minimum, int maximum, int step, QLabel* unit) {
        QHBoxLayout* layout = nullptr;
        QWidget* row = Row(page, layout);
        edit = Named(NumberEdit(row), name);
        ud = Named(new TUpDown(edit, minimum, maximum, step, row), udName);
        layout->addWidget(edit);
        layout->addWidget(ud);
        // The unit label may be null, as for the margin; one created on the page moves to the row
        // here.
        if (unit) layout->addWidget(unit);
        layout->addStretch(1);
        // Decoded as UTF-8, not Latin-1 as elsewhere, because the "×" of the size caption takes
        // more than one byte.
        sizes->addRow(QString::fromUtf8(caption), row);
        Connect(edit, &QLineEdit::editingFinished, input(edit));
        // A press on the buttons is handled as if the field had been left, with the field as
        // sender. The capture copies the pointer, since the reference parameter does not outlive
        // this call.
        ud->SetOnChange([this, edit] { Guarded([this, edit] { OnInputChange(edit); }); });
    };
    // These limits bind only the buttons; typed values are checked in OnInputChange against the
    // same numbers, and the two must agree. A margin typed as 12000 is held to 10000 there,
    // whereas a corridor outside 0 to 9999 is refused and the old value shown again.
    numberRow("Margin :", txMargin, "txMargin", udMargin, "udMargin", -10000, 10000, 10, nullptr);
    numberRow("Sizes ×", txPercent, "txPercent", udPercent, "udPercent", 0, 9999, 10, new QLabel("%", page));
    lbCorridorUnit = Named(new QLabel(page), "lbCorridorUnit");
    // The label is still empty here; room for three letters is reserved so that the row does not
    // shift when Setup writes the unit's name.
    lbCorridorUnit->setMinimumWidth(lbCorridorUnit->fontMetrics().horizontalAdvance(QStringLiteral("ftm")));
    numberRow("Corridor :", txCorridor, "txCorridor", udCorridor, "udCorridor", 0, 9999, 25, lbCorridorUnit);
    form->addStretch(1);
}

// The three rows describe one proportion: the distance across and the altitude up that the paper
// length in the last row stands for. With 10 km, 200 m and 2 cm, two centimetres of paper cover 10
// km horizontally and 200 m vertically.
void TfrmPrint::BuildCurvePage(QWidget* page) {
    auto* form = new QVBoxLayout(page);
    const auto input = [this](QObject* sender) { return [this, sender] { OnInputChange(sender); }; };
    auto* grpScale = Named(new QGroupBox(QStringLiteral("Scale"), page), "grpScale");
    auto* scale = new QFormLayout(grpScale);
    // A scale row: its number and, beside it, its unit.
    const auto scaleRow = [&](const char* caption, QLineEdit*& edit, const char* name, QWidget* unit) {
        QHBoxLayout* layout = nullptr;
        QWidget* row = Row(grpScale, layout);
        edit = Named(NumberEdit(row), name);
        // The unit widgets are created without a parent; this gives them an owner.
        unit->setParent(row);
        layout->addWidget(edit);
        layout->addWidget(unit);
        scale->addRow(QString::fromLatin1(caption), row);
    };
    // Left empty, as cbInch is, until the first Setup adds the unit names. An empty combo has
    // index -1, which OnInputChange tests for before it casts the index to a unit.
    cbXUnit = Named(new QComboBox, "cbXUnit");
    scaleRow("Horizontally", txScaleX, "txScaleX", cbXUnit);
    lbYUnit = Named(new QLabel, "lbYUnit");
    scaleRow("Vertically", txScaleY, "txScaleY", lbYUnit);
    cbInch = Named(new QComboBox, "cbInch");
    scaleRow("For :", txPaperScale, "txPaperScale", cbInch);
    form->addWidget(grpScale);
    chkNotes = Named(new QCheckBox(QStringLiteral("Route notes"), page), "chkNotes");
    chkPalette = Named(new QCheckBox(QStringLiteral("Palette"), page), "chkPalette");
    form->addWidget(chkNotes);
    form->addWidget(chkPalette);
    form->addStretch(1);

    // The list copies the pointers, so this must follow the scaleRow calls that create the fields.
    // These fields have no up-down buttons, so typing is the only way to change them.
    for (QLineEdit* edit : {txScaleX, txScaleY, txPaperScale})
        Connect(edit, &QLineEdit::editingFinished, input(edit));
    for (QComboBox* combo : {cbXUnit, cbInch})
        Connect(combo, &QComboBox::activated, input(combo));
    for (QCheckBox* box : {chkNotes, chkPalette})
        Connect(box, &QCheckBox::clicked, input(box));
}
