/*
 * Builds the window that moves tracks, waypoints and routes between a receiver and the document,
 * with the tabs and status list on the left and the closing, filter and Stop controls on the
 * right. The constructor lays out the controls, gives them their first state and ties each action
 * to a handler method; Setup then supplies the document and undo stack to work on. Two timers
 * serve the window: one puts out the traffic arrows, the other refreshes the drive and port lists.
 * The busy_ and updating flags hold that refresh back while the lists must not change.
 */
#include "gps/windows/gps_transfer_dialog.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/windows/hidden_place.h"
#include "foundation/windows/localize_form.h"
#include "foundation/windows/scrolling_body.h"
#include "foundation/windows/status_label.h"
#include "foundation/windows/wrapping_check_box.h"
#include "gps/com_share.h"
#include "gps/gps_receiver.h"
#include "gps/receiver_shared.h"
#include "gps/windows/port_list.h"
#include "route/undo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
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

// Creates everything in its idle state. Neither timer is started here, and no port is opened.
TfrmGPS::TfrmGPS(QWidget* parent) : TDialogBase(parent, "frmGPS", -1) {
    auto* main = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    // The stretch of 1 gives extra width to this side; the panel on the right keeps its own.
    main->addLayout(left, 1);

    pageGPS = Named(new QTabWidget(this), "pageGPS");
    // Each page scrolls on a screen too low for it, the status list and the buttons in sight.
    left->addWidget(pageGPS);

    // General: the receiver and its link.
    auto* tabGeneral = Named(new QWidget, "tabGeneral");
    auto* general = new QVBoxLayout(tabGeneral);
    auto* deviceBox = Named(new QGroupBox(QStringLiteral("Type")), "grpDevice");
    auto* deviceLayout = new QHBoxLayout(deviceBox);
    // The group is not a widget: it only ties the buttons together and numbers them, while
    // deviceBox is what is seen. The ids follow the order of the names below, 0, 1 and 2, and
    // DeviceType returns them, so a new type belongs at the end.
    grpDevice = new QButtonGroup(this);
    for (int i = 0; const char* name : {"Garmin", "Magellan", "Simulator"}) {
        auto* radio = new QRadioButton(QString::fromLatin1(name), deviceBox);
        grpDevice->addButton(radio, i++);
        deviceLayout->addWidget(radio);
    }
    // Makes sure that a type is chosen from the start. It does not run grpDeviceClick, which is
    // tied to clicks and connected further down.
    grpDevice->button(0)->setChecked(true);
    general->addWidget(deviceBox);

    auto* portBox = Named(new QGroupBox(QStringLiteral("Interface")), "grpPort");
    // The whole box is kept, so that the link controls in it can be reached as one widget.
    grpPort = portBox;
    auto* port = new QGridLayout(portBox);
    port->addWidget(Named(new QLabel(LoadQStr(strid::LabelSerialPort)), "lbSerial", strid::LabelSerialPort),
                    0, 0);
    cbCOM = Named(new QComboBox, "cbCOM");
    cbBaud = Named(new QComboBox, "cbBaud");
    for (int rate : TComShare::BaudRates())
        cbBaud->addItem(QString::number(rate));
    // Adding the first item to an empty combo box selects it, which would show a rate nobody
    // chose; -1 takes that selection away.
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
    btTest = Named(new QPushButton(LoadQStr(strid::ButtonGpsInfo)), "btTest", strid::ButtonGpsInfo);
    // Enter in the dialog presses this button, not Accept or Close.
    btTest->setDefault(true);
    btPowerOff = Named(new QPushButton, "btPowerOff");
    generalButtons->addWidget(btTest);
    generalButtons->addWidget(btPowerOff);
    general->addLayout(generalButtons);
    general->addStretch();
    // The scrolling body is made without a parent because addTab takes it into the tab widget,
    // which then owns it. The other pages are added in the same way.
    pageGPS->addTab(new TScrollingBody(nullptr, tabGeneral), LoadQStr(strid::TabGeneral));

    // LOG: tracks both ways.
    auto* tabLog = Named(new QWidget, "tabLog");
    auto* log = new QVBoxLayout(tabLog);
    auto* readLog = Named(new QGroupBox, "grpReadLog");
    auto* readLogLayout = new QVBoxLayout(readLog);
    btGetTrack = Named(new QPushButton(LoadQStr(strid::ButtonReadLog)), "btGetTrack", strid::ButtonReadLog);
    cbTracks = Named(new QComboBox, "cbTracks");
    chkNoOut =
        Named(new QCheckBox(LoadQStr(strid::CheckRemoveOutOfMap)), "chkNoOut", strid::CheckRemoveOutOfMap);
    chkNoOut->setChecked(true);
    readLogLayout->addWidget(btGetTrack);
    readLogLayout->addWidget(cbTracks);
    readLogLayout->addWidget(chkNoOut);
    auto* writeLog = Named(new QGroupBox, "grpWriteLog");
    auto* writeLogLayout = new QVBoxLayout(writeLog);
    writeLogLayout->addWidget(
        Named(new QLabel(LoadQStr(strid::LabelTrackLogName)), "Label5", strid::LabelTrackLogName));
    cbLogName = Named(new QComboBox, "cbLogName");
    // Editable, so a log name that is not in the list can be typed.
    cbLogName->setEditable(true);
    btWriteTrack =
        Named(new QPushButton(LoadQStr(strid::ButtonSendLog)), "btWriteTrack", strid::ButtonSendLog);
    writeLogLayout->addWidget(cbLogName);
    writeLogLayout->addWidget(btWriteTrack);
    log->addWidget(readLog);
    log->addWidget(writeLog);
    log->addStretch();
    pageGPS->addTab(new TScrollingBody(nullptr, tabLog), QStringLiteral("LOG"));

    // Waypoints both ways.
    auto* tabWaypoints = Named(new QWidget, "tabWaypoints");
    auto* waypoints = new QVBoxLayout(tabWaypoints);
    auto* readWaypoints = Named(new QGroupBox, "grpReadWaypoints");
    auto* readWaypointsLayout = new QVBoxLayout(readWaypoints);
    btReadWaypoints = Named(new QPushButton(LoadQStr(strid::ButtonReadWaypoints)), "btReadWaypoints",
                            strid::ButtonReadWaypoints);
    chkEmbed =
        Named(new QCheckBox(LoadQStr(strid::CheckEmbedWaypoints)), "chkEmbed", strid::CheckEmbedWaypoints);
    chkEmbed->setChecked(true);
    readWaypointsLayout->addWidget(btReadWaypoints);
    readWaypointsLayout->addWidget(chkEmbed);
    auto* writeWaypoints = Named(new QGroupBox, "grpWriteWaypoints");
    auto* writeWaypointsLayout = new QVBoxLayout(writeWaypoints);
    auto* balises = Named(new QGroupBox(LoadQStr(strid::TabBeacons)), "grpBalises", strid::TabBeacons);
    auto* balisesLayout = new QVBoxLayout(balises);
    liBalises = Named(new QListWidget, "liBalises");
    chkNoOutOfMap = Named(new QCheckBox(LoadQStr(strid::CheckIgnoreOutOfMapBeacons)), "chkNoOutOfMap",
                          strid::CheckIgnoreOutOfMapBeacons);
    balisesLayout->addWidget(liBalises);
    balisesLayout->addWidget(chkNoOutOfMap);
    btSendWP =
        Named(new QPushButton(LoadQStr(strid::ButtonSendWaypoints)), "btSendWP", strid::ButtonSendWaypoints);
    writeWaypointsLayout->addWidget(balises);
    writeWaypointsLayout->addWidget(btSendWP);
    waypoints->addWidget(readWaypoints);
    waypoints->addWidget(writeWaypoints);
    pageGPS->addTab(new TScrollingBody(nullptr, tabWaypoints), QStringLiteral("Waypoints"));

    // Route: the route and its waypoints to the receiver.
    auto* tabRoute = Named(new QWidget, "tabRoute");
    auto* routeTab = new QVBoxLayout(tabRoute);
    auto* writeRoute = Named(new QGroupBox, "grpWriteRoute");
    auto* route = new QGridLayout(writeRoute);
    btSendRoute =
        Named(new QPushButton(LoadQStr(strid::ButtonSendRoute)), "btSendRoute", strid::ButtonSendRoute);
    // The range is set before the value because QSpinBox cuts a value to its current range, 0 to
    // 99 by default: a start value of 200 set first would end up as 99.
    const auto spin = [this](const char* name, int low, int high, int value) {
        auto* box = Named(new QSpinBox, name);
        box->setRange(low, high);
        box->setValue(value);
        return box;
    };
    udRouteIndex = spin("udRouteIndex", 0, 99, 1);
    udMaxLegs = spin("udMaxLegs", 2, 9999, 20);
    udAutoNum = spin("udAutoNum", 0, 999, 1);
    // The page's longest text wraps on a narrow screen, the window then fitting it.
    chkAutoNext = Named(new TWrappingCheckBox(LoadQStr(strid::CheckAutoNextRoute)), "chkAutoNext",
                        strid::CheckAutoNextRoute);
    chkAutoNext->setChecked(true);
    auto* sendPoints =
        Named(new QGroupBox(LoadQStr(strid::GroupSendPoints)), "rdgAllPoints", strid::GroupSendPoints);
    MarkRadioGroup(sendPoints);
    auto* sendPointsLayout = new QVBoxLayout(sendPoints);
    // Id 0 sends the named points and id 1 all points, after the order of the list below. As with
    // the receiver types, reordering the list changes what an id means.
    rdgAllPoints = new QButtonGroup(this);
    for (int i = 0; int id : {strid::SendNamedPoints, strid::SendAllPoints}) {
        auto* radio = new QRadioButton(LoadQStr(id), sendPoints);
        rdgAllPoints->addButton(radio, i++);
        sendPointsLayout->addWidget(radio);
    }
    rdgAllPoints->button(0)->setChecked(true);
    route->addWidget(btSendRoute, 0, 0, 1, 2);
    route->addWidget(
        Named(new QLabel(LoadQStr(strid::LabelRouteIndex)), "lbRouteIndex", strid::LabelRouteIndex), 1, 0);
    route->addWidget(udRouteIndex, 1, 1);
    route->addWidget(Named(new QLabel(LoadQStr(strid::LabelMaxLegs)), "lbMaxLegs", strid::LabelMaxLegs), 2,
                     0);
    route->addWidget(udMaxLegs, 2, 1);
    route->addWidget(chkAutoNext, 3, 0, 1, 2);
    route->addWidget(sendPoints, 4, 0, 1, 2);
    route->addWidget(Named(new QLabel(LoadQStr(strid::LabelAutoNumber)), "lbAutoNum", strid::LabelAutoNumber),
                     5, 0);
    route->addWidget(udAutoNum, 5, 1);
    routeTab->addWidget(writeRoute);
    routeTab->addStretch();
    pageGPS->addTab(new TScrollingBody(nullptr, tabRoute), QStringLiteral("Route"));

    liStatus = Named(new QListWidget, "liStatus");
    // One line of text a row: rows of one height are laid out as they come, where the
    // list would otherwise measure every row again each time the newest is shown, a
    // download of a few thousand points then taking minutes.
    liStatus->setUniformItemSizes(true);
    left->addWidget(liStatus);
    auto* bottom = new QHBoxLayout;
    // A long status text wraps on two lines and never widens the dialog; the gauge
    // and Stop keep their room while hidden: nothing moves as a transfer comes and goes.
    lbStatus = Named(new TStatusLabel, "lbStatus");
    cgProgress = Named(new QProgressBar, "cgProgress");
    // Matches ShowProgress, which takes a percentage.
    cgProgress->setRange(0, 100);
    RetainSizeWhenHidden(*cgProgress);
    cgProgress->hide();
    // An upward triangle for data sent and, next to it, a downward one for data received.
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
    btCancel = Named(new QPushButton(LoadQStr(strid::ButtonClose)), "btCancel", strid::ButtonClose);
    btOk = Named(new QPushButton(LoadQStr(strid::ButtonAccept)), "btOk", strid::ButtonAccept);
    // Nothing has been read when the window is built, so there is nothing to accept yet.
    btOk->setEnabled(false);
    chkFiltre = Named(new QCheckBox(LoadQStr(strid::CheckFilter)), "chkFiltre", strid::CheckFilter);
    // Starts at today; the tooltip shows that the chosen day itself is included.
    dtpFiltre = Named(new QDateEdit(QDate::currentDate()), "dtpFiltre");
    dtpFiltre->setCalendarPopup(true);
    dtpFiltre->setToolTip(QStringLiteral("date >="));
    chkCumul = Named(new QCheckBox(LoadQStr(strid::CheckConcatRoute)), "chkCumul", strid::CheckConcatRoute);
    chkTrace = Named(new QCheckBox(QStringLiteral("&Diag.")), "chkTrace");
    // Stop has a text of its own: the one of Close would say the opposite of what it does.
    btStop = Named(new QPushButton(QStringLiteral("&Stop")), "btStop");
    RetainSizeWhenHidden(*btStop);
    btStop->hide();
    // The element type is written out because these widgets are of different classes, and a bare
    // braced list would give the compiler no common type to deduce.
    for (QWidget* w :
         std::initializer_list<QWidget*>{btCancel, btOk, chkFiltre, dtpFiltre, chkCumul, chkTrace})
        right->addWidget(w);
    right->addStretch();
    // Placed after the stretch, which pushes Stop to the bottom, away from the other buttons.
    right->addWidget(btStop);
    main->addWidget(panRight);

    // A single shot: one start gives one timeout, 100 ms later, and that timeout switches both
    // arrows off. Starting it again before then begins the wait anew, so steady traffic can keep
    // an arrow lit without flicker.
    timerComm = new QTimer(this);
    timerComm->setInterval(100);
    timerComm->setSingleShot(true);
    // Repeats every 2 seconds once started, in contrast to the timer above.
    timerDrives = new QTimer(this);
    timerDrives->setInterval(2000);

    // The signal idClicked comes from a click and not from setChecked, so code can set the type
    // without running the handler. The check boxes below use clicked for the same effect.
    Connect(grpDevice, &QButtonGroup::idClicked, [this](int) { grpDeviceClick(); });
    Connect(chkUSB, &QCheckBox::clicked, [this] { chkUSBClick(); });
    // The signal activated comes when the user picks an item, not when code changes the list. With
    // currentIndexChanged the refills made by timerDrives could run cbCOMClick and act on a port
    // the user had not touched.
    for (QComboBox* box : {cbCOM, cbBaud, cbDrive})
        Connect(box, &QComboBox::activated, [this](int) { cbCOMClick(); });
    // Acts as the button goes down and asks the system for the keys held at that moment, where
    // keyboardModifiers would give the state known from the last event. With Ctrl held,
    // btTestClick gets true for withProtocols.
    Connect(btTest, &QPushButton::pressed,
            [this] { btTestClick(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier)); });
    Connect(btPowerOff, &QPushButton::clicked, [this] { btPowerOffClick(); });
    Connect(btGetTrack, &QPushButton::clicked, [this] { btGetTrackClick(); });
    Connect(btReadWaypoints, &QPushButton::clicked, [this] { btReadWaypointsClick(); });
    Connect(btWriteTrack, &QPushButton::clicked, [this] { btWriteTrackClick(); });
    // Waypoints and route share one handler; the flag says whether the route goes along with its
    // waypoints.
    Connect(btSendWP, &QPushButton::clicked, [this] { btSendRouteClick(false); });
    Connect(btSendRoute, &QPushButton::clicked, [this] { btSendRouteClick(true); });
    Connect(btStop, &QPushButton::clicked, [this] { btStopClick(); });
    Connect(btAutoPort, &QPushButton::clicked, [this] { btAutoPortClick(); });
    Connect(btOk, &QPushButton::clicked, [this] { btOkClick(); });
    Connect(btCancel, &QPushButton::clicked, [this] { btCancelClick(); });
    // Takes effect at the click, without waiting for Accept, and Close does not undo it. GPSTrace
    // is not a member of this class, so the setting outlives the window.
    Connect(chkTrace, &QCheckBox::clicked, [this] { GPSTrace = chkTrace->isChecked(); });
    Connect(timerComm, &QTimer::timeout, [this] {
        SetTraffic(lbSend, false);
        SetTraffic(lbReceive, false);
    });
    Connect(timerDrives, &QTimer::timeout, [this] {
        // While a receiver works or updating is set, this round is skipped and the lists stay as
        // they are; the next one comes 2 seconds later. Otherwise both lists are filled again, the
        // port list being handed the current text so that the user's choice is known to the
        // refill.
        if (busy_ || updating) return;
        FillDriveList();
        // A receiver plugged in while the dialog shows can be chosen at once.
        FillPortList(*cbCOM, cbCOM->currentText().toStdString());
    });
}

// Defined here and not in the header, where TGPS and TGPSFile are only declared: a unique_ptr
// needs the full type to delete what it holds.
TfrmGPS::~TfrmGPS() = default;

// Keeps plain pointers and takes no ownership, so both objects must live for as long as the dialog
// uses them. Neither is checked for null here.
void TfrmGPS::Setup(TRoute* doc, TUndo* undoStack) {
    document = doc;
    undo = undoStack;
}

// With no button checked, checkedId gives -1; that becomes 0, so callers get the first type and
// never a negative id.
int TfrmGPS::DeviceType() const {
    return std::max(0, grpDevice->checkedId());
}
