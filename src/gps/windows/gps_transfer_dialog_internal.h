#pragma once
// The busy state the receiver's actions run in, shared by the parts of the
// transfer dialog that start them.
#include "gps/windows/gps_transfer_dialog.h"

#include "foundation/options.h"
#include "gps/gps_message_error.h"
#include "gps/receiver_shared.h"
#include "platform/exception_barrier.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>

#include <exception>
#include <initializer_list>
#include <string>
#include <vector>

// A choice of the dialog changed the options: they are saved at the end.
inline void MarkOptionsModified() {
    GetOptions().Modified = true;
}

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
        // The gauge and what the receiver was doing belong to the work that ended.
        dialog_.ShowProgress(200);
        if (dialog_.receiverText_) dialog_.ShowStatusText("");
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
            const std::string text = ReceiverFailureText(std::current_exception());
            if (!text.empty()) ShowError(text);
        }
    }
    if (closeWhenIdle_) {
        closeWhenIdle_ = false;
        reject();
    }
}
