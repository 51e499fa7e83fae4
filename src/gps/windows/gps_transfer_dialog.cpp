#include "gps/windows/gps_transfer_dialog.h"

#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/windows/localize_form.h"
#include "gps/com_share.h"
#include "gps/document_bridge.h"
#include "gps/files/gps_data.h"
#include "gps/gps_receiver.h"
#include "gps/receiver_drives.h"
#include "gps/receiver_port_search.h"
#include "gps/receiver_shared.h"
#include "gps/windows/port_list.h"
#include "platform/exception_barrier.h"
#include "platform/ui_provider.h"
#include "route/balise_set.h"
#include "route/route.h"
#include "route/undo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Text(int id) {
    return QString::fromStdString(LoadStr(id));
}

// The document's date of a day: days since 1899-12-30.
double DocumentDate(const QDate& day) {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(day));
}

QDate DayOfDocumentDate(double date) {
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(date));
}

void MarkOptionsModified() {
    GetOptions().Modified = true;
}

} // namespace

// While a receiver works its waits let window events run, so that Stop can be
// clicked and the traffic glyphs flash; every other control is disabled so
// that no click can replace or reconfigure the receiver in use.
class TfrmGPS::TBusy {
public:
    explicit TBusy(TfrmGPS& dialog) : dialog_(dialog) {
        dialog_.busy_ = true;
        for (QWidget* w : std::initializer_list<QWidget*>{dialog_.pageGPS, dialog_.btCancel, dialog_.btOk,
                                                          dialog_.chkFiltre, dialog_.dtpFiltre,
                                                          dialog_.chkCumul, dialog_.chkTrace}) {
            if (w->isEnabled()) {
                w->setEnabled(false);
                disabled_.push_back(w);
            }
        }
        dialog_.pageGPS->setCursor(Qt::BusyCursor);
        dialog_.btStop->setVisible(true);
        SetGpsEventPump([] { QCoreApplication::processEvents(); });
        QCoreApplication::processEvents();
    }
    ~TBusy() {
        SetGpsEventPump({});
        // A Stop that came after the receiver's last wait must not cancel the next action.
        GPSCancel = false;
        for (QWidget* w : disabled_)
            w->setEnabled(true);
        // Accept and its options follow what the action left to accept (nothing after a send).
        dialog_.RefreshButtons();
        dialog_.pageGPS->unsetCursor();
        dialog_.btStop->setVisible(false);
        // The gauge belongs to the work that ended, however the receiver left it.
        dialog_.ShowProgress(200);
        dialog_.busy_ = false;
    }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

private:
    TfrmGPS& dialog_;
    std::vector<QWidget*> disabled_;
};

template <class Work> void TfrmGPS::RunBusy(Work&& work) {
    if (busy_) return;
    if (!gps) {
        ShowError("This receiver type is not available.");
        return;
    }
    {
        TBusy busy(*this);
        try {
            work();
        } catch (...) {
            const std::string text = platform::EscapedFailureText(std::current_exception());
            if (!text.empty()) ShowError(text);
        }
    }
    if (closeWhenIdle_) {
        closeWhenIdle_ = false;
        reject();
    }
}

