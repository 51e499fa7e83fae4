#include "gps/windows/live_position_window.h"

#include "foundation/altitude.h"
#include "foundation/c_format.h"
#include "foundation/distance.h"
#include "foundation/number_format.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "foundation/windows/screen_placement.h"
#include "foundation/windows/text_colour.h"
#include "foundation/windows/typed_field.h"
#include "platform/held_messages.h"
#include "platform/ui_provider.h"
#include "route/date_now.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Colours of the traffic indicator and of the texts, 0xRRGGBB.
constexpr unsigned kIdle = 0x008000;
constexpr unsigned kTraffic = 0x00FF00;
constexpr unsigned kRed = 0xFF0000;

// "●" and "■" stand for the Wingdings circle and square of the design.
const QString kCircle = QStringLiteral("\u25CF");
const QString kSquare = QStringLiteral("\u25A0");

void SetTextRed(QWidget* widget, bool red) {
    widget->setStyleSheet(red ? QStringLiteral("color: #FF0000;") : QString());
}

QLineEdit* ReadOnlyEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

bool Differs(double stored, double value) {
    return std::fabs(stored - value) > 1e-9;
}

} // namespace

TfrmRTPosition::TfrmRTPosition(QWidget* parent, TLiveHost& liveHost)
    : TDialogBase(parent, "frmRTPosition", -1), host(liveHost), live(liveHost) {
    setWindowFlags(Qt::Tool); // over its owner, under the dialogs and questions that come after it
    setModal(false);
    resize(212, 243);
    BuildLayout();
    live.onTraffic = [this] {
        timerComm->stop();
        SetIndicator(kTraffic);
        timerComm->start();
    };
    live.onFormatsChanged = [this] { UpdateFormatList(); };
}

TfrmRTPosition::~TfrmRTPosition() {
    live.Close();
}

