/*
 * Shows the settings for receiving and sending live positions and writes them back on OK. The
 * constructor builds the controls and their connections without values; showing the dialog runs
 * FormShow, which copies the options into the controls, so edits dropped by Cancel do not come
 * back at the next showing. OK takes the opposite path in two steps: the text fields are checked
 * first, and the options are written once they have all passed. The options returned by GetOptions
 * are the state shared with the rest of the program, and several lists store their index there, so
 * the order of their items matters.
 */
#include "gps/windows/aprs_settings_dialog.h"

#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/services/gps_services.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/windows/scrolling_body.h"
#include "foundation/windows/setting_field.h"
#include "geodesy/datums.h"
#include "gps/aprs_overlay.h"
#include "gps/com_share.h"
#include "gps/windows/port_list.h"
#include "platform/ui_provider.h"
#include "route/symbol_images.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Gives an empty string when no GPS services are installed, the same answer FormShow takes to mean
// that a symbol is not to be listed.
std::string SymbolCode(int symbol) {
    const TGpsServices* services = GpsServices();
    return services ? services->GetAPRSSymbolCode(symbol) : std::string();
}

// The rates go in as plain decimal text because Select finds them by that text and btOkClick turns
// it back into a number.
void FillRates(QComboBox* box) {
    for (int rate : TComShare::BaudRates())
        box->addItem(QString::number(rate));
}

// Compares the whole text without regard to case. A text not in the list gives -1 from findText,
// which leaves the box with no selection rather than with a wrong one.
void Select(QComboBox* box, const QString& text) {
    box->setCurrentIndex(box->findText(text, Qt::MatchFixedString));
}

} // namespace

