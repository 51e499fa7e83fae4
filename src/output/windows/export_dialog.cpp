/*
 * Runs the export window: one tab page per kind of export, with a file name, a status text and,
 * for pictures, a size remembered for each. Setup must come first with the document, since it
 * fills the default names and sets the check boxes from what the document holds. After that the
 * page in front decides the kind, and the handlers move values between the widgets and the
 * per-kind arrays: UpdateControls writes the stored values into the fields, StoreControls reads
 * them back. The updating flag keeps the first direction from being taken for typing.
 */
#include "output/windows/export_dialog.h"

#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_dialogs.h"
#include "foundation/util_paths.h"
#include "foundation/util_text.h"
#include "foundation/windows/screen_placement.h"
#include "output/calibration_export.h"
#include "output/picture_size_limits.h"
#include "platform/write_target.h"
#include "route/route.h"
#include "route/speed_computer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace {

struct TBrowse {
    // A null here makes btChooseClick ask CalibrationFormatExtension instead, because that
    // extension follows the format chosen at the moment of the click.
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

// Reads a size field as Export does; false (value kept) when Export would refuse it.
bool ReadSize(QLineEdit* edit, int& value) {
    std::string refusal;
    // The refusal text is dropped: the caller needs only the yes or no, and value is untouched on
    // a no.
    const std::optional<int> side = TypedPictureSide(edit->text().toStdString(), std::string(), refusal);
    if (!side) return false;
    value = *side;
    return true;
}

// Tabs with less room beside their captions, each caption still whole: for a screen
// narrower than the tab bar as the style draws it.
class TNarrowTabsStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        // Only the horizontal room is cut, to a third: 24 pixels become 8. The other metrics pass
        // through, so the captions keep their font and height.
        return metric == PM_TabBarTabHSpace ? value / 3 : value;
    }
};

} // namespace

TfrmExport::TfrmExport(QWidget* parent) : TDialogBase(parent, "frmExport", -1) {
    setWindowTitle(QString::fromStdString(qorUtil::PlainCaption(LoadStr(strid::MenuExport))));
    BuildLayout();
    pgExport->setCurrentWidget(tabTopo);
}

// Every page's tab in sight as the window first opens, with the captions it shows: as
// wide as the whole tab bar (Qt opens a window at two thirds of the screen at most),
// within the screen's room; a narrower screen scrolls the tabs. Later openings keep the
// width, which stays where the user left it. The size hint of tabs that scroll counts
// only a part of the bar: it is taken with the tabs not scrolled.
void TfrmExport::SizeForShowing() {
    // The flag is set by the first call and its former value tested, so each later call returns
    // here and the user's width stands.
    if (std::exchange(sized_, true)) return;
    const auto wholeWidth = [this] {
        // Scrolling is switched off just for the measurement and back on before returning;
        // updateGeometry makes the layout drop its cached hint each time, without which sizeHint
        // could still give the former width.
        pgExport->setUsesScrollButtons(false);
        pgExport->updateGeometry();
        const int whole = sizeHint().width();
        pgExport->setUsesScrollButtons(true);
        pgExport->updateGeometry();
        return whole;
    };
    const int room = RoomOnScreen(*this).width();
    int whole = wholeWidth();
    if (whole > room) { // the tabs' captions closer together, where that saves the arrows
        auto* narrow = new TNarrowTabsStyle;
        // setStyle does not take ownership of the style, so the dialog is made its parent and
        // deletes it.
        narrow->setParent(this);
        pgExport->tabBar()->setStyle(narrow);
        whole = wholeWidth();
    }
    // With 800 pixels of room and a bar of 900, the narrow style is tried; if that gives 760 the
    // window becomes 760 wide, if it still gives 820 the window stops at 800 and the tabs scroll.
    // A window that is already wider is not shrunk.
    const int within = std::min(whole, room);
    if (width() < within) resize(within, height());
}

TfrmExport::~TfrmExport() = default;

// A folder of that name does not count as an existing file, and neither does an empty name.
bool TfrmExport::FileExists(const std::string& file) {
    return QFileInfo(QString::fromStdString(file)).isFile();
}

