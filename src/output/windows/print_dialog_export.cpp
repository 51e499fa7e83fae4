// The export of what the preview shows.
#include "output/windows/print_dialog.h"

#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_dialogs.h"
#include "foundation/util_messages.h"
#include "foundation/util_paths.h"
#include "foundation/util_text.h"
#include "foundation/windows/dialog_work.h"
#include "foundation/windows/late_progress.h"
#include "output/map_exporter.h"
#include "output/picture_size_limits.h"
#include "output/print_sizes.h"
#include "output/route_map.h"
#include "output/windows/export_dialog.h"
#include "platform/ui_provider.h"
#include "route/document_read.h"
#include "route/route.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kLargestExport = 4000;

constexpr int kCurveExportWidth = 800;

constexpr int kCurveExportHeight = 300;

} // namespace

// The side file follows the choice on the export window's map page, once that
// window exists beside this one; none before.
int TfrmPrint::ExportWindowCalibrationKind() const {
    const QWidget* owner = parentWidget();
    const TfrmExport* exportWindow = owner ? owner->findChild<TfrmExport*>() : nullptr;
    return exportWindow ? exportWindow->MapCalibrationKind() : 0;
}

void TfrmPrint::btExportClick() {
    if (!params_ || FieldRefused()) return;
    const TDialogWork work(*this);                // a close meanwhile is Stop, and closes once this ends
    const TDocumentRead reading(*documentRoute_); // the document as it stands now: a fix meanwhile waits
    const TOptions& options = GetOptions();
    std::string folder = options.ExportDirHTML;
    const QFileInfo document(QString::fromStdString(documentRoute_->FileName));
    if (folder.empty() && !documentRoute_->FileName.empty()) folder = document.path().toStdString();
    if (folder.empty()) folder = QDir::currentPath().toStdString();
    std::string name = documentRoute_->FileName.empty()
                           ? "temp"
                           : qorUtil::WithoutFileExtension(qorUtil::FileNamePart(documentRoute_->FileName));
    if (!MapPageActive()) name += LoadStr(strid::ElevationSuffix);
    const std::string caption = qorUtil::PlainCaption(btExport->text().toStdString());
    // The size of the map picture is checked and asked about before the file is chosen:
    // the save dialog asks before it replaces a file, which a picture refused here
    // would then leave unwritten.
    TPrintParams picture = *params_;
    picture.FixedScale = false;
    int width = kCurveExportWidth, height = kCurveExportHeight;
    if (MapPageActive()) {
        const TRect framed = PrintExtent(*printedRoute_, picture);
        width = framed.Width();
        height = framed.Height();
        if (const std::string refusal = PictureSizeRefusal(width, height); !refusal.empty()) {
            SetStatusError(LoadStr(strid::ExportFailed));
            qorUtil::ShowMessageFmt("%s", refusal.c_str());
            return;
        }
        if (width > kLargestExport || height > kLargestExport) {
            const std::string question =
                qorUtil::FormatC(LoadStr(strid::ExportSizeWarning).c_str(), width, height);
            if (platform::Ui().Ask(caption, question, platform::MessageIcon::Warning,
                                   platform::Buttons::YesNo) != platform::Answer::Yes)
                return;
        }
    }
    const std::string file = qorUtil::ExecuteFileDialog(
        MapPageActive() ? "bmp" : "emf", LoadStr(strid::ExportPictureFilter), name, true, caption, folder);
    if (file.empty()) return;

    std::unique_ptr<TExporter> exporter;
    if (MapPageActive()) {
        auto map = std::make_unique<TMapExporter>(printedRoute_, width, height);
        map->params = picture;
        map->calibrationKind = ExportWindowCalibrationKind();
        map->progressTextId = strid::ExportingMap;
        exporter = std::move(map);
    } else {
        exporter = std::make_unique<TCurveExporter>(printedRoute_, width, height);
        exporter->progressTextId = strid::ExportingCurve;
    }
    exporter->progressEvent = [this](const std::string& text) { SetStatusInfo(text); };
    exporter->agreedFile = file; // the save dialog asked of it, and of nothing named after it
    exporter->scope = exportScope_;
    // Telling whether a file holds what an export wrote reads it once: a large
    // one shows the gauge and may be stopped, as on the export window.
    TLateProgress progress([this] {
        return std::make_unique<TDialogProgress>(
            *this, *cgProgress, *btStop,
            std::vector<QWidget*>{tabPrint, panPreview, btSetup, btOk, btExport, btCancel});
    });
    exporter->progress = &progress;
    const platform::TOutcome outcome = exporter->Export(file);
    if (outcome) return;
    SetStatusError(LoadStr(!outcome.WasCancelled() ? strid::ExportFailed
                           : progress.Cancelled()  ? strid::ExportStopped
                                                   : strid::ExportDeclined));
    // Why, unless the user said No to a question of the export.
    if (!outcome.WasCancelled() && !outcome.Message().empty())
        qorUtil::ShowMessageFmt("%s", outcome.Message().c_str());
}