void TfrmRTPosition::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    txPosition = Named(ReadOnlyEdit(this), "txPosition");
    layout->addWidget(txPosition);

    auto* formatRow = new QHBoxLayout;
    cbFormat = Named(new QComboBox(this), "cbFormat");
    lbSend = Named(new QLabel(kCircle, this), "lbSend");
    QFont indicatorFont = lbSend->font();
    indicatorFont.setPixelSize(22);
    lbSend->setFont(indicatorFont);
    formatRow->addWidget(cbFormat, 1);
    formatRow->addWidget(lbSend);
    layout->addLayout(formatRow);

    auto* values = new QHBoxLayout;
    txAltitude = Named(ReadOnlyEdit(this), "txAltitude");
    txSpeed = Named(ReadOnlyEdit(this), "txSpeed");
    txAzimut = Named(ReadOnlyEdit(this), "txAzimut");
    values->addWidget(txAltitude);
    values->addWidget(txSpeed);
    values->addWidget(txAzimut);
    layout->addLayout(values);

    auto* switches = new QHBoxLayout;
    chkAutoScroll = Named(new QCheckBox(QStringLiteral("Scroll"), this), "chkAutoScroll");
    chkAutoMap = Named(new QCheckBox(QStringLiteral("Find map"), this), "chkAutoMap", strid::LiveFindMap);
    chkCenter = Named(new QCheckBox(QStringLiteral("Centre"), this), "chkCenter");
    switches->addWidget(chkAutoScroll);
    switches->addWidget(chkAutoMap);
    switches->addWidget(chkCenter);
    layout->addLayout(switches);

    grpAuto = Named(new QGroupBox(QStringLiteral("Automatic Recording"), this), "grpAuto",
                    strid::LiveAutomaticRecording);
    auto* grid = new QGridLayout(grpAuto);
    btReccord = Named(new QPushButton(kCircle, grpAuto), "btReccord");
    // Red while recording can start, grey like every disabled button while it runs.
    SetTextColour(*btReccord, QColor(0xFF, 0x00, 0x00));
    btStop = Named(new QPushButton(kSquare, grpAuto), "btStop");
    grid->addWidget(btReccord, 0, 0);
    grid->addWidget(btStop, 1, 0);
    chkMinDist = Named(new QCheckBox(QStringLiteral("Dist. >"), grpAuto), "chkMinDist");
    txDistance = Named(new QLineEdit(grpAuto), "txDistance");
    lbUnit = Named(new QLabel(grpAuto), "lbUnit");
    grid->addWidget(chkMinDist, 0, 1);
    grid->addWidget(txDistance, 0, 2);
    grid->addWidget(lbUnit, 0, 3);
    grid->addWidget(Named(new QLabel(QStringLiteral("or"), grpAuto), "lbOr", strid::LiveOr), 1, 1);
    chkAngle = Named(new QCheckBox(QStringLiteral("Angle >"), grpAuto), "chkAngle");
    txAngle = Named(new QLineEdit(grpAuto), "txAngle");
    grid->addWidget(chkAngle, 2, 1);
    grid->addWidget(txAngle, 2, 2);
    grid->addWidget(Named(new QLabel(QStringLiteral("°"), grpAuto), "lbDegree"), 2, 3);
    layout->addWidget(grpAuto);

    auto* manual = new QHBoxLayout;
    manual->addWidget(Named(new QLabel(QStringLiteral("Manual Recording :"), this), "lbManual",
                            strid::LiveManualRecording));
    btAdd = Named(new QPushButton(QStringLiteral("+"), this), "btAdd");
    btAdd->setDefault(true);
    manual->addWidget(btAdd);
    layout->addLayout(manual);

    timerRT = Named(new QTimer(this), "timerRT");
    timerRT->setInterval(100);
    timerComm = Named(new QTimer(this), "timerComm");
    timerComm->setInterval(250);
    Connect(timerRT, &QTimer::timeout, [this] { timerRTTimer(); });
    Connect(timerComm, &QTimer::timeout, [this] {
        timerComm->stop();
        if (!live.InError()) SetIndicator(kIdle);
    });
    Connect(cbFormat, &QComboBox::activated, [this] { timerRTTimer(); });
    Connect(btReccord, &QPushButton::clicked, [this] { btReccordClick(); });
    Connect(btStop, &QPushButton::clicked, [this] { btStopClick(); });
    Connect(btAdd, &QPushButton::clicked, [this] { btAddClick(); });
    // A threshold no fix can meet, or no number, is refused as the user leaves the field:
    // the rule read at every fix would otherwise take it as 0 without a word.
    Connect(txDistance, &QLineEdit::editingFinished, [this] { CheckDistance(); });
    Connect(txAngle, &QLineEdit::editingFinished, [this] { CheckAngle(); });
}

void TfrmRTPosition::FitWidestCaption() {
    const QString title = windowTitle();
    for (const std::string& caption : live.CaptionsAt(NowDateTime())) {
        setWindowTitle(QString::fromStdString(caption));
        FitTitle(*this);
    }
    setWindowTitle(title);
    FitTitle(*this);
}

void TfrmRTPosition::UpdateFormatList() {
    const std::vector<std::string> names = host.FormatNames();
    cbFormat->clear();
    for (const std::string& name : names)
        cbFormat->addItem(QString::fromStdString(name));
    cbFormat->setCurrentIndex(host.SelectedFormat());
}

// Wide enough for every caption the title will take before the window is made: a
// window manager may keep the size it first saw.
void TfrmRTPosition::SizeForShowing() {
    FitWidestCaption();
}

void TfrmRTPosition::showEvent(QShowEvent* event) {
    TDialogBase::showEvent(event);
    if (!running && !isMinimized()) Guarded([this] { FormShow(); });
}

// Closed by the user, a threshold still being typed is taken or refused as leaving
// its field would; only what was taken is kept.
void TfrmRTPosition::closeEvent(QCloseEvent* event) {
    Guarded([this] {
        if (running) CheckThresholds();
        FormClose();
    });
    TDialogBase::closeEvent(event);
}

// However the window goes away (closed or minimised by the window manager,
// hidden with the main window), the receiver stops and the commands come back;
// shown again, it starts again.
void TfrmRTPosition::hideEvent(QHideEvent* event) {
    Guarded([this] { FormClose(); });
    TDialogBase::hideEvent(event);
}

