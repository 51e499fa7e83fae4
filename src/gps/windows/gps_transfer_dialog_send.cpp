// The document's track, route and waypoints sent to the receiver.
#include "gps/windows/gps_transfer_dialog_internal.h"

#include "foundation/options.h"
#include "foundation/setting_value.h"
#include "gps/document_bridge.h"
#include "gps/files/gps_data.h"
#include "gps/gps_receiver.h"
#include "route/balise_set.h"
#include "route/route.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>

// A send replaces the data read: they are no longer offered. What is sent is
// built apart, since it is the document's own data and nothing to accept.
TGPSFile TfrmGPS::StartSend() {
    gpsData = std::make_unique<TGPSFile>();
    cbTracks->clear();
    RefreshButtons();
    TGPSFile sent;
    sent.symbolSet = gps->GetSymbolSet();
    sent.AllAltitudes = true;
    sent.GPSNames = !(DeviceType() == 1 && chkUSB->isChecked());
    sent.OnlyInMap = chkNoOutOfMap->isChecked();
    sent.MaxRoutePoints = udMaxLegs->value();
    sent.SplitRoutes = chkAutoNext->isChecked();
    return sent;
}

void TfrmGPS::btWriteTrackClick() {
    if (!document) return;
    RunBusy([this] {
        TGPSFile sent = StartSend();
        // The log's name, without blanks at its ends, is sent and kept alike.
        const std::string name =
            SettingValueOf(cbLogName->currentText().toStdString(), TFieldBlanks::MeanNothing);
        TOptions& o = GetOptions();
        if (name != document->Name && name != o.DefaultLogName) {
            o.DefaultLogName = name;
            MarkOptionsModified();
        }
        BuildFromDocument(sent, *document);
        if (sent.tracks.empty()) return;
        sent.tracks.front().name = name;
        gps->WriteTrack(sent.tracks);
    });
}

void TfrmGPS::btSendRouteClick(bool routeToo) {
    if (!document) return;
    RunBusy([this, routeToo] {
        TGPSFile sent = StartSend();
        TRoute copy(*document);
        if (!routeToo) {
            // Only the beacon sets checked in the list are sent.
            for (TBaliseSet& set : copy.BaliseSets)
                set.Visible = false;
            for (int row = 0; row < liBalises->count(); ++row) {
                const QListWidgetItem* item = liBalises->item(row);
                const int index = item->data(Qt::UserRole).toInt();
                if (index >= 0 && index < static_cast<int>(copy.BaliseSets.size()))
                    copy.BaliseSets[static_cast<std::size_t>(index)].Visible =
                        item->checkState() == Qt::Checked;
            }
        }
        sent.NumberAllPoints = rdgAllPoints->checkedId() == 1;
        sent.NextNumber = udAutoNum->value();
        BuildFromDocument(sent, copy);
        sent.MakeWaypointNamesUnique(gps->MaxWaypointNameLength());
        if (routeToo)
            gps->SendRoutes(sent.routes, udRouteIndex->value());
        else
            gps->SendWaypoints(sent.waypoints);
    });
}
