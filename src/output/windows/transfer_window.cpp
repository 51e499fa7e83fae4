// Opening and closing of the handheld transfer window.
#include "output/windows/transfer_window.h"

#include "foundation/settings_save.h"
#include "foundation/windows/dialog_work.h"
#include "foundation/windows/localize_form.h"
#include "output/wren_area.h"
#include "output/wren_options.h"
#include "route/route.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

TfrmTransfert::TfrmTransfert(QWidget* parent)
    : TDialogBase(parent, "frmTransfert", -1), previewRoute_(std::make_unique<TRoute>()) {
    setWindowTitle(QStringLiteral("wrenGPS"));
    BuildLayout();
    InitSyncFolder();
    // The captions are multi-language keys: the string table's numbered texts
    // (applied now rather than at the first showing) leave them alone.
    Localize();
    SetFormLanguage(this, 0);
}

TfrmTransfert::~TfrmTransfert() = default;

void TfrmTransfert::SetWrenGPS(TRoute* document, const TRect* viewport, TListing listing) {
    document_ = document;
    viewport_ = viewport ? *viewport : TRect{};
    btRoute->setEnabled(document_ && !document_->Points.empty());
    if (document_) {
        const TWrenOptions& o = GetWrenOptions();
        cbZoom->setCurrentIndex(
            wren::ChooseBestZoom(document_->Scaler, o.DallesHeightDegrees, o.DallesHeightPixels));
    }
    listWhenShown_ = listing == TListing::WhenShown && !isVisible();
    if (!listWhenShown_) btImportRouteClick(this);
}

void TfrmTransfert::showEvent(QShowEvent* event) {
    TDialogBase::showEvent(event);
    if (!listWhenShown_) return;
    // Queued, so that the window is on screen before the read starts.
    QTimer::singleShot(0, this, [this] {
        if (!listWhenShown_) return;
        listWhenShown_ = false;
        if (isVisible()) btImportRouteClick(this);
    });
}

// Between the gauges of one handler (the tracks read, then the first previewed) too:
// what the user does there waits for the handler's end.
bool TfrmTransfert::Busy() const {
    return busy_ || listWhenShown_ || TDialogWork::Running(*this);
}

void TfrmTransfert::done(int result) {
    // Escape or the close box while a handler works: Close is off then, so the
    // work stops first and the window closes once it has ended.
    if (TDialogWork::DeferClose(*this)) return;
    listWhenShown_ = false;
    // Settings that cannot be written are said, as every save of settings is.
    TWrenOptions& o = GetWrenOptions();
    if (o.Modified) SaveSettings(o);
    previewRoute_ = std::make_unique<TRoute>();
    gps_.Clear();
    TDialogBase::done(result);
}
