#include "output/windows/print_dialog.h"

#include "calibration/map_catalogue.h"
#include "foundation/c_format.h"
#include "foundation/number_format.h"
#include "foundation/number_scan.h"
#include "foundation/options.h"
#include "foundation/picture_file.h"
#include "foundation/print_params.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_dialogs.h"
#include "foundation/util_guards.h"
#include "foundation/util_paths.h"
#include "foundation/util_text.h"
#include "output/map_exporter.h"
#include "output/preview_layout.h"
#include "output/print_job.h"
#include "output/print_sizes.h"
#include "output/route_map.h"
#include "output/windows/export_dialog.h"
#include "output/windows/print_preview.h"
#include "output/windows/up_down.h"
#include "platform/ui_provider.h"
#include "route/canvas.h"
#include "route/route.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

constexpr const char* kMapScales[] = {"10000",  "12500",  "25000",  "30000",  "33333",  "40000",
                                      "50000",  "75000",  "100000", "125000", "150000", "175000",
                                      "200000", "250000", "300000", "500000", "1000000"};
constexpr const char* kFitModes[] = {"Route",           "Bitmap", "Both",     "Route in Map",
                                     "Sel. (1st->Lst)", "Part :", "Section :"};
constexpr int kLargestExport = 4000;
constexpr int kCurveExportWidth = 800;
constexpr int kCurveExportHeight = 300;

// A decimal field: an unreadable number leaves the value as it was.
void ReadDouble(const QString& text, double& value) {
    ScanDouble(text.toStdString(), value);
}

// An integer field, read on its own: an unreadable number keeps the value and
// shows it again, and the fields after it are still read. Values are held in
// the range of their up-down buttons, so that no 16-bit setting wraps.
template <class Int>
void ReadInteger(QLineEdit* edit, Int& value, std::int64_t minimum, std::int64_t maximum) {
    std::int64_t read = value;
    if (ScanInteger(edit->text().toStdString(), read))
        value = static_cast<Int>(std::clamp(read, minimum, maximum));
    else
        edit->setText(QString::number(value));
}

QLineEdit* NumberEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setMaximumWidth(70);
    return edit;
}

// A row of the layout that can be shown or hidden whole.
QWidget* Row(QWidget* parent, QHBoxLayout*& layout) {
    auto* row = new QWidget(parent);
    layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    return row;
}

} // namespace

TfrmPrint::TfrmPrint(QWidget* parent)
    : TDialogBase(parent, "frmPrint", -1), printer_(QPrinter::HighResolution) {
    setWindowTitle(QString::fromStdString(qorUtil::PlainCaption(LoadStr(strid::MenuPrint))));
    // No printer installed (as on a build machine): the print goes into a PDF file.
    if (QPrinterInfo::availablePrinters().isEmpty()) printer_.setOutputFormat(QPrinter::PdfFormat);
    BuildLayout();
    chkClustered->setToolTip(QString::fromStdString(LoadStr(strid::ClusteredHint)));
}

TfrmPrint::~TfrmPrint() = default;

void TfrmPrint::BuildLayout() {
    auto* main = new QVBoxLayout(this);

    QHBoxLayout* printerRow = nullptr;
    main->addWidget(Row(this, printerRow));
    auto* printerLabel = new QLabel(QStringLiteral("Pr&inter :"), this);
    printerRow->addWidget(printerLabel);
    panPrinter = Named(new QLabel(this), "panPrinter");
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
    panPrint = Named(new QFrame(panPreview), "panPrint");
    panPrint->setFrameShape(QFrame::Box);
    panPrint->setAutoFillBackground(true);
    QPalette sheet = panPrint->palette();
    sheet.setColor(QPalette::Window, sheet.color(QPalette::ToolTipBase));
    panPrint->setPalette(sheet);
    panInterPrint = Named(new QWidget(panPrint), "panInterPrint");
    auto* inter = new QVBoxLayout(panInterPrint);
    inter->setContentsMargins(0, 0, 0, 0);
    ptbPreview =
        Named(new TPrintPreview([this](QPainter& p, int w, int h) { PaintPreview(p, w, h); }, panInterPrint),
              "ptbPreview");
    inter->addWidget(ptbPreview);
    body->addWidget(panPreview, 1);

    QHBoxLayout* buttons = nullptr;
    QWidget* panButtons = Named(Row(this, buttons), "panButtons");
    main->addWidget(panButtons);
    lbStatus = Named(new QLabel(this), "lbStatus");
    buttons->addWidget(lbStatus, 1);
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
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    Connect(tabPrint, &QTabWidget::currentChanged, [this] { tabPrintChange(); });
}

