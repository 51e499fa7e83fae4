// Accepting the data read into the document, and closing.
#include "gps/windows/gps_transfer_dialog_internal.h"

#include "foundation/date_text.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/windows/dialog_progress.h"
#include "gps/document_bridge.h"
#include "gps/files/gps_data.h"
#include "gps/gps_receiver.h"
#include "platform/exception_barrier.h"
#include "platform/ui_provider.h"
#include "route/route.h"
#include "route/undo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>

namespace {

// Converting the data on Accept: the gauge shows how far it is, and Stop, the only
// control left enabled (TBusy disables the others), ends it with the document as
// it was. Made before the TBusy, so that a Stop pressed as the controls are
// disabled already counts.
TDialogProgress ConversionProgress(TfrmGPS& dialog) {
    return TDialogProgress(dialog, *dialog.cgProgress, *dialog.btStop, {}, {},
                           TDialogProgress::kPumpEachReport);
}

} // namespace

void TfrmGPS::btOkClick() {
    if (!document || !undo || !gpsData || busy_) return;
    double from = 0.0;
    const bool filtered = chkFiltre->isChecked() && chkFiltre->isEnabled();
    if (filtered) from = DateOfDay(dtpFiltre->date());
    const int track = cbTracks->currentIndex();
    const bool embed = chkEmbed->isChecked();
    const bool cumulate = chkCumul->isChecked();
    const bool dropOutsideMap = chkNoOut->isChecked();
    const double epsilon = GetOptions().LOGEpsilon;
    // The data go into a copy of the document, which takes its place once whole:
    // a Stop leaves the document and its undo steps untouched.
    TRoute work;
    TImportTally tally;
    const auto convert = [&] {
        platform::Ui().SetBusyCursor(true);
        work = *document;
        work.Scaler.zoom = document->Scaler.zoom;
        work.Scaler.AssignBitmap(&document->Scaler);
        work.Modified = true;
        work.Releves.clear();
        work.CurrentReleve = 0;
        TDialogProgress progress = ConversionProgress(*this);
        conversion_ = &progress;
        const auto idle = qScopeGuard([this] { conversion_ = nullptr; });
        TBusy busy(*this);
        const bool whole = ImportIntoDocument(*gpsData, work, track, embed, dropOutsideMap, cumulate, epsilon,
                                              filtered ? &from : nullptr, progress, tally);
        platform::Ui().SetBusyCursor(false);
        return whole;
    };
    // A close during the conversion is Stop, even one heard after its last step.
    if (!convert() || closeWhenIdle_) {
        ConversionStopped();
        return;
    }
    // Nothing to bring: say why when a filter is the cause (the map's, points off it
    // dropped, or the day's), and change nothing.
    const int refusal = tally.brought != 0                    ? 0
                        : dropOutsideMap && tally.offMap != 0 ? strid::GpsDataOffMap
                        : filtered && tally.beforeDay != 0    ? strid::GpsDataBeforeFilterDate
                                                              : 0;
    if (refusal != 0) {
        platform::Ui().ShowMessage(platform::ApplicationTitle(), LoadStr(refusal),
                                   platform::MessageIcon::Warning);
        return;
    }
    const std::uint64_t changes = undo->Changes();
    const bool modified = document->Modified;
    const std::string fileName = document->FileName;
    if (mayReplaceDocument && !mayReplaceDocument()) return;
    // Accepting replaces the document's releves by the ones read: say so first when there are some.
    if (!document->Releves.empty() &&
        platform::Ui().Ask(platform::ApplicationTitle(), LoadStr(strid::AskReplaceRelevesByGpsData),
                           platform::MessageIcon::Question,
                           platform::Buttons::YesNo) != platform::Answer::Yes)
        return;
    // The questions may have changed the document (a typed text taken, a calibration
    // applied, the document saved): the data go into it as it now is.
    if ((undo->Changes() != changes || document->Modified != modified || document->FileName != fileName) &&
        !convert()) {
        ConversionStopped();
        return;
    }
    undo->PushReplaced(*document, LoadStr(strid::UndoGpsDownload));
    *document = std::move(work);
    if (track >= 0 && !cumulate) document->ForgetFile();
    accept();
}

// A dialog closed during the conversion closes once it has stopped, asking as Close does.
void TfrmGPS::ConversionStopped() {
    platform::Ui().ShowMessage(platform::ApplicationTitle(), LoadStr(strid::GpsConversionStopped),
                               platform::MessageIcon::Information);
    if (closeWhenIdle_) {
        closeWhenIdle_ = false;
        reject();
    }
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

// While a receiver works, or Accept converts what it read, closing stops that;
// the dialog closes, asking as Close does, once the work has ended.
void TfrmGPS::StopThenClose() {
    closeWhenIdle_ = true;
    if (conversion_) conversion_->Stop();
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
