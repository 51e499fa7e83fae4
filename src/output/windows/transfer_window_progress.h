#pragma once
// The handheld window's Stop button as progress: the gauge follows, the window's
// events run, Stop is heard. For the tiles made and the track imported.
#include "output/windows/transfer_window.h"
#include "platform/progress.h"

#include <QApplication>

class TTransferProgress : public platform::TProgress {
public:
    TTransferProgress(TfrmTransfert& window, const bool& stopped) : window_(window), stopped_(stopped) {}
    void Report(std::int64_t done, std::int64_t total) override {
        window_.SetProgress(total > 0 ? static_cast<int>(done * 100 / total) : 0);
        QApplication::processEvents();
    }
    bool Cancelled() const override { return stopped_; }

private:
    TfrmTransfert& window_;
    const bool& stopped_;
};
