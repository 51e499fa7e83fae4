// What the dialog shows of the receiver's work: status, gauge, traffic, and the buttons the data read allow.
#include "gps/windows/gps_transfer_dialog.h"

#include "gps/files/gps_data.h"
#include "gps/gps_receiver.h"
#include "gps/receiver_shared.h"
#include "route/route.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

// Turns the receiver's state and the data read into what the dialog displays. The callbacks set in
// CreateReceiver lead here for traffic, texts, errors, progress and list lines, while
// RefreshButtons derives from gpsData what can be accepted. The status line is shared by plain
// texts, receiver texts and errors, and receiverText_ records which kind it holds.
void TfrmGPS::RefreshButtons() {
    const bool data = gpsData && (!gpsData->tracks.empty() || !gpsData->waypoints.empty());
    btOk->setEnabled(data);
    chkFiltre->setEnabled(data);
    dtpFiltre->setEnabled(data);
    chkCumul->setEnabled(gpsData && !gpsData->tracks.empty());
    if (!dtpFiltre->isEnabled()) dtpFiltre->setDate(QDate::currentDate());
    if (document && gps) gps->documentName = document->Name;
}

void TfrmGPS::SetTraffic(QLabel* glyph, bool active) {
    glyph->setStyleSheet(active ? QStringLiteral("color: red") : QStringLiteral("color: green"));
    if (active) {
        glyph->repaint();
        // Restarting gives the timer its full interval again after each sign of traffic.
        timerComm->stop();
        timerComm->start();
    }
}

void TfrmGPS::ShowStatusText(const std::string& text) {
    receiverText_ = false;
    lbStatus->setStyleSheet(QString());
    lbStatus->setText(QString::fromStdString(text));
    lbStatus->repaint();
}

void TfrmGPS::ShowReceiverText(const std::string& text) {
    ShowStatusText(text);
    // Set after ShowStatusText, which clears it. TBusy wipes the line at the end of the work only
    // when this is true, so an error stays readable.
    receiverText_ = !text.empty();
}

void TfrmGPS::ShowError(const std::string& text) {
    receiverText_ = false;
    if (chkTrace->isChecked()) GpsTrace("+++++ TfrmGPS::ShowError: %s\n", text.c_str());
    lbStatus->setStyleSheet(QStringLiteral("color: red"));
    lbStatus->setText(QString::fromStdString(text));
    lbStatus->repaint();
    ShowProgress(200);
}

void TfrmGPS::ShowProgress(int percent) {
    // Above 100 means no gauge, hence the 200 passed by callers; -5 shows as 0.
    cgProgress->setVisible(percent <= 100);
    if (percent <= 100) cgProgress->setValue(std::max(0, percent));
}

void TfrmGPS::ShowStatusItem(const std::string& text) {
    // An empty text is the request to clear the list, not a blank line.
    if (text.empty()) {
        liStatus->clear();
        return;
    }
    liStatus->addItem(QString::fromStdString(text));
    liStatus->setCurrentRow(liStatus->count() - 1);
    if (chkTrace->isChecked()) GpsTrace("----- TfrmGPS::ShowStatusItem: %s\n", text.c_str());
}
