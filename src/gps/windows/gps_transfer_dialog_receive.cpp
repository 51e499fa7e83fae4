// Tracks and waypoints read from the receiver.
#include "gps/windows/gps_transfer_dialog_internal.h"

#include "foundation/date_text.h"
#include "gps/document_bridge.h"
#include "gps/files/gps_data.h"
#include "gps/gps_receiver.h"

#include <QComboBox>
#include <QDateEdit>

// Reads tracks or waypoints from the receiver into gpsData, under RunBusy, and lets RefreshButtons
// offer what arrived; a failed read skips the steps after it.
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
                // A date of 0.0 counts as none. The filter starts at the day of the first dated
                // point, in track order: with dates 0.0, 0.0, 45000.5 the third point sets it.
                if (point.date == 0.0) continue;
                dtpFiltre->setDate(DayOfDate(point.date));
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