TfrmGPS::TfrmGPS(QWidget* parent) : TDialogBase(parent, "frmGPS", -1) {
    auto* main = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    main->addLayout(left, 1);

    pageGPS = Named(new QTabWidget(this), "pageGPS");
    left->addWidget(pageGPS);

    // General: the receiver and its link.
    auto* tabGeneral = Named(new QWidget, "tabGeneral");
    auto* general = new QVBoxLayout(tabGeneral);
    auto* deviceBox = Named(new QGroupBox(QStringLiteral("Type")), "grpDevice");
    auto* deviceLayout = new QHBoxLayout(deviceBox);
    grpDevice = new QButtonGroup(this);
    for (int i = 0; const char* name : {"Garmin", "Magellan", "Simulator"}) {
        auto* radio = new QRadioButton(QString::fromLatin1(name), deviceBox);
        grpDevice->addButton(radio, i++);
        deviceLayout->addWidget(radio);
    }
    grpDevice->button(0)->setChecked(true);
    general->addWidget(deviceBox);

    auto* portBox = Named(new QGroupBox(QStringLiteral("Interface")), "grpPort");
    grpPort = portBox;
    auto* port = new QGridLayout(portBox);
    port->addWidget(Named(new QLabel(Text(strid::LabelSerialPort)), "lbSerial", strid::LabelSerialPort), 0,
                    0);
    cbCOM = Named(new QComboBox, "cbCOM");
    cbBaud = Named(new QComboBox, "cbBaud");
    for (int rate : TComShare::BaudRates())
        cbBaud->addItem(QString::number(rate));
    cbBaud->setCurrentIndex(-1);
    btAutoPort = Named(new QPushButton(QStringLiteral("&Auto")), "btAutoPort");
    chkUSB = Named(new QCheckBox(QStringLiteral("USB")), "chkUSB");
    lbDrive = Named(new QLabel(QStringLiteral("Lecteur :")), "lbDrive");
    cbDrive = Named(new QComboBox, "cbDrive");
    port->addWidget(cbCOM, 0, 1);
    port->addWidget(cbBaud, 0, 2);
    port->addWidget(btAutoPort, 0, 3);
    port->addWidget(chkUSB, 1, 0);
    port->addWidget(lbDrive, 1, 1);
    port->addWidget(cbDrive, 1, 2, 1, 2);
    general->addWidget(portBox);
    auto* generalButtons = new QHBoxLayout;
    btTest = Named(new QPushButton(Text(strid::ButtonGpsInfo)), "btTest", strid::ButtonGpsInfo);
    btTest->setDefault(true);
    btPowerOff = Named(new QPushButton, "btPowerOff");
    generalButtons->addWidget(btTest);
    generalButtons->addWidget(btPowerOff);
    general->addLayout(generalButtons);
    general->addStretch();
    pageGPS->addTab(tabGeneral, Text(strid::TabGeneral));

    // LOG: tracks both ways.
    auto* tabLog = Named(new QWidget, "tabLog");
    auto* log = new QVBoxLayout(tabLog);
    auto* readLog = Named(new QGroupBox, "grpReadLog");
    auto* readLogLayout = new QVBoxLayout(readLog);
    btGetTrack = Named(new QPushButton(Text(strid::ButtonReadLog)), "btGetTrack", strid::ButtonReadLog);
    cbTracks = Named(new QComboBox, "cbTracks");
    chkNoOut = Named(new QCheckBox(Text(strid::CheckRemoveOutOfMap)), "chkNoOut", strid::CheckRemoveOutOfMap);
    chkNoOut->setChecked(true);
    readLogLayout->addWidget(btGetTrack);
    readLogLayout->addWidget(cbTracks);
    readLogLayout->addWidget(chkNoOut);
    auto* writeLog = Named(new QGroupBox, "grpWriteLog");
    auto* writeLogLayout = new QVBoxLayout(writeLog);
    writeLogLayout->addWidget(
        Named(new QLabel(Text(strid::LabelTrackLogName)), "Label5", strid::LabelTrackLogName));
    cbLogName = Named(new QComboBox, "cbLogName");
    cbLogName->setEditable(true);
    btWriteTrack = Named(new QPushButton(Text(strid::ButtonSendLog)), "btWriteTrack", strid::ButtonSendLog);
    writeLogLayout->addWidget(cbLogName);
    writeLogLayout->addWidget(btWriteTrack);
    log->addWidget(readLog);
    log->addWidget(writeLog);
    log->addStretch();
    pageGPS->addTab(tabLog, QStringLiteral("LOG"));

    // Waypoints both ways.
    auto* tabWaypoints = Named(new QWidget, "tabWaypoints");
    auto* waypoints = new QVBoxLayout(tabWaypoints);
    auto* readWaypoints = Named(new QGroupBox, "grpReadWaypoints");
    auto* readWaypointsLayout = new QVBoxLayout(readWaypoints);
    btReadWaypoints = Named(new QPushButton(Text(strid::ButtonReadWaypoints)), "btReadWaypoints",
                            strid::ButtonReadWaypoints);
    chkEmbed = Named(new QCheckBox(Text(strid::CheckEmbedWaypoints)), "chkEmbed", strid::CheckEmbedWaypoints);
    chkEmbed->setChecked(true);
    readWaypointsLayout->addWidget(btReadWaypoints);
    readWaypointsLayout->addWidget(chkEmbed);
    auto* writeWaypoints = Named(new QGroupBox, "grpWriteWaypoints");
    auto* writeWaypointsLayout = new QVBoxLayout(writeWaypoints);
    auto* balises = Named(new QGroupBox(Text(strid::TabBeacons)), "grpBalises", strid::TabBeacons);
    auto* balisesLayout = new QVBoxLayout(balises);
    liBalises = Named(new QListWidget, "liBalises");
    chkNoOutOfMap = Named(new QCheckBox(Text(strid::CheckIgnoreOutOfMapBeacons)), "chkNoOutOfMap",
                          strid::CheckIgnoreOutOfMapBeacons);
    balisesLayout->addWidget(liBalises);
    balisesLayout->addWidget(chkNoOutOfMap);
    btSendWP =
        Named(new QPushButton(Text(strid::ButtonSendWaypoints)), "btSendWP", strid::ButtonSendWaypoints);
    writeWaypointsLayout->addWidget(balises);
    writeWaypointsLayout->addWidget(btSendWP);
    waypoints->addWidget(readWaypoints);
    waypoints->addWidget(writeWaypoints);
    pageGPS->addTab(tabWaypoints, QStringLiteral("Waypoints"));

    // Route: the route and its waypoints to the receiver.
    auto* tabRoute = Named(new QWidget, "tabRoute");
    auto* routeTab = new QVBoxLayout(tabRoute);
    auto* writeRoute = Named(new QGroupBox, "grpWriteRoute");
    auto* route = new QGridLayout(writeRoute);
    btSendRoute = Named(new QPushButton(Text(strid::ButtonSendRoute)), "btSendRoute", strid::ButtonSendRoute);
    const auto spin = [this](const char* name, int low, int high, int value) {
        auto* box = Named(new QSpinBox, name);
        box->setRange(low, high);
        box->setValue(value);
        return box;
    };
    udRouteIndex = spin("udRouteIndex", 0, 99, 1);
    udMaxLegs = spin("udMaxLegs", 2, 9999, 20);
    udAutoNum = spin("udAutoNum", 0, 999, 1);
    chkAutoNext =
        Named(new QCheckBox(Text(strid::CheckAutoNextRoute)), "chkAutoNext", strid::CheckAutoNextRoute);
    chkAutoNext->setChecked(true);
    auto* sendPoints =
        Named(new QGroupBox(Text(strid::GroupSendPoints)), "rdgAllPoints", strid::GroupSendPoints);
    MarkRadioGroup(sendPoints);
    auto* sendPointsLayout = new QVBoxLayout(sendPoints);
    rdgAllPoints = new QButtonGroup(this);
    for (int i = 0; int id : {strid::SendNamedPoints, strid::SendAllPoints}) {
        auto* radio = new QRadioButton(Text(id), sendPoints);
        rdgAllPoints->addButton(radio, i++);
        sendPointsLayout->addWidget(radio);
    }
    rdgAllPoints->button(0)->setChecked(true);
    route->addWidget(btSendRoute, 0, 0, 1, 2);
    route->addWidget(Named(new QLabel(Text(strid::LabelRouteIndex)), "lbRouteIndex", strid::LabelRouteIndex),
                     1, 0);
    route->addWidget(udRouteIndex, 1, 1);
    route->addWidget(Named(new QLabel(Text(strid::LabelMaxLegs)), "lbMaxLegs", strid::LabelMaxLegs), 2, 0);
    route->addWidget(udMaxLegs, 2, 1);
    route->addWidget(chkAutoNext, 3, 0, 1, 2);
    route->addWidget(sendPoints, 4, 0, 1, 2);
    route->addWidget(Named(new QLabel(Text(strid::LabelAutoNumber)), "lbAutoNum", strid::LabelAutoNumber), 5,
                     0);
    route->addWidget(udAutoNum, 5, 1);
    routeTab->addWidget(writeRoute);
    routeTab->addStretch();
    pageGPS->addTab(tabRoute, QStringLiteral("Route"));

    liStatus = Named(new QListWidget, "liStatus");
    left->addWidget(liStatus);
    auto* bottom = new QHBoxLayout;
    lbStatus = Named(new QLabel, "lbStatus");
    cgProgress = Named(new QProgressBar, "cgProgress");
    cgProgress->setRange(0, 100);
    cgProgress->hide();
    lbSend = Named(new QLabel(QString(QChar(0x25B2))), "lbSend");
    lbReceive = Named(new QLabel(QString(QChar(0x25BC))), "lbReceive");
    bottom->addWidget(lbStatus, 1);
    bottom->addWidget(cgProgress);
    bottom->addWidget(new QLabel(QStringLiteral("GPS")));
    bottom->addWidget(lbSend);
    bottom->addWidget(lbReceive);
    left->addLayout(bottom);

    auto* panRight = Named(new QWidget, "panRight");
    auto* right = new QVBoxLayout(panRight);
    btCancel = Named(new QPushButton(Text(strid::ButtonClose)), "btCancel", strid::ButtonClose);
    btOk = Named(new QPushButton(Text(strid::ButtonAccept)), "btOk", strid::ButtonAccept);
    btOk->setEnabled(false);
    chkFiltre = Named(new QCheckBox(Text(strid::CheckFilter)), "chkFiltre", strid::CheckFilter);
    dtpFiltre = Named(new QDateEdit(QDate::currentDate()), "dtpFiltre");
    dtpFiltre->setCalendarPopup(true);
    dtpFiltre->setToolTip(QStringLiteral("date >="));
    chkCumul = Named(new QCheckBox(Text(strid::CheckConcatRoute)), "chkCumul", strid::CheckConcatRoute);
    chkTrace = Named(new QCheckBox(QStringLiteral("&Diag.")), "chkTrace");
    // Stop has a text of its own: the one of Close would say the opposite of what it does.
    btStop = Named(new QPushButton(QStringLiteral("&Stop")), "btStop");
    btStop->hide();
    for (QWidget* w :
         std::initializer_list<QWidget*>{btCancel, btOk, chkFiltre, dtpFiltre, chkCumul, chkTrace})
        right->addWidget(w);
    right->addStretch();
    right->addWidget(btStop);
    main->addWidget(panRight);

    timerComm = new QTimer(this);
    timerComm->setInterval(100);
    timerComm->setSingleShot(true);
    timerDrives = new QTimer(this);
    timerDrives->setInterval(2000);

    Connect(grpDevice, &QButtonGroup::idClicked, [this](int) { grpDeviceClick(); });
    Connect(chkUSB, &QCheckBox::clicked, [this] { chkUSBClick(); });
    for (QComboBox* box : {cbCOM, cbBaud, cbDrive})
        Connect(box, &QComboBox::activated, [this](int) { cbCOMClick(); });
    Connect(btTest, &QPushButton::pressed,
            [this] { btTestClick(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier)); });
    Connect(btPowerOff, &QPushButton::clicked, [this] { btPowerOffClick(); });
    Connect(btGetTrack, &QPushButton::clicked, [this] { btGetTrackClick(); });
    Connect(btReadWaypoints, &QPushButton::clicked, [this] { btReadWaypointsClick(); });
    Connect(btWriteTrack, &QPushButton::clicked, [this] { btWriteTrackClick(); });
    Connect(btSendWP, &QPushButton::clicked, [this] { btSendRouteClick(false); });
    Connect(btSendRoute, &QPushButton::clicked, [this] { btSendRouteClick(true); });
    Connect(btStop, &QPushButton::clicked, [this] { btStopClick(); });
    Connect(btAutoPort, &QPushButton::clicked, [this] { btAutoPortClick(); });
    Connect(btOk, &QPushButton::clicked, [this] { btOkClick(); });
    Connect(btCancel, &QPushButton::clicked, [this] { btCancelClick(); });
    Connect(chkTrace, &QCheckBox::clicked, [this] { GPSTrace = chkTrace->isChecked(); });
    Connect(timerComm, &QTimer::timeout, [this] {
        SetTraffic(lbSend, false);
        SetTraffic(lbReceive, false);
    });
    Connect(timerDrives, &QTimer::timeout, [this] {
        if (busy_ || updating) return;
        FillDriveList();
        // A receiver plugged in while the dialog shows can be chosen at once.
        FillPortList(*cbCOM, cbCOM->currentText().toStdString());
    });
}

