#include "output/windows/export_dialog.h"

#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/number_scan.h"
#include "foundation/options.h"
#include "foundation/print_params.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/typed_number.h"
#include "foundation/util_dialogs.h"
#include "foundation/util_guards.h"
#include "foundation/util_messages.h"
#include "foundation/util_paths.h"
#include "foundation/util_text.h"
#include "foundation/windows/field_caption.h"
#include "foundation/windows/text_colour.h"
#include "output/calibration_export.h"
#include "output/data_exporters.h"
#include "output/map_exporter.h"
#include "output/picture_size_limits.h"
#include "platform/ui_provider.h"
#include "route/route.h"
#include "route/speed_computer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace {

// The kind of each page, kept on the page.
constexpr const char* kKindProperty = "exportKind";

struct TBrowse {
    const char* extension; // null: the calibration format's
    int filterId;
};
// The file dialog of each kind, by kind number.
const TBrowse kBrowse[kExportKindCount] = {
    {"bmp", strid::ExportPictureFilter}, {"bmp", strid::ExportPictureFilter},
    {"htm", strid::HtmlFilter},          {"txt", strid::TextFileFilter},
    {"txt", strid::TextFileFilter},      {"grm", strid::GpsFilesFilter},
    {"gpx", strid::GpsFilesFilter},      {nullptr, strid::CalibrationExportFilter},
};

bool FileExists(const std::string& file) {
    return QFileInfo(QString::fromStdString(file)).isFile();
}

// Reads a size field; false (value kept) when it is no whole number.
bool ReadSize(QLineEdit* edit, int& value) {
    std::int64_t read = 0;
    if (!ScanInteger(edit->text().toStdString(), read) || read <= 0 || read > 100000) return false;
    value = static_cast<int>(read);
    return true;
}

// The typed picture size, refused with the field's name and why: 0 or "12x" is no
// size, and one too large to draw is said before anything is written. Sizes of
// disabled fields (the map's own size) are the exporter's to check.
bool PictureSizeTaken(QLineEdit* width, QLineEdit* height,
                      const std::function<void(const std::string&)>& status) {
    if (!width->isEnabled()) return true;
    constexpr TNumberDomain kSide{1.0, kLargestPictureSide, true};
    std::string refusal;
    QLineEdit* wrong = nullptr;
    std::optional<double> sides[2];
    QLineEdit* const edits[2] = {width, height};
    for (int i = 0; i < 2 && !wrong; ++i) {
        sides[i] = ReadTypedNumber(edits[i]->text().toStdString(), FieldCaption(width), kSide, refusal);
        if (!sides[i]) wrong = edits[i];
    }
    if (!wrong) {
        refusal = PictureSizeRefusal(static_cast<int>(*sides[0]), static_cast<int>(*sides[1]));
        if (!refusal.empty()) wrong = width;
    }
    if (!wrong) return true;
    status(refusal);
    platform::Ui().ShowMessage(platform::ApplicationTitle(), refusal, platform::MessageIcon::Warning);
    wrong->setFocus();
    return false;
}

QLabel* WarningLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    SetTextColour(*label, Qt::red);
    return label;
}

} // namespace

TfrmExport::TfrmExport(QWidget* parent) : TDialogBase(parent, "frmExport", -1) {
    setWindowTitle(QString::fromStdString(qorUtil::PlainCaption(LoadStr(strid::MenuExport))));
    BuildLayout();
    pgExport->setCurrentWidget(tabTopo);
}

TfrmExport::~TfrmExport() = default;

QWidget* TfrmExport::AddPage(const char* name, const char* caption, int tag) {
    auto* page = Named(new QWidget(pgExport), name, tag);
    pgExport->addTab(page, QString::fromUtf8(caption));
    return page;
}

