// The receiver itself: what it is, power off or reinit, Stop.
#include "gps/windows/gps_transfer_dialog_internal.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/gps_receiver.h"

#include <QLabel>
#include <QListWidget>

void TfrmGPS::btTestClick(bool withProtocols) {
    RunBusy([this, withProtocols] {
        liStatus->clear();
        ShowStatusText("");
        int id = 0;
        std::string version;
        std::string description;
        if (gps->GetProductData(id, version, description)) {
            ShowStatusItem("GPS = " + description);
            ShowStatusItem("Version = " + version);
            ShowStatusItem(qorUtil::FormatC("ID = %d", id));
        } else {
            // No answer: say where the receiver was looked for, as the automatic search does,
            // under the receiver's own reason in the status line.
            ShowStatusItem(LoadStr(strid::GpsNotOn) + LinkText());
            if (lbStatus->text().isEmpty()) ShowError(LoadStr(strid::GpsNoneFound));
        }
        if (withProtocols) gps->ShowProtocols();
    });
}

void TfrmGPS::btPowerOffClick() {
    RunBusy([this] {
        if (gps->CanPowerOff())
            gps->PowerOff();
        else
            gps->Reinit();
    });
}

void TfrmGPS::btStopClick() {
    if (gps) gps->Cancel();
    stopRequested = true;
}