void TfrmPrint::BuildMapPage(QWidget* page) {
    auto* form = new QVBoxLayout(page);
    const auto input = [this](QObject* sender) { return [this, sender] { OnInputChange(sender); }; };

    QHBoxLayout* scaleRow = nullptr;
    form->addWidget(Row(page, scaleRow));
    optFullPage = Named(new QRadioButton(QStringLiteral("Full page"), page), "optFullPage");
    optFixed = Named(new QRadioButton(QStringLiteral("Fixed :"), page), "optFixed");
    lbMapScale = Named(new QLabel(QStringLiteral("1 :"), page), "lbMapScale");
    cbMapScale = Named(new QComboBox(page), "cbMapScale");
    cbMapScale->setEditable(true);
    cbMapScale->setInsertPolicy(QComboBox::NoInsert);
    for (const char* scale : kMapScales)
        cbMapScale->addItem(QString::fromLatin1(scale));
    for (QWidget* w : std::initializer_list<QWidget*>{optFullPage, optFixed, lbMapScale, cbMapScale})
        scaleRow->addWidget(w);
    Connect(optFullPage, &QRadioButton::clicked, input(optFullPage));
    Connect(optFixed, &QRadioButton::clicked, input(optFixed));
    Connect(cbMapScale, &QComboBox::activated, input(cbMapScale));
    Connect(cbMapScale->lineEdit(), &QLineEdit::editingFinished, input(cbMapScale));

    auto* fields = new QFormLayout;
    form->addLayout(fields);
    cbMaps = Named(new QComboBox(page), "cbMaps");
    fields->addRow(QStringLiteral("&Change map :"), cbMaps);
    Connect(cbMaps, &QComboBox::activated, [this] { cbMapsClick(); });
    cbFit = Named(new QComboBox(page), "cbFit");
    for (const char* mode : kFitModes)
        cbFit->addItem(QString::fromLatin1(mode));
    fields->addRow(QStringLiteral("Fit output on"), cbFit);
    Connect(cbFit, &QComboBox::activated, [this] { rdgFitModeClick(); });

    const auto partRow = [&](QWidget*& row, QLineEdit*& index, TUpDown*& indexUd, const char* indexName,
                             const char* indexUdName, QLineEdit*& count, const char* countName) {
        QHBoxLayout* layout = nullptr;
        row = Row(page, layout);
        index = Named(NumberEdit(row), indexName);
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
    udnPart = Named(new TUpDown(txnPart, 1, 99, 1, rowParts), "udnPart");
    rowParts->layout()->addWidget(udnPart);
    txiPart->setText(QStringLiteral("1"));
    txnPart->setText(QStringLiteral("4"));
    udiPart->SetMaximum(4);
    Connect(txnPart, &QLineEdit::editingFinished, input(txnPart));
    partRow(rowSections, txiSection, udiSection, "txiSection", "udiSection", txnSection, "txnSection");
    txiSection->setText(QStringLiteral("1"));
    txnSection->setReadOnly(true);
    for (TUpDown* ud : {udiPart, udnPart, udiSection})
        ud->SetOnChange([this] { Guarded([this] { OnInputChange(nullptr); }); });

    QHBoxLayout* other = nullptr;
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
    for (QCheckBox* box : {chkTitle, chkHideMap, chkMapOnly})
        Connect(box, &QCheckBox::clicked, input(box));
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
        if (unit) layout->addWidget(unit);
        layout->addStretch(1);
        sizes->addRow(QString::fromUtf8(caption), row);
        Connect(edit, &QLineEdit::editingFinished, input(edit));
        ud->SetOnChange([this, edit] { Guarded([this, edit] { OnInputChange(edit); }); });
    };
    numberRow("Margin :", txMargin, "txMargin", udMargin, "udMargin", -10000, 10000, 10, nullptr);
    numberRow("Sizes ×", txPercent, "txPercent", udPercent, "udPercent", 0, 9999, 10, new QLabel("%", page));
    lbCorridorUnit = Named(new QLabel(page), "lbCorridorUnit");
    lbCorridorUnit->setMinimumWidth(lbCorridorUnit->fontMetrics().horizontalAdvance(QStringLiteral("ftm")));
    numberRow("Corridor :", txCorridor, "txCorridor", udCorridor, "udCorridor", 0, 9999, 25, lbCorridorUnit);
    form->addStretch(1);
}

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
        unit->setParent(row);
        layout->addWidget(edit);
        layout->addWidget(unit);
        scale->addRow(QString::fromLatin1(caption), row);
    };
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

    for (QLineEdit* edit : {txScaleX, txScaleY, txPaperScale})
        Connect(edit, &QLineEdit::editingFinished, input(edit));
    for (QComboBox* combo : {cbXUnit, cbInch})
        Connect(combo, &QComboBox::activated, input(combo));
    for (QCheckBox* box : {chkNotes, chkPalette})
        Connect(box, &QCheckBox::clicked, input(box));
}