TfrmGPS::~TfrmGPS() = default;

void TfrmGPS::Setup(TRoute* doc, TUndo* undoStack) {
    document = doc;
    undo = undoStack;
}

int TfrmGPS::DeviceType() const {
    return std::max(0, grpDevice->checkedId());
}

void TfrmGPS::showEvent(QShowEvent* event) {
    TDialogBase::showEvent(event);
    Guarded([this] { FormShow(); });
    timerDrives->start();
}

void TfrmGPS::FormShow() {
    const bool wasUpdating = updating;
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

    if (!gpsData) {
        const int model = std::clamp<int>(o.DefaultGPSModel, 0, 2);
        grpDevice->button(model)->setChecked(true);
        if (model == 1) cbLogName->setCurrentText(documentName);
        grpDeviceClick();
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
        if (cbBaud->currentIndex() < 0)
            cbBaud->setCurrentIndex(std::max(0, cbBaud->findText(QString::number(o.DefaultGPSBaud))));
        udMaxLegs->setValue(o.DefaultGPSMaxLegs);
        chkAutoNext->setChecked(o.DefaultGPSAutoNextRoute);
        SetupPort();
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
    if (entries == current && cbDrive->count() > 0) return;
    const QString chosen =
        cbDrive->count() > 0 ? cbDrive->currentText() : QString::fromStdString(GetOptions().DefaultGPSDrive);
    cbDrive->clear();
    cbDrive->addItems(entries);
    int index = cbDrive->findText(QString::fromStdString(GetOptions().DefaultGPSDrive));
    if (!chosen.isEmpty() && cbDrive->findText(chosen) >= 0) index = cbDrive->findText(chosen);
    cbDrive->setCurrentIndex(std::max(0, index));
}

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
    SetupPort();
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
    SetupPort();
    SavePortOptions();
}