TfrmAPRSConfig::TfrmAPRSConfig(QWidget* parent) : TDialogBase(parent, "frmAPRSConfig", -1) {
    auto* layout = new QVBoxLayout(this);
    // The three groups scroll on a screen too low for them, the buttons below them in sight.
    auto* groups = new QVBoxLayout;
    // The string id is used twice, for the text shown now and for Named, which gets it with the
    // object name.
    const auto label = [this](int id, const char* name) { return Named(new QLabel(LoadQStr(id)), name, id); };

    auto* grpConfig = Named(new QGroupBox(LoadQStr(strid::GroupPositionReception)), "grpConfig",
                            strid::GroupPositionReception);
    auto* config = new QGridLayout(grpConfig);
    opSerial = Named(new QRadioButton(QStringLiteral("Port :")), "opSerial");
    cbCOM = Named(new QComboBox, "cbCOM");
    cbBaud = Named(new QComboBox, "cbBaud");
    FillRates(cbBaud);
    opFile = Named(new QRadioButton(LoadQStr(strid::ImportFileLabel)), "opFile", strid::ImportFileLabel);
    txFile = Named(new QLineEdit, "txFile");
    // The path cannot be typed: it comes from the stored option or from the file chooser in
    // btFileClick.
    txFile->setReadOnly(true);
    auto* btFile = Named(new QPushButton(QStringLiteral("&...")), "btFile");
    opAgwReceive = Named(new QRadioButton(QStringLiteral("AGW Packet Engine")), "opAgwReceive");
    config->addWidget(opSerial, 0, 0);
    config->addWidget(cbCOM, 0, 1);
    config->addWidget(cbBaud, 0, 2);
    config->addWidget(opFile, 1, 0);
    config->addWidget(txFile, 1, 1);
    config->addWidget(btFile, 1, 2);
    config->addWidget(opAgwReceive, 2, 0, 1, 3);
    groups->addWidget(grpConfig);

    auto* grpSend =
        Named(new QGroupBox(LoadQStr(strid::GroupPositionSending)), "grpSend", strid::GroupPositionSending);
    auto* send = new QGridLayout(grpSend);
    udFrequency = Named(new QSpinBox, "udFrequency");
    // In seconds. The upper bound also keeps the value within the 16-bit setting that btOkClick
    // casts it to.
    udFrequency->setRange(1, 9999);
    udFrequency->setSingleStep(10);
    cbFormat = Named(new QComboBox, "cbFormat");
    // The position in this list is what is stored: 0 for NMEA, 1 for APRS, 2 for compressed APRS.
    // Inserting or reordering items would change the meaning of settings already saved.
    cbFormat->addItems({QStringLiteral("NMEA"), QStringLiteral("APRS"), QStringLiteral("APRS compressé")});
    txID = Named(new QLineEdit, "txID");
    txDest = Named(new QLineEdit, "txDest");
    txComment = Named(new QLineEdit, "txComment");
    txComment->setMaxLength(43);
    cbAPRS = Named(new QComboBox, "cbAPRS");
    txOverlay = Named(new QLineEdit, "txOverlay");
    txOverlay->setMaxLength(1);
    chkSendAPRS = Named(new QCheckBox(LoadQStr(strid::CheckSendRealTimePosition)), "chkSendAPRS",
                        strid::CheckSendRealTimePosition);
    opSendSerial = Named(new QRadioButton(QStringLiteral("Port :")), "opSendSerial");
    cbCOMSend = Named(new QComboBox, "cbCOMSend");
    cbBaudSend = Named(new QComboBox, "cbBaudSend");
    FillRates(cbBaudSend);
    opSendAgw = Named(new QRadioButton(QStringLiteral("AGW Packet Engine port :")), "opSendAgw");
    udAgwSendPort = Named(new QSpinBox, "udAgwSendPort");
    // Radio ports count from 0, as SendUnproto takes them.
    udAgwSendPort->setRange(0, 99);
    // The row advances in the last addWidget of each grid row, so a widget added to a row must go
    // before the call holding row++, or it lands one row lower.
    int row = 0;
    send->addWidget(label(strid::LabelSendEvery, "Label1"), row, 0);
    send->addWidget(udFrequency, row, 1);
    send->addWidget(label(strid::LabelSeconds, "Label3"), row++, 2);
    send->addWidget(label(strid::LabelStreamFormat, "Label7"), row, 0);
    send->addWidget(cbFormat, row++, 1, 1, 2);
    send->addWidget(label(strid::LabelId, "Label2"), row, 0);
    send->addWidget(txID, row++, 1, 1, 2);
    send->addWidget(label(strid::LabelDestination, "Label8"), row, 0);
    send->addWidget(txDest, row++, 1, 1, 2);
    send->addWidget(label(strid::LabelAprsComment, "Label4"), row, 0);
    send->addWidget(txComment, row++, 1, 1, 2);
    send->addWidget(label(strid::LabelSymbol, "Label5"), row, 0);
    send->addWidget(cbAPRS, row++, 1, 1, 2);
    send->addWidget(label(strid::LabelOverlaySymbol, "Label6"), row, 0);
    send->addWidget(txOverlay, row++, 1);
    send->addWidget(chkSendAPRS, row++, 0, 1, 3);
    // These two radio buttons become children of grpSend and the three reception ones of
    // grpConfig. Qt makes radio buttons exclusive among those of one parent, so the sending choice
    // does not disturb the reception choice.
    send->addWidget(opSendSerial, row, 0);
    send->addWidget(cbCOMSend, row, 1);
    send->addWidget(cbBaudSend, row++, 2);
    send->addWidget(opSendAgw, row, 0);
    send->addWidget(udAgwSendPort, row++, 1);
    groups->addWidget(grpSend);

    auto* grpOther =
        Named(new QGroupBox(LoadQStr(strid::GroupOtherParameters)), "grpOther", strid::GroupOtherParameters);
    auto* other = new QGridLayout(grpOther);
    cbDatum = Named(new QComboBox, "cbDatum");
    chkTrace = Named(new QCheckBox(LoadQStr(strid::CheckAprsTrace)), "chkTrace", strid::CheckAprsTrace);
    chkMobileLabel =
        Named(new QCheckBox(LoadQStr(strid::CheckMobileLabel)), "chkMobileLabel", strid::CheckMobileLabel);
    other->addWidget(Named(new QLabel(QStringLiteral("Datum :")), "Label36"), 0, 0);
    other->addWidget(cbDatum, 0, 1);
    other->addWidget(chkTrace, 1, 0, 1, 2);
    other->addWidget(chkMobileLabel, 2, 0, 1, 2);
    groups->addWidget(grpOther);

    // The stretch of 1 gives spare height to the scrolling groups, and the button row keeps its
    // own.
    layout->addWidget(new TScrollingBody(this, groups), 1);

    auto* buttons = new QDialogButtonBox;
    auto* btOk = Named(buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole), "btOk");
    btOk->setDefault(true);
    Named(buttons->addButton(LoadQStr(strid::ButtonCancel), QDialogButtonBox::RejectRole), "btCancel",
          strid::ButtonCancel);
    layout->addWidget(buttons);

    Connect(btFile, &QPushButton::clicked, [this] { btFileClick(); });
    // This signal also comes when code changes the index, so filling and setting the list in
    // FormShow passes through RefreshOverlay as well.
    Connect(cbAPRS, &QComboBox::currentIndexChanged, [this](int) { RefreshOverlay(); });
    // Only a letter or a digit, upper-cased; anything else typed is refused.
    Connect(txOverlay, &QLineEdit::textEdited, [this](const QString& typed) {
        // The last character of the text is the one judged, and 0 stands for a refused or missing
        // one, which empties the field. Since textEdited comes from typing and not from setText,
        // the correction below does not call this handler again, and the text FormShow sets is
        // shown as stored.
        const char c = typed.isEmpty() ? 0 : APRSOverlayCharacter(typed.back().unicode());
        txOverlay->setText(c ? QString(QLatin1Char(c)) : QString());
    });
    Connect(buttons, &QDialogButtonBox::accepted, [this] { btOkClick(); });
    Connect(buttons, &QDialogButtonBox::rejected, [this] { reject(); });
}