// ---- Opening ----

void TfrmPrint::Setup(TRoute* route, TPrintParams* params) {
    const qorUtil::TWaitCursor wait;
    updating_ = true;
    printedRoute_ = documentRoute_ = route;
    params_ = params;
    FillMapList();
    AutoOrientation();
    cbFit->setCurrentIndex(params->FitMode);
    UpdatePartControls();

    txPaperScale->setText(QString::fromStdString(qorUtil::FormatDouble(params->PaperScale)));
    if (cbInch->count() == 0) {
        cbInch->addItem(QString::fromStdString(LoadStr(strid::UnitCm)));
        cbInch->addItem(QString::fromStdString(LoadStr(strid::UnitInch)));
    }
    cbInch->setCurrentIndex(params->PaperScaleInch ? 1 : 0);
    txScaleX->setText(QString::fromStdString(qorUtil::FormatDouble(params->ScaleX)));
    if (cbXUnit->count() == 0) {
        std::vector<std::string> units;
        TDistance::FillUnitShortNames(units);
        for (const std::string& unit : units)
            cbXUnit->addItem(QString::fromStdString(unit));
    }
    cbXUnit->setCurrentIndex(params->ScaleXUnit);
    txScaleY->setText(QString::fromStdString(params->ScaleY.Text()));
    lbYUnit->setText(QString::fromStdString(TAltitude::UnitName()));

    chkTitle->setChecked(params->ShowTitle);
    chkHideMap->setChecked(params->HideMap);
    chkMapOnly->setChecked(params->MapOnly);
    optFullPage->setChecked(!params->FixedScale);
    optFixed->setChecked(params->FixedScale);
    cbMapScale->setEditText(QString::fromStdString(qorUtil::FormatC("%.0lf", params->MapScale)));

    const bool hasNotes = !route->Notes.empty();
    chkNotes->setChecked(params->ShowNotes && hasNotes);
    chkNotes->setEnabled(hasNotes);
    chkPalette->setChecked(params->ShowPalette);
    chkPalette->setEnabled(GetOptions().CurvePalette >= 1);
    chkOtherRoutes->setChecked(params->OtherRoutes);
    cbMapScale->setEnabled(optFixed->isChecked());
    lbMapScale->setEnabled(optFixed->isChecked());
    ShowPrinter();
    chkClustered->setChecked(GetOptions().AlwaysPrintClusteredBitmap);

    updating_ = false;
    const int sections = route->SectionCount();
    txnSection->setText(QString::number(sections));
    udiSection->SetMaximum(sections);
    txMargin->setText(QString::number(params->Margin));
    txPercent->setText(QString::number(params->SizePercent));
    txCorridor->setText(QString::fromStdString(TAltitude(params->Corridor).Text()));
    lbCorridorUnit->setText(QString::fromStdString(TAltitude::UnitName()));
    SetStatusInfo("");
    InvalidatePreview();
}

// ---- Input ----