void TfrmGPS::CreateReceiver() {
    gps.reset();
    gps = TGPS::Create(static_cast<std::uint8_t>(DeviceType()));
    if (!gps) return;
    gps->SetEvents([this](unsigned char) { SetTraffic(lbSend, true); },
                   [this](unsigned char) { SetTraffic(lbReceive, true); },
                   [this](const std::string& t) { ShowStatusText(t); },
                   [this](const std::string& t) { ShowError(t); }, [this](int n) { ShowProgress(n); },
                   [this](const std::string& t) { ShowStatusItem(t); });
    btPowerOff->setText(gps->CanPowerOff() ? Text(strid::ButtonPowerOff) : QStringLiteral("Reinit"));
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
    const std::string port = cbCOM->currentText().toStdString();
    const int baud = cbBaud->currentText().toInt();
    const bool usb = chkUSB->isChecked();
    const std::string drive = cbDrive->currentText().toStdString();
    if (port == o.DefaultGPSPort && baud == o.DefaultGPSBaud && usb == o.DefaultGPSUSB &&
        drive == o.DefaultGPSDrive)
        return;
    o.DefaultGPSPort = port;
    o.DefaultGPSBaud = baud;
    o.DefaultGPSUSB = usb;
    o.DefaultGPSDrive = drive;
    MarkOptionsModified();
}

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
        timerComm->stop();
        timerComm->start();
    }
}