void TfrmAPRSConfig::showEvent(QShowEvent* event) {
    TDialogBase::showEvent(event);
    Guarded([this] { FormShow(); });
}

// The symbol and datum lists are filled at the first showing that finds them empty and then kept;
// the values are loaded at each showing. The lists must be filled before their index is set, or
// the stored choice would find no item.
void TfrmAPRSConfig::FormShow() {
    const TOptions& o = GetOptions();
    // Without pictures the list stays empty, SelectedSymbol then gives -1 and OK leaves the stored
    // symbol as it was.
    if (cbAPRS->count() == 0 && imageList) {
        for (int i = 0; i < imageList->Count(); ++i) {
            const std::string code = SymbolCode(i);
            if (code.empty()) continue;
            // The symbol's table and its place there, counted from 1, in words: a
            // superscript table mark after the number read as a power.
            const QString place = QString::fromStdString(qorUtil::FormatC(
                LoadStr(i < 100 ? strid::AprsPrimaryTablePlace : strid::AprsSecondaryTablePlace).c_str(),
                i % 100 + 1));
            // Symbols without a code are skipped, so an item's position can differ from its symbol
            // number; the number is therefore kept as the item's data. Symbol 99 reads as place
            // 100 of the primary table, symbol 105 as place 6 of the secondary one (105 % 100 +
            // 1).
            cbAPRS->addItem(QIcon(QPixmap::fromImage(imageList->Images[static_cast<std::size_t>(i)])),
                            QString::fromStdString(code) + QStringLiteral("   ") + place, i);
        }
    }
    // APRSDatum holds an index into this list, so the items must stay in the order FillDatumList
    // gives them.
    if (cbDatum->count() == 0) {
        std::vector<std::string> datums;
        FillDatumList(datums);
        for (const std::string& d : datums)
            cbDatum->addItem(QString::fromStdString(d));
    }
    // The devices present may have changed since the last showing.
    FillPortList(*cbCOM, o.MobilePort);
    FillPortList(*cbCOMSend, o.SendAPRSPort);
    cbDatum->setCurrentIndex(o.APRSDatum);
    Select(cbBaud, QString::number(o.MobileBaud));
    // Another source value selects none of the three.
    for (int i = 0; QRadioButton * b : {opSerial, opFile, opAgwReceive}) {
        // Qt does not let the checked button of an exclusive group be unchecked by
        // setChecked(false), so exclusivity is lifted while the state is set. Source 1, for
        // example, unchecks opSerial, checks opFile and unchecks opAgwReceive.
        b->setAutoExclusive(false);
        b->setChecked(o.MobileSource == i++);
        b->setAutoExclusive(true);
    }
    txFile->setText(QString::fromStdString(o.MobileFile));
    cbFormat->setCurrentIndex(o.SendAPRSDataType);
    chkSendAPRS->setChecked(o.SendAPRSPosition);
    opSendSerial->setChecked(o.SendAPRSWith == 0);
    opSendAgw->setChecked(o.SendAPRSWith == 1);
    Select(cbBaudSend, QString::number(o.SendAPRSBaud));
    udAgwSendPort->setValue(o.SendAPRSAgwPort);
    txID->setText(QString::fromStdString(o.SendAPRSid));
    txDest->setText(QString::fromStdString(o.SendAPRSDest));
    chkTrace->setChecked(o.APRSTrace);
    chkMobileLabel->setChecked(o.MobileLabel);
    udFrequency->setValue(o.SendAPRSSeconds);
    txComment->setText(QString::fromStdString(o.SendAPRScomment));
    // Looked up by symbol number and not by position; a stored symbol that is not listed leaves no
    // selection.
    cbAPRS->setCurrentIndex(cbAPRS->findData(static_cast<int>(o.SendAPRSsymbol)));
    // Called outright because setCurrentIndex sends no signal when the index stays the same, and
    // the overlay field would then keep an outdated state.
    RefreshOverlay();
    txOverlay->setText(QString::fromStdString(o.SendAPRSoverlay));
}

int TfrmAPRSConfig::SelectedSymbol() const {
    return cbAPRS->currentIndex() < 0 ? -1 : cbAPRS->currentData().toInt();
}

