// Tracks and waypoints read from the receiver.
#include "gps/windows/gps_transfer_dialog_internal.h"

#include "gps/document_bridge.h"
#include "gps/files/gps_data.h"
#include "gps/gps_receiver.h"

#include <QComboBox>
#include <QDateEdit>

namespace {

QDate DayOfDocumentDate(double date) {
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(date));
}

} // namespace

void TfrmGPS::btGetTrackClick() {
    RunBusy([this] {
        gps->getLog(gpsData->tracks);
        RefreshButtons();
        cbTracks->clear();
        for (const std::string& entry : TrackListEntries(*gpsData))
            cbTracks->addItem(QString::fromStdString(entry));
        bool dated = false;
        for (const TGPSTrack& track : gpsData->tracks) {
            for (const TSemicircle& point : track.points) {
                if (point.date == 0.0) continue;
                dtpFiltre->setDate(DayOfDocumentDate(point.date));
                dated = true;
                break;
            }
            if (dated) break;
        }
        if (cbTracks->count() > 0) cbTracks->setCurrentIndex(0);
    });
}

void TfrmGPS::btReadWaypointsClick() {
    RunBusy([this] {
        gpsData->symbolSet = gps->GetSymbolSet();
        gps->ReadWaypoints(gpsData->waypoints);
        RefreshButtons();
    });
}