void TfrmGPS::ShowStatusText(const std::string& text) {
    lbStatus->setStyleSheet(QString());
    lbStatus->setText(QString::fromStdString(text));
    lbStatus->repaint();
}

void TfrmGPS::ShowError(const std::string& text) {
    if (chkTrace->isChecked()) GpsTrace("+++++ TfrmGPS::ShowError: %s\n", text.c_str());
    lbStatus->setStyleSheet(QStringLiteral("color: red"));
    lbStatus->setText(QString::fromStdString(text));
    lbStatus->repaint();
    ShowProgress(200);
}

void TfrmGPS::ShowProgress(int percent) {
    cgProgress->setVisible(percent <= 100);
    if (percent <= 100) cgProgress->setValue(std::max(0, percent));
}

void TfrmGPS::ShowStatusItem(const std::string& text) {
    if (text.empty()) {
        liStatus->clear();
        return;
    }
    liStatus->addItem(QString::fromStdString(text));
    liStatus->setCurrentRow(liStatus->count() - 1);
    if (chkTrace->isChecked()) GpsTrace("----- TfrmGPS::ShowStatusItem: %s\n", text.c_str());
}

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

// Where the receiver is looked for: "USB" (with the drive of a Magellan unit), or port:rate.
std::string TfrmGPS::LinkText() const {
    const int type = DeviceType();
    if (type != 2 && chkUSB->isChecked())
        return type == 1 ? "USB " + cbDrive->currentText().toStdString() : std::string("USB");
    return cbCOM->currentText().toStdString() + ":" + cbBaud->currentText().toStdString();
}

