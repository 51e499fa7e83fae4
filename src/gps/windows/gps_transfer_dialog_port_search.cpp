// Auto: the receiver looked for on every link.
#include "gps/windows/gps_transfer_dialog_internal.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/gps_receiver.h"
#include "gps/receiver_port_search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>

// Looks for the receiver over the drives, ports and rates listed in the dialog's own boxes, inside
// RunBusy so that Stop stays usable. SearchReceiverPort drives the search through the callbacks:
// setup puts a link into the controls and the port, detect asks the receiver, and stopRequested
// polls for Stop. A link found is saved in the options; otherwise the earlier port, rate and USB
// choice return.
void TfrmGPS::btAutoPortClick() {
    RunBusy([this] {
        const bool wasUpdating = updating;
        // While this is set cbCOMClick returns at once, so links merely being tried are not stored
        // in the options.
        updating = true;
        stopRequested = false;
        liStatus->clear();
        const bool usb = chkUSB->isChecked();
        const int com = cbCOM->currentIndex();
        const int baud = cbBaud->currentIndex();
        const bool magellan = DeviceType() == 1;
        std::vector<std::string> drives;
        for (int i = 0; i < cbDrive->count(); ++i)
            drives.push_back(cbDrive->itemText(i).toStdString());
        std::vector<std::string> ports;
        for (int i = 0; i < cbCOM->count(); ++i)
            ports.push_back(cbCOM->itemText(i).toStdString());
        std::vector<int> rates;
        for (int i = 0; i < cbBaud->count(); ++i)
            rates.push_back(cbBaud->itemText(i).toInt());

        bool setupFailed = false;
        TPortSearchSteps steps;
        steps.setup = [&](const TReceiverLink& link) {
            chkUSB->setChecked(link.usb);
            if (link.usb) {
                cbDrive->setCurrentIndex(cbDrive->findText(QString::fromStdString(link.drive)));
            } else {
                cbCOM->setCurrentIndex(cbCOM->findText(QString::fromStdString(link.port)));
                cbBaud->setCurrentIndex(cbBaud->findText(QString::number(link.baud)));
                cbCOM->repaint();
                cbBaud->repaint();
            }
            // A port that cannot be had at that rate is one more place the receiver is not.
            try {
                SetupPort();
                setupFailed = false;
            } catch (...) {
                // When GetPort throws, gps->port still holds the previous link's port; the flag
                // makes detect answer false instead of trying that one again.
                setupFailed = true;
            }
        };
        steps.detect = [&] {
            if (setupFailed) return false;
            try {
                return gps->Detect();
            } catch (...) {
                return false;
            }
        };
        steps.item = [this](const std::string& line) { ShowStatusItem(line); };
        steps.stopRequested = [this] {
            // Running the pending events here lets a click on Stop reach btStopClick, which sets
            // the flag returned next.
            QCoreApplication::processEvents();
            return stopRequested;
        };
        if (SearchReceiverPort(magellan, drives, ports, rates, steps)) {
            ShowStatusText("Ok.");
            SavePortOptions();
        } else {
            chkUSB->setChecked(usb);
            cbCOM->setCurrentIndex(com);
            cbBaud->setCurrentIndex(baud);
            SetupPort();
            ShowError(LoadStr(strid::GpsNoneFound));
        }
        updating = wasUpdating;
    });
}