void TfrmPrint::OnInputChange(QObject* sender) {
    if (updating_ || !params_) return;
    if (sender == optFullPage || sender == optFixed) {
        cbMapScale->setEnabled(optFixed->isChecked());
        lbMapScale->setEnabled(optFixed->isChecked());
    }
    TPrintParams& p = *params_;
    const TPrintParams before = p;

    ReadDouble(txPaperScale->text(), p.PaperScale);
    p.PaperScaleInch = cbInch->currentIndex() == 1;
    ReadDouble(txScaleX->text(), p.ScaleX);
    if (cbXUnit->currentIndex() >= 0) p.ScaleXUnit = static_cast<TDistanceUnit>(cbXUnit->currentIndex());
    p.ScaleY.SetText(txScaleY->text().toStdString());
    p.ShowTitle = chkTitle->isChecked();

    if (sender == chkHideMap && chkHideMap->isChecked()) chkMapOnly->setChecked(false);
    if (sender == chkMapOnly && chkMapOnly->isChecked()) chkHideMap->setChecked(false);
    p.HideMap = chkHideMap->isChecked();
    p.MapOnly = chkMapOnly->isChecked();

    p.FixedScale = optFixed->isChecked();
    if (p.FixedScale) {
        ReadDouble(cbMapScale->currentText(), p.MapScale);
        if (qorUtil::IsZero(p.MapScale)) p.FixedScale = false;
    }
    p.ShowNotes = chkNotes->isChecked();
    p.ShowPalette = chkPalette->isChecked();
    p.OtherRoutes = chkOtherRoutes->isChecked();
    ReadInteger(txMargin, p.Margin, -10000, 10000);
    ReadInteger(txPercent, p.SizePercent, 0, 9999);
    TAltitude corridor(p.Corridor);
    corridor.SetText(txCorridor->text().toStdString());
    p.Corridor = corridor.Value;
    UpdatePartControls();

    if (!(p == before)) {
        settingsChanged_ = true;
        if (AutoOrientation()) LayoutPreview();
        InvalidatePreview();
    }
}

void TfrmPrint::rdgFitModeClick() {
    if (!params_) return;
    params_->FitMode = static_cast<std::uint8_t>(std::max(0, cbFit->currentIndex()));
    UpdatePartControls();
    AutoOrientation();
    LayoutPreview();
    InvalidatePreview();
}

void TfrmPrint::UpdatePartControls() {
    if (!params_) return;
    TPrintParams& p = *params_;
    const bool parts = p.FitMode == TPrintParams::fmPart;
    for (QWidget* w : std::initializer_list<QWidget*>{txiPart, udiPart, txnPart, udnPart})
        w->setEnabled(parts);
    ReadInteger(txiPart, p.PartIndex, 1, std::numeric_limits<std::int32_t>::max());
    ReadInteger(txnPart, p.PartCount, 1, 99);
    p.PartIndex = std::min(p.PartCount, p.PartIndex);
    txiPart->setText(QString::number(p.PartIndex));
    txnPart->setText(QString::number(p.PartCount));
    udiPart->SetMaximum(p.PartCount);
    rowParts->setVisible(parts);

    const bool sections = p.FitMode == TPrintParams::fmSection;
    txiSection->setEnabled(sections);
    udiSection->setEnabled(sections);
    txnSection->setEnabled(sections);
    ReadInteger(txiSection, p.SectionIndex, 1, std::numeric_limits<std::int32_t>::max());
    p.SectionIndex = std::min(p.SectionIndex, udiSection->Maximum());
    txiSection->setText(QString::number(p.SectionIndex));
    rowSections->setVisible(sections);

    rowOtherRoutes->setVisible(p.FitsWholeRoute() && documentRoute_ && !documentRoute_->Trips.empty());
}

void TfrmPrint::chkClusteredClick() {
    if (chkClustered->isChecked() == GetOptions().AlwaysPrintClusteredBitmap) return;
    GetOptions().AlwaysPrintClusteredBitmap = chkClustered->isChecked();
    settingsChanged_ = true;
}

void TfrmPrint::tabPrintChange() {
    if (!params_) return;
    if (MapPageActive())
        AutoOrientation();
    else
        printer_.setPageOrientation(QPageLayout::Landscape);
    LayoutPreview();
    InvalidatePreview();
}

// ---- Printer and preview ----

