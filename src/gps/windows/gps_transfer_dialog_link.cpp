// The receiver type and its link (port, rate, USB drive), kept in the options.
#include "gps/windows/gps_transfer_dialog_internal.h"

#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/windows/setting_field.h"
#include "gps/com_share.h"
#include "gps/gps_receiver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

void TfrmGPS::grpDeviceClick() {
    const int type = DeviceType();
    chkUSB->setEnabled(type == 0 || type == 1);
    if (!chkUSB->isEnabled()) chkUSB->setChecked(false);
    cbDrive->setVisible(type == 1);
    lbDrive->setVisible(type == 1);
    cbDrive->setEnabled(chkUSB->isChecked());
    lbDrive->setEnabled(chkUSB->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{grpPort, cbCOM, cbBaud, btAutoPort})
        w->setEnabled(type != 2);
    if (type != 2) chkUSBClick();
    if (updating) return;
    CreateReceiver();
    ChoosePort();
    TOptions& o = GetOptions();
    if (o.DefaultGPSModel != type) {
        o.DefaultGPSModel = static_cast<std::int16_t>(type);
        MarkOptionsModified();
    }
}

void TfrmGPS::chkUSBClick() {
    const bool usb = chkUSB->isChecked();
    const bool magellan = DeviceType() == 1;
    cbDrive->setEnabled(usb && magellan);
    lbDrive->setEnabled(usb && magellan);
    for (QWidget* w :
         std::initializer_list<QWidget*>{cbCOM, cbBaud, findChild<QLabel*>(QStringLiteral("lbSerial"))})
        w->setEnabled(!usb || magellan);
    cbCOMClick();
}

void TfrmGPS::cbCOMClick() {
    if (updating) return;
    ChoosePort();
    SavePortOptions();
}

// A port chosen that cannot be had says why; the choice is kept all the same.
void TfrmGPS::ChoosePort() {
    try {
        SetupPort();
    } catch (const TCommPort::ECommError& e) {
        ShowError(e.GetMessage());
    }
}

void TfrmGPS::CreateReceiver() {
    gps.reset();
    gps = TGPS::Create(static_cast<std::uint8_t>(DeviceType()));
    if (!gps) return;
    gps->SetEvents([this](unsigned char) { SetTraffic(lbSend, true); },
                   [this](unsigned char) { SetTraffic(lbReceive, true); },
                   [this](const std::string& t) { ShowReceiverText(t); },
                   [this](const std::string& t) { ShowError(t); }, [this](int n) { ShowProgress(n); },
                   [this](const std::string& t) { ShowStatusItem(t); });
    btPowerOff->setText(gps->CanPowerOff() ? LoadQStr(strid::ButtonPowerOff) : QStringLiteral("Reinit"));
    btWriteTrack->setEnabled(gps->CanWriteTrack());
}

void TfrmGPS::SetupPort() {
    if (!gps) return;
    const int type = DeviceType();
    gps->usbDrive.clear();
    if (type == 0 && chkUSB->isChecked()) {
        gps->port = nullptr; // the receiver uses USB
        return;
    }
    gps->port = GetComShare()->GetPort(cbCOM->currentText().toStdString(), cbBaud->currentText().toInt());
    if (type == 1 && chkUSB->isChecked()) gps->usbDrive = cbDrive->currentText().toStdString();
}

void TfrmGPS::SavePortOptions() {
    TOptions& o = GetOptions();
    // A port or drive that the settings cannot keep as typed (a blank at its
    // ends may be part of a device's or folder's name) is said, and the stored
    // ones stay.
    const auto port = SettingFromField(*cbCOM, cbCOM->currentText(), TFieldBlanks::MayMeanSomething,
                                       TValueRefused::UsedHere);
    if (!port) return;
    const auto drive = SettingFromField(*cbDrive, cbDrive->currentText(), TFieldBlanks::MayMeanSomething,
                                        TValueRefused::UsedHere);
    if (!drive) return;
    const int baud = cbBaud->currentText().toInt();
    const bool usb = chkUSB->isChecked();
    if (*port == o.DefaultGPSPort && baud == o.DefaultGPSBaud && usb == o.DefaultGPSUSB &&
        *drive == o.DefaultGPSDrive)
        return;
    o.DefaultGPSPort = *port;
    o.DefaultGPSBaud = baud;
    o.DefaultGPSUSB = usb;
    o.DefaultGPSDrive = *drive;
    MarkOptionsModified();
}

// Where the receiver is looked for: "USB" (with the drive of a Magellan unit), or port:rate.
std::string TfrmGPS::LinkText() const {
    const int type = DeviceType();
    if (type != 2 && chkUSB->isChecked())
        return type == 1 ? "USB " + cbDrive->currentText().toStdString() : std::string("USB");
    return cbCOM->currentText().toStdString() + ":" + cbBaud->currentText().toStdString();
}
