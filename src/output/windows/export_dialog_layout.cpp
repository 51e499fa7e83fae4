// The export window's pages and shared rows, as built once.
#include "output/windows/export_dialog.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_text.h"
#include "foundation/windows/hidden_place.h"
#include "foundation/windows/late_progress.h"
#include "foundation/windows/status_label.h"
#include "foundation/windows/text_colour.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// A warning that comes and goes as a name is typed keeps its line, so that the
// buttons under it stay under the pointer.
// A long path in it is shortened to the window, whole in its tool tip.
QLabel* WarningLabel(QWidget* parent) {
    auto* label = new TStatusLabel(parent, 1);
    SetTextColour(*label, Qt::red);
    KeepPlaceWhenHidden(*label);
    return label;
}

} // namespace

QWidget* TfrmExport::AddPage(const char* name, const char* caption, int tag) {
    auto* page = Named(new QWidget(pgExport), name, tag);
    pgExport->addTab(page, QString::fromUtf8(caption));
    return page;
}

void TfrmExport::BuildLayout() {
    auto* main = new QVBoxLayout(this);
    pgExport = Named(new QTabWidget(this), "pgExport");
    // Each page's tab whole. The window opens with every tab in sight where its screen has
    // room for them (TfrmExport::showEvent); on a narrower screen the tabs scroll, so
    // that the window, whose least width is then not the whole tab bar's, stays on it.
    pgExport->setUsesScrollButtons(true);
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
    // The rows that only some pages use keep their room on the others: the file row and
    // the buttons stay where the pointer found them, from page to page and opening to opening.
    for (QWidget* row : {panSize, static_cast<QWidget*>(chkAllAlt)})
        RetainSizeWhenHidden(*row);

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
    // A long status (a file's path) is shortened to the window, which it never widens.
    lbStatus = Named(new TStatusLabel(this), "lbStatus");
    buttons->addWidget(lbStatus, 1);
    // Shown only while an export reads large files it would replace.
    AddLateProgress(*this, *buttons, cgProgress, btStop);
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
    // The page's options in two columns, read down each: the tallest page, it sets the
    // window's least height, which a screen of 480 rows holds so.
    auto* boxes = new QGridLayout;
    layout->addLayout(boxes);
    int placed = 0;
    const auto box = [&](QCheckBox*& check, const char* name, const char* text) {
        check = Named(new QCheckBox(QString::fromUtf8(text), tabTopo), name);
        boxes->addWidget(check, placed % 4, placed / 4);
        ++placed;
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
    chkLaunch = Named(new QCheckBox(QStringLiteral("Launch browser after export."), tabTopo), "chkLaunch");
    layout->addWidget(chkLaunch);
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
    panETA = Named(new TStatusLabel(grpETA, 1), "panETA");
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