bool TfrmPrint::MapPageActive() const {
    return tabPrint->currentWidget() == tsBitmap;
}

bool TfrmPrint::AutoOrientation() {
    const QPageLayout::Orientation before = printer_.pageLayout().orientation();
    QPageLayout::Orientation wanted = QPageLayout::Landscape;
    if (MapPageActive() && printedRoute_ && params_) {
        const TRect framed = PrintExtent(*printedRoute_, *params_);
        if (framed.Width() <= framed.Height()) wanted = QPageLayout::Portrait;
    }
    printer_.setPageOrientation(wanted); // a printer that refuses keeps its orientation
    return printer_.pageLayout().orientation() != before;
}

void TfrmPrint::ShowPrinter() {
    const QString name = printer_.printerName();
    panPrinter->setText(
        name.isEmpty() && printer_.outputFormat() == QPrinter::PdfFormat ? QStringLiteral("PDF") : name);
    LayoutPreview();
}

void TfrmPrint::LayoutPreview() {
    if (!params_) return;
    TPreviewLayout layout;
    if (!::LayoutPreview(panPreview->width(), panPreview->height(), PageGeometryOf(printer_), layout,
                         *params_))
        return;
    panPrint->setGeometry(layout.sheet);
    panInterPrint->setGeometry(layout.printable);
}

void TfrmPrint::InvalidatePreview() {
    ptbPreview->update();
}

void TfrmPrint::PaintPreview(QPainter& painter, int width, int height) {
    if (busy_ || !params_ || !printedRoute_) return;
    busy_ = true;
    const struct TBusyEnd {
        bool& busy;
        ~TBusyEnd() { busy = false; }
    } busyEnd{busy_};
    TOptions::SizeSaver sizes(&GetOptions());
    bool fits = false;
    if (MapPageActive()) {
        TCanvas canvas(painter, &printedRoute_->Scaler);
        fits = DrawRouteMapPreview(*printedRoute_, canvas, width, height, *params_);
    } else {
        fits = PaintCurvePreview(painter, width, height);
    }
    // The preview speaks only of its own overflow: another word (where a print went) stays.
    const std::string overflow = LoadStr(strid::PrintableZoneOverflow);
    if (!fits)
        SetStatusError(overflow);
    else if (StatusText() == overflow)
        SetStatusError("");
}

// The curve page at the preview's paper scale, with sizes for a small sheet.
bool TfrmPrint::PaintCurvePreview(QPainter& painter, int width, int height) {
    TOptions& o = GetOptions();
    o.FontSize = static_cast<std::int16_t>(std::max(3, width / 80));
    o.CurveWidth = 2;
    o.PointSize = 1;
    o.CurrentPointSize = 1;
    printedRoute_->ComputeDenivTransform(TRect{0, 0, width, height}, params_);
    TCanvas canvas(painter, &printedRoute_->Scaler);
    return printedRoute_->DrawDenivPage(canvas, *params_);
}

bool TfrmPrint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panPreview && event->type() == QEvent::Resize) Guarded([this] { LayoutPreview(); });
    return TDialogBase::eventFilter(watched, event);
}

// Enter in a field moves to the next one (whose exit reads it); Escape in a field does nothing.
void TfrmPrint::keyPressEvent(QKeyEvent* event) {
    const bool inField = qobject_cast<QLineEdit*>(focusWidget()) || qobject_cast<QComboBox*>(focusWidget()) ||
                         qobject_cast<QCheckBox*>(focusWidget());
    if (inField && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        focusNextChild();
        return;
    }
    if (inField && event->key() == Qt::Key_Escape) return;
    TDialogBase::keyPressEvent(event);
}

// ---- Status ----

std::string TfrmPrint::StatusText() const {
    return lbStatus->text().toStdString();
}

void TfrmPrint::SetStatusError(const std::string& text) {
    statusError_ = !text.empty();
    lbStatus->setStyleSheet(QStringLiteral("color: red"));
    lbStatus->setText(QString::fromStdString(text));
}

void TfrmPrint::SetStatusInfo(const std::string& text) {
    if (lbStatus->text().toStdString() == text) return;
    statusError_ = false;
    lbStatus->setStyleSheet(QString());
    lbStatus->setText(QString::fromStdString(text));
}