void TfrmExport::BuildLayout() {
    auto* main = new QVBoxLayout(this);
    pgExport = Named(new QTabWidget(this), "pgExport");
    // Every page's tab in sight: the window is at least as wide as the whole tab bar.
    pgExport->setUsesScrollButtons(false);
    pgExport->setElideMode(Qt::ElideNone);
    main->addWidget(pgExport, 1);
    tabTopo = AddPage("tabTopo", "HTML Roadbook", strid::PageHtmlRoadbook);
    tabMap = AddPage("tabMap", "Map and Route", -1);
    tabCal = AddPage("tabCal", "Calibration", -1);
    tabDeniv = AddPage("tabDeniv", "Elevation Curve", -1);
    tabData = AddPage("tabData", "Data", -1);
    tabGPSTrack = AddPage("tabGPSTrack", "GPSTrack", -1);
    tabPCX5 = AddPage("tabPCX5", "PCX5", -1);
    tabGPX = AddPage("tabGPX", "GPX", -1);
    const std::pair<QWidget*, TExportKind> kinds[] = {
        {tabMap, ekMap},   {tabDeniv, ekCurve},       {tabTopo, ekHtml}, {tabData, ekData},
        {tabPCX5, ekPCX5}, {tabGPSTrack, ekGPSTrack}, {tabGPX, ekGPX},   {tabCal, ekCalibration},
    };
    for (const auto& [page, kind] : kinds) {
        page->setProperty(kKindProperty, static_cast<int>(kind));
        new QVBoxLayout(page);
    }
    BuildRoadBookPage();
    BuildMapPage();
    BuildCalibrationPage();
    BuildGPSTrackPage();
    BuildGPXPage();
    for (QWidget* page : {tabMap, tabDeniv, tabTopo, tabData, tabGPSTrack, tabPCX5, tabGPX, tabCal})
        static_cast<QVBoxLayout*>(page->layout())->addStretch(1);

    // The shared rows, under the pages: they serve whichever page is active.
    panSize = Named(new QWidget(this), "panSize");
    auto* size = new QHBoxLayout(panSize);
    size->setContentsMargins(0, 0, 0, 0);
    auto* sizeLabel = new QLabel(QStringLiteral("Pic&ture Size"), panSize);
    size->addWidget(sizeLabel);
    txWidth = Named(new QLineEdit(panSize), "txWidth");
    sizeLabel->setBuddy(txWidth);
    txHeight = Named(new QLineEdit(panSize), "txHeight");
    txWidth->setMaximumWidth(70);
    txHeight->setMaximumWidth(70);
    size->addWidget(txWidth);
    size->addWidget(new QLabel(QStringLiteral("\u00D7"), panSize));
    size->addWidget(txHeight);
    size->addWidget(new QLabel(QStringLiteral("pixels"), panSize));
    size->addStretch(1);
    main->addWidget(panSize);

    chkAllAlt = Named(new QCheckBox(QStringLiteral("Export value of interpolated altitudes"), this),
                      "chkAllAlt", strid::ExportInterpolatedAltitudes);
    main->addWidget(chkAllAlt);

    panFile = Named(new QWidget(this), "panFile");
    auto* file = new QGridLayout(panFile);
    file->setContentsMargins(0, 0, 0, 0);
    file->addWidget(new QLabel(QStringLiteral("To :"), panFile), 0, 0);
    txFile = Named(new QLineEdit(panFile), "txFile");
    file->addWidget(txFile, 0, 1);
    btChoose = Named(new QPushButton(QStringLiteral("&Browse..."), panFile), "btChoose");
    btChoose->setAutoDefault(false);
    file->addWidget(btChoose, 0, 2);
    lbFileError = Named(WarningLabel(panFile), "lbFileError");
    file->addWidget(lbFileError, 1, 1);
    main->addWidget(panFile);

    auto* buttons = new QHBoxLayout;
    main->addLayout(buttons);
    lbStatus = Named(new QLabel(this), "lbStatus");
    buttons->addWidget(lbStatus, 1);
    btExport = Named(new QPushButton(QStringLiteral("E&xport"), this), "btExport", strid::ButtonExport);
    btCancel = Named(new QPushButton(QStringLiteral("&Close"), this), "btCancel", strid::ButtonClose);
    btExport->setDefault(true);
    buttons->addWidget(btExport);
    buttons->addWidget(btCancel);

    Connect(pgExport, &QTabWidget::currentChanged, [this] { pgExportChange(); });
    Connect(txFile, &QLineEdit::textEdited, [this] { txFileChange(); });
    Connect(btChoose, &QPushButton::clicked, [this] { btChooseClick(); });
    Connect(btExport, &QPushButton::clicked, [this] { btExportClick(); });
    Connect(chkMapSize, &QCheckBox::clicked, [this] { UpdateControls(); });
    Connect(rdgFormat, &QComboBox::activated, [this] { rdgFormatClick(); });
    Connect(cbBaliseFormat, &QComboBox::activated, [this] { cbBaliseFormatClick(); });
    Connect(cbGPXFormat, &QComboBox::activated, [this] { cbGPXFormatClick(); });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmExport::BuildRoadBookPage() {
    auto* layout = static_cast<QVBoxLayout*>(tabTopo->layout());
    const auto box = [&](QCheckBox*& check, const char* name, const char* text) {
        check = Named(new QCheckBox(QString::fromUtf8(text), tabTopo), name);
        layout->addWidget(check);
    };
    box(chkPointNotes, "chkPointNotes", "Point annotations");
    box(chkPointPictures, "chkPointPictures", "Point pictures");
    box(chkAzimut, "chkAzimut", "Azimut between points");
    box(chkSymbols, "chkSymbols", "Symbols");
    box(chkBalises, "chkBalises", "Beacons (in map)");
    box(chkSlopes, "chkSlopes", "Slope between points");
    box(chkNamedOnly, "chkNamedOnly", "Named points only");
    box(chkDuration, "chkDuration", "Duration");
    cbBaliseFormat = Named(new QComboBox(tabTopo), "cbBaliseFormat");
    layout->addWidget(cbBaliseFormat);
    box(chkLaunch, "chkLaunch", "Launch browser after export.");
    chkLaunch->setChecked(true);
}

void TfrmExport::BuildMapPage() {
    auto* layout = static_cast<QVBoxLayout*>(tabMap->layout());
    chkMapSize = Named(new QCheckBox(QStringLiteral("Use screen size"), tabMap), "chkMapSize");
    chkMapSize->setChecked(true);
    chkTitle = Named(new QCheckBox(QStringLiteral("Include title"), tabMap), "chkTitle");
    chkMapOnly = Named(new QCheckBox(QStringLiteral("Map only"), tabMap), "chkMapOnly");
    auto* calibration = new QHBoxLayout;
    calibration->addWidget(new QLabel(QStringLiteral("Calibration"), tabMap));
    opCalibration = Named(new QComboBox(tabMap), "opCalibration");
    for (const char* item : {"None", "Tervolen", "GPSTrack", "OziExplorer"})
        opCalibration->addItem(QString::fromLatin1(item));
    calibration->addWidget(opCalibration, 1);
    layout->addWidget(chkMapSize);
    layout->addWidget(chkTitle);
    layout->addLayout(calibration);
    layout->addWidget(chkMapOnly);
    auto* note = Named(
        new QLabel(QStringLiteral(
                       "Note: exporting map and route is also possible using 'File, Print' dialog window"),
                   tabMap),
        "lbNote");
    note->setWordWrap(true);
    layout->addWidget(note);
}

void TfrmExport::BuildCalibrationPage() {
    auto* layout = static_cast<QVBoxLayout*>(tabCal->layout());
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Format"), tabCal));
    rdgFormat = Named(new QComboBox(tabCal), "rdgFormat");
    for (const char* item : {"Tervolen", "GPSTrack", "OziExplorer"})
        rdgFormat->addItem(QString::fromLatin1(item));
    rdgFormat->setCurrentIndex(2);
    row->addWidget(rdgFormat, 1);
    layout->addLayout(row);
}

void TfrmExport::BuildGPSTrackPage() {
    auto* layout = static_cast<QVBoxLayout*>(tabGPSTrack->layout());
    grpETA = Named(new QGroupBox(tabGPSTrack), "grpETA");
    auto* group = new QVBoxLayout(grpETA);
    chkETA = Named(new QCheckBox(QStringLiteral("Export calibration"), grpETA), "chkETA",
                   strid::ExportCalibrationCheck);
    chkETA->setChecked(true);
    panETA = Named(new QLabel(grpETA), "panETA");
    lbETAExist = Named(WarningLabel(grpETA), "lbETAExist");
    lbETAExist->setText(QStringLiteral("Fichier existant !"));
    group->addWidget(chkETA);
    group->addWidget(panETA);
    group->addWidget(lbETAExist);
    layout->addWidget(grpETA);
}

void TfrmExport::BuildGPXPage() {
    auto* layout = static_cast<QVBoxLayout*>(tabGPX->layout());
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Format :"), tabGPX));
    cbGPXFormat = Named(new QComboBox(tabGPX), "cbGPXFormat");
    for (int id : {strid::GpxFormatTracks, strid::GpxFormatTracksRoutes, strid::GpxFormatWaypoints,
                   strid::GpxFormatDocument})
        cbGPXFormat->addItem(QString::fromStdString(LoadStr(id)));
    row->addWidget(cbGPXFormat, 1);
    layout->addLayout(row);
}

void TfrmExport::Setup(TRoute* document, std::vector<const TScaler*> coordinateFormats,
                       const std::vector<std::string>& formatNames, int currentFormat) {
    route = document;
    formats = std::move(coordinateFormats);
    confirmedFile_.clear(); // a new showing asks again
    BuildDefaultFileNames();
    bool notes = false;
    bool pictures = false;
    bool symbols = false;
    for (const TWayPoint& p : route->Points) {
        notes = notes || !p.Notes.empty();
        pictures = pictures || (p.HasPicture() && FileExists(p.Picture));
        symbols = symbols || p.HasSymbol();
    }
    chkPointNotes->setChecked(notes);
    chkPointPictures->setChecked(pictures);
    if (symbols) chkSymbols->setChecked(true);
    chkDuration->setText(QString::fromStdString(LoadStr(strid::RoadbookDuration)));
    TSpeedComputer* speeds = GetSpeedComputer();
    const bool durations = (speeds && speeds->CurrentProfile() != nullptr) || route->HasDates();
    chkDuration->setEnabled(durations);
    if (!durations) chkDuration->setChecked(false);
    chkBalises->setChecked(route->HasBalises());
    if (chkBalises->isChecked()) chkSymbols->setChecked(true);

    cbBaliseFormat->clear();
    cbBaliseFormat->addItem(QString::fromStdString(LoadStr(strid::NoCoordinates)));
    for (const std::string& name : formatNames)
        cbBaliseFormat->addItem(QString::fromStdString(name));
    const bool calibrated = route->Scaler.IsCalibrated();
    cbBaliseFormat->setEnabled(calibrated);
    int selection = 0;
    if (calibrated) {
        selection = cbBaliseFormat->findText(QString::fromStdString(GetOptions().LastRelevePointFormat));
        if (selection < 0) selection = currentFormat + 1;
    }
    cbBaliseFormat->setCurrentIndex(std::clamp(selection, 0, cbBaliseFormat->count() - 1));
    cbGPXFormat->setCurrentIndex(std::clamp<int>(GetOptions().GPXExportFormat, 0, cbGPXFormat->count() - 1));
    chkAllAlt->setVisible(cbGPXFormat->currentIndex() <= 1);
    pageStatus = {};
    written.clear();
    pgExportChange();
}

void TfrmExport::BuildDefaultFileNames() {
    if (!route) return;
    fileNames = DefaultExportFileNames(route->FileName, route->Scaler.picturePath, GetOptions().ExportDirHTML,
                                       rdgFormat->currentIndex());
}

TExportKind TfrmExport::ExportKind() const {
    const QWidget* page = pgExport->currentWidget();
    if (!page) return ekNone;
    const QVariant kind = page->property(kKindProperty);
    return kind.isValid() ? static_cast<TExportKind>(kind.toInt()) : ekNone;
}

void TfrmExport::ShowKind(TExportKind kind) {
    for (int i = 0; i < pgExport->count(); ++i)
        if (pgExport->widget(i)->property(kKindProperty).toInt() == kind) pgExport->setCurrentIndex(i);
}

void TfrmExport::pgExportChange() {
    const TExportKind kind = ExportKind();
    panSize->setVisible(IsPictureKind(kind));
    chkAllAlt->setVisible(kind == ekGPSTrack || kind == ekPCX5 ||
                          (kind == ekGPX && cbGPXFormat->currentIndex() <= 1));
    panFile->setVisible(kind != ekNone);
    UpdateControls();
}

void TfrmExport::UpdateControls() {
    const TExportKind kind = ExportKind();
    if (kind == ekNone || !route) return;
    updating = true;
    if (IsPictureKind(kind)) {
        if (chkMapSize->isChecked()) {
            int w = 0;
            int h = 0;
            if (route->Scaler.PluginInUse() && !route->Points.empty()) {
                TRect extent;
                route->PixelExtent(extent, false);
                w = extent.right - extent.left;
                h = extent.bottom - extent.top;
            } else {
                route->Scaler.GetMapSize(w, h, false);
            }
            if (w > 0 && h > 0) {
                widths[0] = w;
                heights[0] = h;
            }
        }
        const int index = kind == ekMap ? 0 : 1;
        txWidth->setText(QString::number(widths[index]));
        txHeight->setText(QString::number(heights[index]));
        const bool editable = !(kind == ekMap && chkMapSize->isChecked());
        txWidth->setEnabled(editable);
        txHeight->setEnabled(editable);
    }
    txFile->setText(QString::fromStdString(fileNames[kind]));
    CheckFileFolder(fileNames[kind]);
    ShowPageStatus();
    if (kind == ekGPSTrack) {
        const bool possible = !route->Scaler.PluginInUse() && !route->Scaler.picturePath.empty();
        chkETA->setEnabled(possible);
        if (possible) {
            const std::string eta = qorUtil::RemoveExtension(route->Scaler.picturePath) + ".eta";
            panETA->setText(QString::fromStdString(eta));
            chkETA->setChecked(!FileExists(eta));
        } else {
            panETA->clear();
            chkETA->setChecked(false);
        }
        lbETAExist->setVisible(!panETA->text().isEmpty() && FileExists(panETA->text().toStdString()));
    }
    updating = false;
}

void TfrmExport::StoreControls() {
    const TExportKind kind = ExportKind();
    if (kind == ekNone) return;
    if (IsPictureKind(kind)) {
        const int index = kind == ekMap ? 0 : 1;
        // An unreadable size keeps its value and the ones after it, as before.
        if (ReadSize(txWidth, widths[index])) ReadSize(txHeight, heights[index]);
    }
    fileNames[kind] = txFile->text().toStdString();
}

void TfrmExport::CheckFileFolder(const std::string& file) {
    const std::string folder = qorUtil::FolderPart(file);
    if (FileExists(file) && !written.count(file)) {
        lbFileError->setText(QString::fromStdString(LoadStr(strid::ExistingFile)));
        lbFileError->show();
    } else if (!folder.empty() && !QFileInfo(QString::fromStdString(folder)).isDir()) {
        lbFileError->setText(QString::fromStdString(
            qorUtil::FormatC(LoadStr(strid::FolderDoesNotExist).c_str(), folder.c_str())));
        lbFileError->show();
    } else {
        lbFileError->hide();
    }
}

int TfrmExport::MapCalibrationKind() const {
    return opCalibration->currentIndex();
}

std::string TfrmExport::CalibrationFormatExtension() const {
    return CalibrationExtension(rdgFormat->currentIndex());
}

void TfrmExport::SetStatus(const std::string& text) {
    const TExportKind kind = ExportKind();
    if (kind != ekNone) pageStatus[kind] = text;
    lbStatus->setText(QString::fromStdString(text));
    lbStatus->repaint();
}

void TfrmExport::ShowPageStatus() {
    const TExportKind kind = ExportKind();
    lbStatus->setText(kind == ekNone ? QString() : QString::fromStdString(pageStatus[kind]));
}

std::string TfrmExport::StatusText() const {
    return lbStatus->text().toStdString();
}

void TfrmExport::txFileChange() {
    const TExportKind kind = ExportKind();
    if (kind == ekNone || updating) return;
    fileNames[kind] = txFile->text().toStdString();
    CheckFileFolder(fileNames[kind]);
    pageStatus[kind].clear(); // the last export's status speaks of the former file
    ShowPageStatus();
}

void TfrmExport::btChooseClick() {
    const TExportKind kind = ExportKind();
    if (kind == ekNone) return;
    StoreControls();
    const TBrowse& browse = kBrowse[kind];
    const std::string extension = browse.extension ? browse.extension : CalibrationFormatExtension();
    const std::string title =
        qorUtil::PlainCaption(pgExport->tabText(pgExport->currentIndex()).toStdString());
    const std::string chosen =
        qorUtil::ExecuteFileDialog(extension, LoadStr(browse.filterId), fileNames[kind], true, title);
    if (chosen.empty()) return;
    fileNames[kind] = chosen;
    pageStatus[kind].clear();
    confirmedFile_ = chosen;
    UpdateControls();
}

void TfrmExport::rdgFormatClick() {
    const TExportKind kind = ExportKind();
    if (kind == ekNone) return;
    fileNames[kind] = qorUtil::RemoveExtension(fileNames[kind]) + "." + CalibrationFormatExtension();
    pageStatus[kind].clear();
    UpdateControls();
}

void TfrmExport::cbBaliseFormatClick() {
    TOptions& o = GetOptions();
    const std::string text = cbBaliseFormat->currentText().toStdString();
    if (text != o.LastRelevePointFormat) {
        o.LastRelevePointFormat = text;
        o.Modified = true;
    }
}

void TfrmExport::cbGPXFormatClick() {
    const int index = cbGPXFormat->currentIndex();
    chkAllAlt->setVisible(index <= 1);
    TOptions& o = GetOptions();
    if (index != o.GPXExportFormat) {
        o.GPXExportFormat = static_cast<std::int16_t>(index);
        o.Modified = true;
    }
}

std::unique_ptr<TExporter> TfrmExport::CreateExporter(TExportKind kind) {
    switch (kind) {
    case ekMap: {
        auto map = std::make_unique<TMapExporter>(route, widths[0], heights[0]);
        map->progressTextId = strid::ExportingMap;
        map->calibrationKind = MapCalibrationKind();
        map->params = TPrintParams();
        map->params.FitMode = chkMapSize->isChecked() && !route->Scaler.PluginInUse() ? TPrintParams::fmMap
                                                                                      : TPrintParams::fmRoute;
        map->params.ShowTitle = chkTitle->isChecked();
        map->params.MapOnly = chkMapOnly->isChecked();
        return map;
    }
    case ekCurve: {
        auto curve = std::make_unique<TCurveExporter>(route, widths[1], heights[1]);
        curve->progressTextId = strid::ExportingCurve;
        return curve;
    }
    case ekHtml: {
        auto html = std::make_unique<THTMLExporter>(route);
        const int format = cbBaliseFormat->currentIndex();
        html->options.BaliseFormat =
            format > 0 && format - 1 < static_cast<int>(formats.size()) ? formats[format - 1] : nullptr;
        html->options.PointPictures = chkPointPictures->isChecked();
        html->options.PointNotes = chkPointNotes->isChecked();
        html->options.Azimut = chkAzimut->isChecked();
        html->options.Symbols = chkSymbols->isChecked();
        html->options.Balises = chkBalises->isChecked();
        html->options.Slopes = chkSlopes->isChecked();
        html->options.NamedOnly = chkNamedOnly->isChecked();
        html->options.Duration = chkDuration->isChecked();
        return html;
    }
    case ekData: {
        auto text = std::make_unique<TTextExporter>(route);
        text->progressTextId = strid::ExportingData;
        return text;
    }
    case ekGPSTrack: {
        auto track = std::make_unique<TGPSTrackExporter>(route);
        track->progressTextId = strid::ExportingData;
        track->EtaFile = chkETA->isChecked() ? panETA->text().toStdString() : std::string();
        track->AllAltitudes = chkAllAlt->isChecked();
        return track;
    }
    case ekPCX5: {
        auto pcx5 = std::make_unique<TPCX5Exporter>(route);
        pcx5->progressTextId = strid::ExportingData;
        pcx5->AllAltitudes = chkAllAlt->isChecked();
        return pcx5;
    }
    case ekGPX: {
        static constexpr TGpxVariant variants[] = {TGpxVariant::Tracks, TGpxVariant::TracksAndRoutes,
                                                   TGpxVariant::WaypointsOnly, TGpxVariant::Document};
        const int index = cbGPXFormat->currentIndex();
        if (index < 0 || index > 3) return nullptr;
        auto gpx = std::make_unique<TGPXExporter>(route, variants[index]);
        gpx->progressTextId = strid::ExportingData;
        gpx->AllAltitudes = chkAllAlt->isChecked();
        return gpx;
    }
    case ekCalibration: {
        auto cal = std::make_unique<TCalExporter>(route, 0, 0);
        cal->progressTextId = strid::ExportingCalibration;
        cal->CalFormat = rdgFormat->currentIndex() + 1;
        return cal;
    }
    default:
        return nullptr;
    }
}

void TfrmExport::btExportClick() {
    const TExportKind kind = ExportKind();
    if (kind == ekNone || !route) return;
    if (IsPictureKind(kind) &&
        !PictureSizeTaken(txWidth, txHeight, [this](const std::string& refusal) { SetStatus(refusal); }))
        return;
    qorUtil::TWaitCursor busy;
    StoreControls();
    std::unique_ptr<TExporter> exporter = CreateExporter(kind);
    if (!exporter) return;
    exporter->progressEvent = [this](const std::string& text) { SetStatus(text); };
    const std::string file = fileNames[kind];
    // A name typed or proposed, not chosen in the save dialog (which asked already).
    if (file != confirmedFile_ && FileExists(file) &&
        platform::Ui().Ask(platform::ApplicationTitle(),
                           qorUtil::FormatC(LoadStr(strid::AskReplaceFile).c_str(), file.c_str()),
                           platform::MessageIcon::Warning, platform::Buttons::YesNo) != platform::Answer::Yes)
        return;
    const platform::TOutcome result = exporter->Export(file);
    if (!result) {
        SetStatus(LoadStr(strid::ExportFailed));
        if (!result.WasCancelled() && !result.Message().empty())
            qorUtil::ShowMessageFmt("%s", result.Message().c_str());
        return;
    }
    if (kind == ekHtml && chkLaunch->isChecked()) {
        SetStatus(LoadStr(strid::LaunchingBrowser));
        qorUtil::ShellOpen(file);
    }
    SetStatus(LoadStr(strid::ExportDone));
    // The file now exists because it was just written: that is no warning.
    written.insert(file);
    CheckFileFolder(file);
    if (kind != ekCalibration) {
        TOptions& o = GetOptions();
        const std::string folder = qorUtil::FolderPart(qorUtil::NormalizeSeparators(file));
        if (QString::fromStdString(folder).compare(QString::fromStdString(o.ExportDirHTML),
                                                   Qt::CaseInsensitive) != 0) {
            o.ExportDirHTML = folder;
            o.Modified = true;
            BuildDefaultFileNames();
            UpdateControls();
        }
    }
}
