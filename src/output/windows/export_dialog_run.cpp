// The export itself: the kind's exporter, run on the proposed or chosen file.
#include "output/windows/export_dialog.h"

#include "foundation/c_format.h"
#include "foundation/exported_files.h"
#include "foundation/options.h"
#include "foundation/print_params.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_dialogs.h"
#include "foundation/util_guards.h"
#include "foundation/util_messages.h"
#include "foundation/util_paths.h"
#include "foundation/windows/dialog_progress.h"
#include "foundation/windows/dialog_work.h"
#include "foundation/windows/field_caption.h"
#include "foundation/windows/late_progress.h"
#include "output/calibration_export.h"
#include "output/data_exporters.h"
#include "output/map_exporter.h"
#include "output/picture_size_limits.h"
#include "platform/ui_provider.h"
#include "platform/write_target.h"
#include "route/document_read.h"
#include "route/route.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The typed picture size, refused with the field's name and why: 0 or "12x" is no
// size, and one too large to draw is said before anything is written. Sizes of
// disabled fields (the map's own size) are the exporter's to check.
bool PictureSizeTaken(QLineEdit* width, QLineEdit* height,
                      const std::function<void(const std::string&)>& status) {
    if (!width->isEnabled()) return true;
    std::string refusal;
    QLineEdit* wrong = nullptr;
    std::optional<int> sides[2];
    QLineEdit* const edits[2] = {width, height};
    for (int i = 0; i < 2 && !wrong; ++i) {
        sides[i] = TypedPictureSide(edits[i]->text().toStdString(), FieldCaption(width), refusal);
        if (!sides[i]) wrong = edits[i];
    }
    if (!wrong) {
        refusal = PictureSizeRefusal(*sides[0], *sides[1]);
        if (!refusal.empty()) wrong = width;
    }
    if (!wrong) return true;
    status(refusal);
    platform::Ui().ShowMessage(platform::ApplicationTitle(), refusal, platform::MessageIcon::Warning);
    wrong->setFocus();
    return false;
}

} // namespace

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
    const TDialogWork work(*this);       // a close meanwhile is Stop, and closes once this ends
    const TDocumentRead reading(*route); // the document as it stands now: a fix meanwhile waits
    StoreControls();
    std::unique_ptr<TExporter> exporter = CreateExporter(kind);
    if (!exporter) return;
    exporter->progressEvent = [this](const std::string& text) { SetStatus(text); };
    const std::string file = fileNames[kind];
    // The save dialog asked of the name it gave, as long as that file is as it
    // was then; files an export wrote are no loss while they hold what it wrote.
    // The export asks of every other existing file it would replace, a typed or
    // proposed name and the files named after it among them, in one question.
    if (StillAgreed(file)) exporter->agreedFile = file;
    exporter->scope = scope_;
    // Telling whether a file holds what an export wrote reads it once: a large
    // one shows the gauge and may be stopped.
    TLateProgress progress([this] {
        return std::make_unique<TDialogProgress>(
            *this, *cgProgress, *btStop,
            std::vector<QWidget*>{pgExport, panFile, panSize, btExport, btCancel});
    });
    exporter->progress = &progress;
    const platform::TOutcome result = exporter->Export(file);
    if (!result) {
        SetStatus(LoadStr(!result.WasCancelled() ? strid::ExportFailed
                          : progress.Cancelled() ? strid::ExportStopped
                                                 : strid::ExportDeclined));
        if (!result.WasCancelled() && !result.Message().empty())
            qorUtil::ShowMessageFmt("%s", result.Message().c_str());
        CheckFileFolder(file); // a file written here and changed since is said to exist again
        return;
    }
    if (kind == ekHtml && chkLaunch->isChecked()) {
        SetStatus(LoadStr(strid::LaunchingBrowser));
        qorUtil::ShellOpen(file);
    }
    SetStatus(LoadStr(strid::ExportDone));
    CheckFileFolder(file); // what an export wrote is no warning, until it changes
    if (kind != ekCalibration) {
        TOptions& o = GetOptions();
        const std::string folder = platform::FolderPartOf(file);
        if (folder != o.ExportDirHTML) { // names differing in case are two folders here
            o.ExportDirHTML = folder;
            o.Modified = true;
            // The names the program proposed move into the new folder; a name the
            // user chose stays, and this page keeps the name it just wrote.
            const std::array<std::string, kExportKindCount> before = fileNames;
            BuildDefaultFileNames();
            for (std::size_t page = 0; page < fileNames.size(); ++page)
                if (userNamed_[page]) fileNames[page] = before[page];
            fileNames[kind] = file;
            UpdateControls();
        }
    }
}

bool TfrmExport::StillAgreed(const std::string& file) const {
    const auto word = saveDialogWords_.find(file);
    return word != saveDialogWords_.end() && word->second == ChangeStampOf(file);
}
