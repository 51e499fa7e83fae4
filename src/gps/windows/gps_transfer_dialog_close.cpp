// Accepting the data read into the document, and closing.
#include "gps/windows/gps_transfer_dialog_internal.h"

#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/document_bridge.h"
#include "gps/files/gps_data.h"
#include "gps/gps_receiver.h"
#include "platform/exception_barrier.h"
#include "platform/ui_provider.h"
#include "route/route.h"
#include "route/undo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

// The document's date of a day: days since 1899-12-30.
double DocumentDate(const QDate& day) {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(day));
}

} // namespace

void TfrmGPS::btOkClick() {
    if (!document || !undo || !gpsData) return;
    double from = 0.0;
    const bool filtered = chkFiltre->isChecked() && chkFiltre->isEnabled();
    if (filtered) from = DocumentDate(dtpFiltre->date());
    const int track = cbTracks->currentIndex();
    // The route would be replaced by nothing: say why, and change nothing.
    if (TrackPointsLeft(*gpsData, *document, track, chkNoOut->isChecked(), GetOptions().LOGEpsilon,
                        filtered ? &from : nullptr) == 0) {
        const bool onMap = TrackPointsLeft(*gpsData, *document, track, false, GetOptions().LOGEpsilon,
                                           filtered ? &from : nullptr) > 0;
        platform::Ui().ShowMessage(platform::ApplicationTitle(),
                                   LoadStr(onMap ? strid::GpsDataOffMap : strid::GpsDataBeforeFilterDate),
                                   platform::MessageIcon::Warning);
        return;
    }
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
    const bool replaces = track >= 0 && !chkCumul->isChecked();
    ImportIntoDocument(*gpsData, *document, track, chkEmbed->isChecked(), chkNoOut->isChecked(),
                       chkCumul->isChecked(), GetOptions().LOGEpsilon, filtered ? &from : nullptr);
    if (replaces) document->ForgetFile();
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