void TfrmRTPosition::changeEvent(QEvent* event) {
    TDialogBase::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    if (isMinimized())
        Guarded([this] { FormClose(); });
    else if (isVisible() && !running)
        Guarded([this] { FormShow(); });
}

void TfrmRTPosition::ShowRunning() {
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // Still counted as shown by the window system (minimised), so no show event came.
    if (!running && isVisible() && !isMinimized()) Guarded([this] { FormShow(); });
}

void TfrmRTPosition::FormShow() {
    running = true;
    const qorUtil::TWaitCursor wait;
    if (onOpenChanged) onOpenChanged(true);
    FitWidestCaption();
    if (QWidget* main = parentWidget()) {
        const int zoomPanel = zoomPanelHeight ? zoomPanelHeight() : 0;
        PlaceAtScreenRight(*this, *main, main->height() - height() - 2 * zoomPanel);
    }
    UpdateFormatList();
    timerRT->stop();
    txPosition->setText(QStringLiteral("Connexion..."));
    SetTextRed(txPosition, false);
    // The figures of an earlier opening are not this receiver's: none until its first fix.
    for (QLineEdit* figure : {txAltitude, txSpeed, txAzimut}) {
        figure->clear();
        SetTextRed(figure, false);
    }

    const TOptions& options = GetOptions();
    lbUnit->setText(QString::fromStdString(TAltitude::UnitName()));
    txDistance->setText(QString::fromStdString(TAltitude(float(options.DefaultDistanceThreshold)).Text()));
    txAngle->setText(QString::fromStdString(qorUtil::FormatDouble(options.DefaultAngleThreshold)));
    distanceTaken = txDistance->text();
    angleTaken = txAngle->text();
    // The fields are named by their check boxes in a refusal.
    for (auto [field, box] : {std::pair{txDistance, chkMinDist}, std::pair{txAngle, chkAngle}})
        field->setAccessibleName(box->text().remove(QLatin1Char('>')).trimmed());
    chkAutoScroll->setChecked(options.DefaultRTScroll);
    chkAutoMap->setChecked(options.DefaultRTAutoMap);
    chkCenter->setChecked(options.DefaultRTCenter);
    chkMinDist->setChecked(options.DefaultRTDist);
    chkAngle->setChecked(options.DefaultRTAngle);
    SetIndicator(kIdle);
    btReccord->setEnabled(true);
    btStop->setEnabled(false);

    std::string forwardMessage;
    const platform::TOutcome opened = live.OpenFromOptions(forwardMessage);
    if (!forwardMessage.empty())
        platform::Ui().ShowMessage(platform::ApplicationTitle(), forwardMessage,
                                   platform::MessageIcon::Warning);
    if (!opened) {
        // A receiver that exists but does not start is said; a missing one only shows the error state.
        if (live.Receiver())
            platform::Ui().ShowMessage(platform::ApplicationTitle(), opened.Message(),
                                       platform::MessageIcon::Warning);
        ErrorState();
        return;
    }
    txPosition->setText(QString::fromStdString(LoadStr(strid::WaitingForData)));
    timerRTTimer();
    timerRT->start();
    btReccordClick();
}

void TfrmRTPosition::FormClose() {
    if (!running) return;
    running = false;
    timerRT->stop();
    timerComm->stop();
    live.Close();
    if (onOpenChanged) onOpenChanged(false);

    TOptions& options = GetOptions();
    auto store = [&options](auto& field, auto value) {
        if (field != value) {
            field = value;
            options.Modified = true;
        }
    };
    const double angle = liveRecording::RuleNumber(angleTaken.toStdString());
    if (Differs(options.DefaultAngleThreshold, angle)) {
        options.DefaultAngleThreshold = angle;
        options.Modified = true;
    }
    TAltitude distance(float(options.DefaultDistanceThreshold));
    distance.SetText(distanceTaken.toStdString());
    if (Differs(options.DefaultDistanceThreshold, double(distance.Value))) {
        options.DefaultDistanceThreshold = double(distance.Value);
        options.Modified = true;
    }
    store(options.DefaultRTScroll, chkAutoScroll->isChecked());
    store(options.DefaultRTAutoMap, chkAutoMap->isChecked());
    store(options.DefaultRTCenter, chkCenter->isChecked());
    store(options.DefaultRTDist, chkMinDist->isChecked());
    store(options.DefaultRTAngle, chkAngle->isChecked());
}

