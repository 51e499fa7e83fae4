// The document's route written to the handheld.
#include "output/windows/transfer_window.h"

#include "foundation/lang_strings.h"
#include "output/wren_sync_dir.h"
#include "output/wren_transfer.h"
#include "route/route.h"

#include <QDateTime>

// Exports the document's route into the handheld's trace folder, which HandheldFolder finds or
// offers to create. An empty folder ends the handler silently, because HandheldFolder has already
// shown the reason on the status line.
void TfrmTransfert::btRouteClick() {
    if (!document_) return;
    const std::string folder = HandheldFolder(wren::kTraceFolder, true);
    if (folder.empty()) return;
    const auto written = wren::ExportRoute(gps_, *document_, folder, QDateTime::currentDateTime());
    if (!written) {
        if (!written.Message().empty()) ShowError(written.Message()); // else the user said No
        return;
    }
    ShowStatus(TranslateKey("_export_route") + written.Value());
}