void TfrmGPS::btPowerOffClick() {
    RunBusy([this] {
        if (gps->CanPowerOff())
            gps->PowerOff();
        else
            gps->Reinit();
    });
}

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
        const std::string name = cbLogName->currentText().toStdString();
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

void TfrmGPS::btStopClick() {
    if (gps) gps->Cancel();
    stopRequested = true;
}

void TfrmGPS::btAutoPortClick() {
    RunBusy([this] {
        const bool wasUpdating = updating;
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

void TfrmGPS::btOkClick() {
    if (!document || !undo || !gpsData) return;
    if (mayReplaceDocument && !mayReplaceDocument()) return;
    // Accepting replaces the document's releves by the ones read: say so first when there are some.
    if (!document->Releves.empty() &&
        platform::Ui().Ask(platform::ApplicationTitle(),
                           "The releves of the document are replaced by the data read from the GPS. Go on?",
                           platform::MessageIcon::Question,
                           platform::Buttons::YesNo) != platform::Answer::Yes)
        return;
    platform::Ui().SetBusyCursor(true);
    undo->Push(*document, LoadStr(strid::UndoGpsDownload));
    document->Releves.clear();
    document->CurrentReleve = 0;
    double from = 0.0;
    const bool filtered = chkFiltre->isChecked() && chkFiltre->isEnabled();
    if (filtered) from = DocumentDate(dtpFiltre->date());
    ImportIntoDocument(*gpsData, *document, cbTracks->currentIndex(), chkEmbed->isChecked(),
                       chkNoOut->isChecked(), chkCumul->isChecked(), GetOptions().LOGEpsilon,
                       filtered ? &from : nullptr);
    platform::Ui().SetBusyCursor(false);
    accept();
}

void TfrmGPS::btCancelClick() {
    if (busy_) {
        StopThenClose();
        return;
    }
    if (btOk->isEnabled()) {
        switch (platform::Ui().Ask(platform::ApplicationTitle(), LoadStr(strid::AskAcceptGpsData),
                                   platform::MessageIcon::Question, platform::Buttons::YesNoCancel)) {
        case platform::Answer::Yes:
            btOkClick();
            return;
        case platform::Answer::Cancel:
        case platform::Answer::Ok:
            return;
        case platform::Answer::No:
            break;
        }
    }
    TDialogBase::reject();
}

// Escape and the close box are Close: data read and not accepted are asked about.
void TfrmGPS::reject() {
    Guarded([this] { btCancelClick(); });
}

// While a receiver works, closing stops it; the dialog closes, asking as Close
// does, once the action has ended.
void TfrmGPS::StopThenClose() {
    closeWhenIdle_ = true;
    btStopClick();
}

void TfrmGPS::done(int result) {
    if (busy_) {
        StopThenClose();
        return;
    }
    timerDrives->stop();
    if (gps) platform::Barrier([this] { gps->Close(); });
    TOptions& o = GetOptions();
    if (udMaxLegs->value() != o.DefaultGPSMaxLegs || chkAutoNext->isChecked() != o.DefaultGPSAutoNextRoute) {
        o.DefaultGPSMaxLegs = static_cast<std::int16_t>(udMaxLegs->value());
        o.DefaultGPSAutoNextRoute = chkAutoNext->isChecked();
        MarkOptionsModified();
    }
    TDialogBase::done(result);
}