void TfrmRTPosition::CheckDistance() {
    CheckThreshold(txDistance, EarthLengthDomain(TAltitude::IsFeet() ? duFeet : duMeters, 0.0),
                   distanceTaken);
}

void TfrmRTPosition::CheckAngle() {
    CheckThreshold(txAngle, TNumberDomain{0.0, 180.0}, angleTaken);
}

void TfrmRTPosition::CheckThresholds() {
    CheckDistance();
    CheckAngle();
}

void TfrmRTPosition::CheckThreshold(QLineEdit* field, const TNumberDomain& domain, QString& taken) {
    // The message takes the focus, which ends the editing once more.
    if (checkingThreshold || field->text() == taken) return;
    const qorUtil::TBoolSaver once(checkingThreshold, true);
    if (TakeTypedNumber(field, domain))
        taken = field->text();
    else
        field->setText(taken);
}

TLiveSwitches TfrmRTPosition::Switches() const {
    TLiveSwitches s;
    s.autoScroll = chkAutoScroll->isChecked();
    s.autoMap = chkAutoMap->isChecked();
    s.center = chkCenter->isChecked();
    // The thresholds last taken, not a text still being typed.
    s.rules = liveRecording::RulesFromTexts(chkMinDist->isChecked(), distanceTaken.toStdString(),
                                            chkAngle->isChecked(), angleTaken.toStdString());
    return s;
}

// An update is background work: what its readers, senders and links have to say (a
// catalogue that cannot be read, a packet engine gone) goes to the status line, never
// into a box that would stop the fixes while it is open.
void TfrmRTPosition::timerRTTimer() {
    const bool wasActive = timerRT->isActive();
    timerRT->stop(); // a slow update (a map opening) never re-enters
    std::string forwardFailure;
    platform::TMessagesHeld said;
    const TLivePosition::TUpdate update = live.Update(Switches(), cbFormat->currentIndex(), forwardFailure);
    std::vector<std::string> texts = said.Take();
    said.Release();
    if (!forwardFailure.empty()) texts.push_back(forwardFailure);
    for (const std::string& text : texts)
        host.SayInBackground(text);
    if (update == TLivePosition::TUpdate::Failed) ErrorState();
    if (update == TLivePosition::TUpdate::Shown) ShowDisplay(live.Display());
    if (wasActive && running) timerRT->start();
}

void TfrmRTPosition::ShowDisplay(const TLiveDisplay& display) {
    SetIndicator(timerComm->isActive() ? kTraffic : kIdle);
    txPosition->setToolTip(QString());
    SetTextRed(chkAutoScroll, display.offMap);
    setWindowTitle(QString::fromStdString(display.caption));
    FitTitle(*this);
    txPosition->setText(QString::fromStdString(display.position));
    SetTextRed(txPosition, display.positionRed);
    txAltitude->setText(QString::fromStdString(display.altitude));
    SetTextRed(txAltitude, display.altitudeRed);
    txSpeed->setText(QString::fromStdString(display.speed));
    txAzimut->setText(QString::fromStdString(display.heading));
}

// Red indicator and "Error"; the receiver's own text, when it gave one, as the hint.
void TfrmRTPosition::ErrorState() {
    SetIndicator(kRed);
    txPosition->setText(QString::fromStdString(LoadStr(strid::LiveError)));
    txPosition->setToolTip(QString::fromStdString(live.ErrorText()));
}

void TfrmRTPosition::SetIndicator(unsigned rgb) {
    lbSend->setStyleSheet(QStringLiteral("color: #%1;").arg(rgb, 6, 16, QLatin1Char('0')));
}

void TfrmRTPosition::btReccordClick() {
    live.StartRecording();
    btReccord->setEnabled(false);
    btStop->setEnabled(true);
}

void TfrmRTPosition::btStopClick() {
    live.StopRecording();
    btReccord->setEnabled(true);
    btStop->setEnabled(false);
}

void TfrmRTPosition::btAddClick() {
    if (live.RecordManual() && onManualPoint) onManualPoint();
}