void TfrmPrint::PrintProgress(int percent) {
    if (percent < 1)
        SetStatusInfo("");
    else
        SetStatusInfo(LoadStr(strid::Printing) + "image " + std::to_string(percent) + " %...");
}

// ---- Maps ----

void TfrmPrint::FillMapList() {
    cbMaps->clear();
    cbMaps->setEnabled(false);
    mapFiles_.clear();
    const TScaler& scaler = printedRoute_->Scaler;
    if (scaler.PluginInUse() || !scaler.IsCalibrated()) return;
    if (!documentRoute_->FileName.empty()) mapFiles_.push_back(documentRoute_->FileName);
    const double precision = documentRoute_->Scaler.metersPerPixel;
    for (const TWayPoint& point : printedRoute_->Points) {
        TSemicircle gps;
        if (!point.Pos.GetSemicircle(gps, scaler)) continue;
        const std::string found = GetMapArchive().FindMap({gps.lat, gps.lon}, precision, 0);
        if (!found.empty() && std::find(mapFiles_.begin(), mapFiles_.end(), found) == mapFiles_.end())
            mapFiles_.push_back(found);
    }
    for (const std::string& file : mapFiles_)
        cbMaps->addItem(QFileInfo(QString::fromStdString(file)).fileName());
    cbMaps->setEnabled(!mapFiles_.empty());
}

void TfrmPrint::cbMapsClick() {
    const int index = cbMaps->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= mapFiles_.size()) return;
    const qorUtil::TWaitCursor wait;
    const std::string before = printedRoute_->Scaler.picturePath;
    if (!routeCopy_) {
        routeCopy_ = std::make_unique<TRoute>();
        routeCopy_->Reset();
    }
    *routeCopy_ = *documentRoute_;
    printedRoute_ = routeCopy_.get();
    if (routeCopy_->ChangeMap(mapFiles_[static_cast<std::size_t>(index)])) {
        const std::string& path = routeCopy_->Scaler.picturePath;
        if (path != before) {
            SetStatusInfo(LoadStr(strid::LoadingPicture) + "\"" + path + "\"");
            platform::TResult<QImage> picture = LoadPictureFile(path);
            if (picture) *routeCopy_->Scaler.picture = std::move(picture.Value());
        }
    } else {
        printedRoute_ = documentRoute_;
    }
    AutoOrientation();
    LayoutPreview();
    InvalidatePreview();
    SetStatusInfo("");
}

// ---- Printing and export ----

// No printer installed: each print asks for its PDF file, as a print dialog does,
// proposing the last one; the save dialog asks before an existing file is replaced.
platform::TOutcome TfrmPrint::ChoosePdfFile() {
    if (printer_.outputFormat() != QPrinter::PdfFormat) return {};
    const std::string last = printer_.outputFileName().toStdString();
    const std::string file = qorUtil::ExecuteFileDialog(
        "pdf", "PDF (*.pdf)|*.pdf|", last.empty() ? printedRoute_->Name : qorUtil::FileNamePart(last), true,
        qorUtil::PlainCaption(btOk->text().toStdString()), qorUtil::FolderPart(last));
    if (file.empty()) return platform::TOutcome::Cancelled();
    printer_.setOutputFileName(QString::fromStdString(file));
    return {};
}

// The active page as one job titled after the route.
platform::TOutcome TfrmPrint::PrintPage() {
    if (platform::TOutcome pdf = ChoosePdfFile(); !pdf) return pdf;
    printer_.setDocName(QString::fromStdString(PrintJobTitle(*printedRoute_)));
    if (!MapPageActive()) return PrintCurvePage(*printedRoute_, printer_, *params_);
    platform::TCallbackProgress progress([this](std::int64_t done, std::int64_t total) {
        PrintProgress(done >= total ? -1
                                    : static_cast<int>(
                                          qorUtil::Percent(static_cast<int>(done), static_cast<int>(total))));
    });
    return PrintRoute(*printedRoute_, printer_, *params_, progress);
}

