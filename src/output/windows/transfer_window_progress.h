#pragma once
// The handheld window busy while it lives: the other controls off, the gauge
// following, the window's events run, Stop heard. For the tiles made, the tracks
// read and previewed, and the track imported. The window closed meanwhile is Stop
// (dialog_work.h): each handler that works holds a TDialogWork for its length.
#include "foundation/windows/dialog_work.h"
#include "output/windows/transfer_window.h"
#include "platform/progress.h"

#include <QApplication>

class TTransferProgress : public platform::TProgress {
public:
    explicit TTransferProgress(TfrmTransfert& window) : window_(window) {
        window_.stopped_ = false;
        window_.SetBusy(true);
    }
    ~TTransferProgress() override {
        window_.SetProgress(-1);
        window_.stopped_ = true;
        window_.SetBusy(false);
    }
    TTransferProgress(const TTransferProgress&) = delete;
    TTransferProgress& operator=(const TTransferProgress&) = delete;
    void Report(std::int64_t done, std::int64_t total) override {
        window_.SetProgress(total > 0 ? static_cast<int>(done * 100 / total) : 0);
        QApplication::processEvents();
    }
    bool Cancelled() const override { return window_.stopped_ || TDialogWork::CloseAsked(window_); }

private:
    TfrmTransfert& window_;
    const TDialogWork work_{window_}; // a close meanwhile waits at least for this work's end
};