// Changes only whether the field can be edited. The character stays in it, so going back to a
// symbol that takes an overlay finds it again.
void TfrmAPRSConfig::RefreshOverlay() {
    const int symbol = SelectedSymbol();
    txOverlay->setEnabled(symbol >= 0 && IsAPRSOverlayAllowed(symbol, SymbolCode(symbol)));
}

void TfrmAPRSConfig::btFileClick() {
    platform::FileDialogRequest request;
    request.title = "Fichier contenant des données APRS";
    request.filter = "Tous (*.*)|*.*|";
    request.defaultExt = "txt";
    request.fileName = txFile->text().toStdString();
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    // An empty answer means that nothing was chosen, and the earlier path stays.
    if (!chosen.empty()) txFile->setText(QString::fromStdString(chosen.front()));
}

void TfrmAPRSConfig::btOkClick() {
    // A file source without a file would wait for data for ever. A file named and
    // gone since is said where the positions are read.
    if (opFile->isChecked() && txFile->text().isEmpty()) {
        platform::Ui().ShowMessage(platform::ApplicationTitle(), LoadStr(strid::AprsFileUnnamed),
                                   platform::MessageIcon::Warning);
        return;
    }
    // Every field is read as its setting takes it before any is taken: one the
    // settings cannot keep as typed is said, and the dialog stays open on it.
    using enum TFieldBlanks;
    using enum TValueRefused;
    // Each field is tested right after it is read, so the first one refused ends the handler
    // before the next is looked at. The port and file names are read with blanks that may matter,
    // the identifier, destination, comment and overlay with blanks that do not.
    const auto mobilePort = SettingFromField(*cbCOM, cbCOM->currentText(), MayMeanSomething, DialogStaysOpen);
    if (!mobilePort) return;
    const auto mobileFile = SettingFromField(*txFile, txFile->text(), MayMeanSomething, DialogStaysOpen);
    if (!mobileFile) return;
    const auto sendPort =
        SettingFromField(*cbCOMSend, cbCOMSend->currentText(), MayMeanSomething, DialogStaysOpen);
    if (!sendPort) return;
    const auto id = SettingFromField(*txID, txID->text(), MeanNothing, DialogStaysOpen);
    if (!id) return;
    const auto destination = SettingFromField(*txDest, txDest->text(), MeanNothing, DialogStaysOpen);
    if (!destination) return;
    const auto comment = SettingFromField(*txComment, txComment->text(), MeanNothing, DialogStaysOpen);
    if (!comment) return;
    const auto overlay = SettingFromField(*txOverlay, txOverlay->text(), MeanNothing, DialogStaysOpen);
    if (!overlay) return;
    // No return follows from here to accept, so the options are changed together or, after a
    // refusal above, not at all. A new field that can be refused belongs before this line.
    TOptions& o = GetOptions();
    // With none of the three checked, as after an unknown stored source, the old value remains.
    if (opSerial->isChecked()) o.MobileSource = 0;
    if (opFile->isChecked()) o.MobileSource = 1;
    if (opAgwReceive->isChecked()) o.MobileSource = 2;
    o.MobilePort = *mobilePort;
    o.MobileFile = *mobileFile;
    o.MobileBaud = cbBaud->currentText().toInt();
    o.SendAPRSPosition = chkSendAPRS->isChecked();
    o.SendAPRSSeconds = static_cast<std::int16_t>(udFrequency->value());
    if (opSendSerial->isChecked()) o.SendAPRSWith = 0;
    if (opSendAgw->isChecked()) o.SendAPRSWith = 1;
    o.SendAPRSPort = *sendPort;
    o.SendAPRSBaud = cbBaudSend->currentText().toInt();
    o.SendAPRSAgwPort = static_cast<std::int16_t>(udAgwSendPort->value());
    o.SendAPRSid = *id;
    o.SendAPRSDest = *destination;
    // An index of -1, no selection, is stored as 0, the first format; the datum below is treated
    // the same way.
    o.SendAPRSDataType = static_cast<std::int16_t>(std::max(0, cbFormat->currentIndex()));
    o.SendAPRScomment = *comment;
    if (SelectedSymbol() >= 0) o.SendAPRSsymbol = static_cast<std::int16_t>(SelectedSymbol());
    o.SendAPRSoverlay = *overlay;
    o.APRSDatum = static_cast<std::int16_t>(std::max(0, cbDatum->currentIndex()));
    o.APRSTrace = chkTrace->isChecked();
    // Must come before the next assignment, which overwrites the old value compared here.
    mobileLabelChanged = chkMobileLabel->isChecked() != o.MobileLabel;
    o.MobileLabel = chkMobileLabel->isChecked();
    o.Modified = true;
    accept();
}
