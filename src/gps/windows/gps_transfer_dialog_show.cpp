// Showing the dialog: the link, the lists and the receiver from the options and the document.
#include "gps/windows/gps_transfer_dialog.h"

#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/windows/screen_placement.h"
#include "gps/document_bridge.h"
#include "gps/files/gps_data.h"
#include "gps/gps_receiver.h"
#include "gps/receiver_drives.h"
#include "gps/receiver_shared.h"
#include "gps/windows/port_list.h"
#include "platform/ui_provider.h"
#include "route/balise_set.h"
#include "route/route.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>

// Every page's texts on one line where the screen has room: Qt opens a window at two
// thirds of the screen at most, and the pages' long texts wrap at the least width,
// which a screen of 640 x 480 holds.
void TfrmGPS::SizeForShowing() {
    // The dialog only grows here: with a hint of 900 and room for 800, a width of 600 becomes 800,
    // while one of 850 stays.
    const int within = std::min(sizeHint().width(), RoomOnScreen(*this).width());
    if (width() < within) resize(within, height());
}

void TfrmGPS::showEvent(QShowEvent* event) {
    TDialogBase::showEvent(event);
    Guarded([this] { FormShow(); });
    // done() stops this timer, so each showing has to start it again.
    timerDrives->start();
}

void TfrmGPS::FormShow() {
    const bool wasUpdating = updating;
    // Filling the controls is not a choice by the user: with this set, grpDeviceClick and
    // cbCOMClick return before they touch the receiver's port or the options.
    updating = true;
    TOptions& o = GetOptions();
    if (!FillPortList(*cbCOM, o.DefaultGPSPort)) cbCOM->setCurrentIndex(0);
    chkUSB->setChecked(o.DefaultGPSUSB);

    if (document && document->Scaler.IsCalibrated())
        ShowStatusText("");
    else
        ShowError(LoadStr(strid::GpsReferentialWarning));

    const bool hasMap = document && (document->Scaler.PluginInUse() || !document->Scaler.picturePath.empty());
    chkNoOut->setEnabled(hasMap);
    chkNoOut->setChecked(hasMap);

    liBalises->clear();
    if (document) {
        for (std::size_t i = 0; i < document->BaliseSets.size(); ++i) {
            const TBaliseSet& set = document->BaliseSets[i];
            // Empty sets get no row, so a row number is not a set index: if set 0 is empty, row 0
            // stands for set 1. The index stored with the item is what btSendRouteClick uses to
            // find the set again.
            if (set.Points.empty()) continue;
            auto* item = new QListWidgetItem(QString::fromStdString(set.GetCaption()), liBalises);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(set.Visible ? Qt::Checked : Qt::Unchecked);
            item->setData(Qt::UserRole, static_cast<int>(i));
        }
    }

    const QString documentName = document ? QString::fromStdString(document->Name) : QString();
    cbLogName->clear();
    cbLogName->addItem(QString::fromStdString(o.DefaultLogName));
    cbLogName->addItem(documentName);
    cbLogName->setCurrentIndex(0);

    FillDriveList();

    // No gpsData yet means the first showing. Later ones keep the receiver and the data read, and
    // only bring the controls of the device type up to date.
    if (!gpsData) {
        // A stored model out of range still selects a button: 7 becomes 2, and -1 becomes 0.
        const int model = std::clamp<int>(o.DefaultGPSModel, 0, 2);
        grpDevice->button(model)->setChecked(true);
        if (model == 1) cbLogName->setCurrentText(documentName);
        grpDeviceClick();
        // grpDeviceClick stops before creating the receiver while updating is set, so it is made
        // here, ahead of RefreshButtons, which gives it the document's name, and of ChoosePort,
        // which sets its port.
        CreateReceiver();
        gpsData = std::make_unique<TGPSFile>();
        SetTraffic(lbSend, false);
        SetTraffic(lbReceive, false);
        RefreshButtons();
        chkTrace->setChecked(GPSTrace);
        liStatus->clear();
        const QString title = QString::fromStdString(platform::ApplicationTitle());
        const QString readCaption = QStringLiteral("GPS -> ") + title;
        const QString writeCaption = title + QStringLiteral(" -> GPS");
        for (const char* name : {"grpReadLog", "grpReadWaypoints"})
            findChild<QGroupBox*>(QString::fromLatin1(name))->setTitle(readCaption);
        for (const char* name : {"grpWriteLog", "grpWriteWaypoints", "grpWriteRoute"})
            findChild<QGroupBox*>(QString::fromLatin1(name))->setTitle(writeCaption);
        // A stored rate that the list lacks gives -1 from findText, which becomes the first entry.
        if (cbBaud->currentIndex() < 0)
            cbBaud->setCurrentIndex(std::max(0, cbBaud->findText(QString::number(o.DefaultGPSBaud))));
        udMaxLegs->setValue(o.DefaultGPSMaxLegs);
        chkAutoNext->setChecked(o.DefaultGPSAutoNextRoute);
        // Comes last because SetupPort reads the port, rate, USB and drive from the controls
        // filled above.
        ChoosePort();
    } else {
        grpDeviceClick();
    }
    updating = wasUpdating;
}

void TfrmGPS::FillDriveList() {
    const std::vector<std::string> drives = ReceiverDrives();
    QStringList entries;
    for (const std::string& drive : drives)
        entries << QString::fromStdString(drive);
    QStringList current;
    for (int i = 0; i < cbDrive->count(); ++i)
        current << cbDrive->itemText(i);
    // An unchanged list is left alone, which keeps the current selection undisturbed.
    if (entries == current && cbDrive->count() > 0) return;
    const QString chosen =
        cbDrive->count() > 0 ? cbDrive->currentText() : QString::fromStdString(GetOptions().DefaultGPSDrive);
    cbDrive->clear();
    cbDrive->addItems(entries);
    int index = cbDrive->findText(QString::fromStdString(GetOptions().DefaultGPSDrive));
    // The drive selected before the refill wins if it is still listed, then the one in the
    // options, then the first entry. With E: chosen but gone, a list of C: and D: and D: in the
    // options, the index is 1.
    if (!chosen.isEmpty() && cbDrive->findText(chosen) >= 0) index = cbDrive->findText(chosen);
    cbDrive->setCurrentIndex(std::max(0, index));
}