// Prepares the window for one showing. The document is kept as a bare pointer that the later
// handlers use, so it must outlive them. The route is set before BuildDefaultFileNames, which does
// nothing without one, and pgExportChange comes last because it shows the values filled in here.
void TfrmExport::Setup(TRoute* document, std::vector<const TScaler*> coordinateFormats,
                       const std::vector<std::string>& formatNames, int currentFormat) {
    route = document;
    formats = std::move(coordinateFormats);
    saveDialogWords_.clear(); // a new showing asks again
    scope_ = NewExportScope();
    userNamed_ = {};
    BuildDefaultFileNames();
    bool notes = false;
    bool pictures = false;
    bool symbols = false;
    for (const TWayPoint& p : route->Points) {
        notes = notes || !p.Notes.empty();
        // A picture counts only if its file is there now; a point that names a missing file does
        // not tick the box.
        pictures = pictures || (p.HasPicture() && FileExists(p.Picture));
        symbols = symbols || p.HasSymbol();
    }
    chkPointNotes->setChecked(notes);
    chkPointPictures->setChecked(pictures);
    // Symbols only ever tick the box: unlike notes and pictures, their absence leaves it as it
    // was.
    if (symbols) chkSymbols->setChecked(true);
    chkDuration->setText(QString::fromStdString(LoadStr(strid::RoadbookDuration)));
    TSpeedComputer* speeds = GetSpeedComputer();
    // Durations need either a current speed profile or dates in the route; with neither, the box
    // is disabled and also unticked, so that an earlier tick does not stay in force.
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
        // Row 0 is the "no coordinates" entry, so format number n stands in row n + 1:
        // currentFormat 2 selects row 3. This is used when the remembered format name is not in
        // the list, where findText gives -1.
        if (selection < 0) selection = currentFormat + 1;
    }
    // The clamp keeps the row within the list, whatever currentFormat was given.
    cbBaliseFormat->setCurrentIndex(std::clamp(selection, 0, cbBaliseFormat->count() - 1));
    cbGPXFormat->setCurrentIndex(std::clamp<int>(GetOptions().GPXExportFormat, 0, cbGPXFormat->count() - 1));
    chkAllAlt->setVisible(cbGPXFormat->currentIndex() <= 1);
    pageStatus = {};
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
    // The kind is read from a property of the page, not from the tab's position, so the tabs can
    // be reordered without touching this code.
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
    // While this is set, txFileChange returns at once; otherwise filling the file field would mark
    // the name as the user's and clear the page's status.
    updating = true;
    if (IsPictureKind(kind)) {
        if (chkMapSize->isChecked()) {
            int w = 0;
            int h = 0;
            // With a plugin in use the size comes from the extent of the route's points;
            // otherwise, or with no points, it comes from the map itself.
            if (route->Scaler.PluginInUse() && !route->Points.empty()) {
                TRect extent;
                route->PixelExtent(extent, false);
                w = extent.right - extent.left;
                h = extent.bottom - extent.top;
            } else {
                route->Scaler.GetMapSize(w, h, false);
            }
            // A size that could not be found leaves the previous one in place.
            if (w > 0 && h > 0) {
                widths[0] = w;
                heights[0] = h;
            }
        }
        // Two sizes are kept, slot 0 for the map and slot 1 for the other picture kind;
        // StoreControls uses the same rule.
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
        // The .eta file is named after the map picture, "map.bmp" giving "map.eta", so it needs a
        // picture path and no plugin.
        const bool possible = !route->Scaler.PluginInUse() && !route->Scaler.picturePath.empty();
        chkETA->setEnabled(possible);
        if (possible) {
            const std::string eta = qorUtil::WithoutFileExtension(route->Scaler.picturePath) + ".eta";
            panETA->setText(QString::fromStdString(eta));
            // Ticked by default only when no such file exists, so replacing one takes a deliberate
            // tick.
            chkETA->setChecked(!FileExists(eta));
        } else {
            panETA->clear();
            chkETA->setChecked(false);
        }
        const std::string eta = panETA->text().toStdString();
        // In the words of the label's own "Fichier existant !", the open document's file too.
        lbETAExist->setText(platform::IsHeldFile(eta) && FileExists(eta)
                                ? QString::fromStdString(LoadStr(strid::EtaExistingHeldFile))
                                : QStringLiteral("Fichier existant !"));
        lbETAExist->setVisible(!eta.empty() && FileExists(eta));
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
    const std::string folder = platform::FolderPartOf(file); // a "\" is a character of the name
    // An existing file is reported first, except one that ExportedAndUntouched recognises for this
    // showing's scope, which goes on to the folder test. A bare name has an empty folder part and
    // raises no folder message.
    if (FileExists(file) && !ExportedAndUntouched(file, scope_)) {
        // The open document's own file is said as such, where the name is chosen.
        lbFileError->setText(QString::fromStdString(
            LoadStr(platform::IsHeldFile(file) ? strid::ExistingHeldFile : strid::ExistingFile)));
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
    // Drawn immediately rather than at the next turn of the event loop, so the text shows even
    // while a long export keeps the loop waiting.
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
    userNamed_[kind] = true;
    CheckFileFolder(fileNames[kind]);
    pageStatus[kind].clear(); // the last export's status speaks of the former file
    ShowPageStatus();
}

void TfrmExport::btChooseClick() {
    const TExportKind kind = ExportKind();
    if (kind == ekNone) return;
    // The typed size and name are stored first, because UpdateControls below refills the fields
    // from the stored values and would lose them.
    StoreControls();
    const TBrowse& browse = kBrowse[kind];
    const std::string extension = browse.extension ? browse.extension : CalibrationFormatExtension();
    const std::string title =
        qorUtil::PlainCaption(pgExport->tabText(pgExport->currentIndex()).toStdString());
    const std::string chosen =
        qorUtil::ExecuteFileDialog(extension, LoadStr(browse.filterId), fileNames[kind], true, title);
    if (chosen.empty()) return;
    fileNames[kind] = chosen;
    userNamed_[kind] = true;
    pageStatus[kind].clear();
    // Keeps the file's change stamp from just after the dialog, under the chosen name; Setup
    // clears these, so the record lasts for one showing.
    saveDialogWords_[chosen] = ChangeStampOf(chosen);
    UpdateControls();
}

void TfrmExport::rdgFormatClick() {
    const TExportKind kind = ExportKind();
    if (kind == ekNone) return;
    // Only the extension changes, "map.old" becoming "map." plus the new format's; the folder and
    // a name typed by the user are kept.
    fileNames[kind] = qorUtil::WithoutFileExtension(fileNames[kind]) + "." + CalibrationFormatExtension();
    pageStatus[kind].clear();
    UpdateControls();
}

void TfrmExport::cbBaliseFormatClick() {
    TOptions& o = GetOptions();
    // The format is remembered by its text, which Setup looks up again with findText, and the
    // options are marked modified only on a real change.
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