void TfrmPrint::StoreSettings() {
    TOptions& o = GetOptions();
    o.DefaultPaperScale = params_->PaperScale;
    o.PaperScaleInch = params_->PaperScaleInch;
    o.DefaultXScale = params_->ScaleX;
    o.xScaleUnit = params_->ScaleXUnit;
    o.DefaultYScale = params_->ScaleY;
    o.AlwaysPrintClusteredBitmap = chkClustered->isChecked();
    o.PrintSizePercent = params_->SizePercent;
    o.Modified = true;
    settingsChanged_ = false;
}

void TfrmPrint::btOkClick() {
    if (!params_) return;
    platform::TOutcome outcome;
    {
        busy_ = true;
        const struct TBusyEnd {
            bool& busy;
            ~TBusyEnd() { busy = false; }
        } busyEnd{busy_};
        const qorUtil::TWaitCursor wait;
        outcome = PrintPage();
        if (outcome && settingsChanged_) StoreSettings();
    }
    LayoutPreview(); // the print job set the params for the printer: back to the preview's
    InvalidatePreview();
    // A print into a file says where it went.
    if (outcome && printer_.outputFormat() == QPrinter::PdfFormat)
        SetStatusInfo(qorUtil::FormatC(LoadStr(strid::FileSaved).c_str(),
                                       printer_.outputFileName().toStdString().c_str()));
    if (!outcome && !outcome.Message().empty()) {
        SetStatusError(outcome.Message());
        platform::Ui().ShowMessage(platform::ApplicationTitle(), outcome.Message(),
                                   platform::MessageIcon::Error);
    }
}

// The side file follows the choice on the export window's map page, once that
// window exists beside this one; none before.
int TfrmPrint::ExportWindowCalibrationKind() const {
    const QWidget* owner = parentWidget();
    const TfrmExport* exportWindow = owner ? owner->findChild<TfrmExport*>() : nullptr;
    return exportWindow ? exportWindow->MapCalibrationKind() : 0;
}

void TfrmPrint::btExportClick() {
    if (!params_) return;
    const TOptions& options = GetOptions();
    std::string folder = options.ExportDirHTML;
    const QFileInfo document(QString::fromStdString(documentRoute_->FileName));
    if (folder.empty() && !documentRoute_->FileName.empty()) folder = document.path().toStdString();
    if (folder.empty()) folder = QDir::currentPath().toStdString();
    std::string name = documentRoute_->FileName.empty() ? "temp" : document.completeBaseName().toStdString();
    if (!MapPageActive()) name += LoadStr(strid::ElevationSuffix);
    const std::string caption = qorUtil::PlainCaption(btExport->text().toStdString());
    const std::string file =
        qorUtil::ExecuteFileDialog(MapPageActive() ? "bmp" : "emf", LoadStr(strid::ExportPictureFilter),
                                   folder + "/" + name, true, caption);
    if (file.empty()) return;

    std::unique_ptr<TExporter> exporter;
    if (MapPageActive()) {
        TPrintParams picture = *params_;
        picture.FixedScale = false;
        const TRect framed = PrintExtent(*printedRoute_, picture);
        const int width = framed.Width(), height = framed.Height();
        if (width > kLargestExport || height > kLargestExport) {
            const std::string question =
                qorUtil::FormatC(LoadStr(strid::ExportSizeWarning).c_str(), width, height);
            if (platform::Ui().Ask(caption, question, platform::MessageIcon::Warning,
                                   platform::Buttons::YesNo) != platform::Answer::Yes)
                return;
        }
        auto map = std::make_unique<TMapExporter>(printedRoute_, width, height);
        map->params = picture;
        map->calibrationKind = ExportWindowCalibrationKind();
        map->progressTextId = strid::ExportingMap;
        exporter = std::move(map);
    } else {
        exporter = std::make_unique<TCurveExporter>(printedRoute_, kCurveExportWidth, kCurveExportHeight);
        exporter->progressTextId = strid::ExportingCurve;
    }
    exporter->progressEvent = [this](const std::string& text) { SetStatusInfo(text); };
    if (!exporter->Export(file)) SetStatusError(LoadStr(strid::ExportFailed));
}

void TfrmPrint::btSetupClick() {
    QPrintDialog dialog(&printer_, this);
    dialog.exec();
    ShowPrinter();
    InvalidatePreview();
}

void TfrmPrint::done(int result) {
    printedRoute_ = documentRoute_;
    routeCopy_.reset();
    TDialogBase::done(result);
}
