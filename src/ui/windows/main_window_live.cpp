// The live-position window as the main window opens it, and the main window as
// the live position uses it: document, undo, map view, pages and formats.
#include "foundation/date_text.h"
#include "foundation/util_text.h"
#include "gps/windows/live_position_window.h"
#include "route/undo.h"
#include "ui/speed_units.h"
#include "ui/windows/balise_page.h"
#include "ui/windows/calibration_page.h"
#include "ui/windows/main_window.h"
#include "ui/windows/map_view.h"
#include "ui/windows/measure_canvas.h"
#include "ui/windows/paint_box.h"
#include "ui/windows/point_panel.h"
#include "ui/windows/window_progress.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

class TMainWindowLiveHost final : public TLiveHost {
public:
    explicit TMainWindowLiveHost(TfrmMain& window) : window_(window) {}

    TRoute& Document() override { return window_.Document(); }
    void PushUndo(const std::string& label) override { window_.Undo().Push(window_.Document(), label); }
    // A map found for a fix replaces nothing the user is still typing or has to apply;
    // what its load has to say is the live position's to say, not a box in its timer.
    // Nor does it come while the window's long work runs: a save writes the calibration
    // first and the points after it, and a picture being read belongs to the map it was
    // read for. A later fix finds it again.
    TMapOpening OpenMap(const std::string& fileName, std::string& failure) override {
        if (TWindowProgress::Runs(window_) || !window_.MayChangeInBackground() ||
            window_.CalibrationChangesPending())
            return TMapOpening::NotNow;
        return window_.PutFoundMapUnder(fileName, failure) ? TMapOpening::Opened : TMapOpening::Failed;
    }
    // One line: the reader's reason follows the file's name.
    void SayInBackground(const std::string& text) override {
        window_.SetStatusText(QString::fromStdString(text).simplified().toStdString());
    }
    void CenterOn(int x, int y) override { window_.CenterOn(x, y); }
    void EnsureVisible(int x, int y) override { window_.EnsureVisible(x, y); }
    void InvalidateMap() override { window_.InvalidateMap(); }
    void InvalidateRects(const std::vector<TRect>& rects) override { window_.InvalidateRects(rects); }
    void CollectPositionRects(std::vector<TRect>& rects) override {
        TRoute& document = window_.Document();
        TMeasureCanvas canvas(window_.MapView()->PaintBox()->font(), &document.Scaler);
        document.TracePosition(canvas.get(), &rects);
    }
    void CollectPointRects(std::vector<TRect>& rects) override {
        TRoute& document = window_.Document();
        if (document.Points.empty() || document.Current == document.Points.end()) return;
        TMeasureCanvas canvas(window_.MapView()->PaintBox()->font(), &document.Scaler);
        document.TracePoint(canvas.get(), document.Current, 1, &rects);
    }
    // Changed by a fix: what the user is typing on the pages stays, to be taken when left.
    void CalibrationChanged() override {
        window_.CalibrationPage().FollowKeepingTyped();
        if (window_.BalisePage()) window_.BalisePage()->RefreshBaliseTreeKeepingTyped();
    }
    bool AboutToRecord(bool manual) override {
        return manual ? window_.CommitEdits() : window_.MayChangeInBackground();
    }
    void PointsChanged(bool currentMoved) override {
        window_.FollowChange(currentMoved ? ccPoint | ccFigures : ccFigures);
    }
    void PositionMoved() override {
        if (window_.BalisePage()) window_.BalisePage()->LivePositionMoved();
    }
    const TScaler* FormatCalibration(int index) override {
        if (!window_.BalisePage()) return nullptr;
        const TCoordinateFormats& formats = window_.BalisePage()->Formats();
        if (index < 0 || index >= static_cast<int>(formats.size())) return nullptr;
        return formats[static_cast<std::size_t>(index)].get();
    }
    std::vector<std::string> FormatNames() override {
        return window_.BalisePage() ? window_.BalisePage()->FormatNames() : std::vector<std::string>{};
    }
    int SelectedFormat() override {
        return window_.BalisePage() ? window_.BalisePage()->FormatCombo()->currentIndex() : -1;
    }
    std::string SpeedText(double kmh) override { return FormatSpeed(kmh); }
    std::string DateTimeText(double date) override { return ::DateTimeText(date); }

private:
    TfrmMain& window_;
};

void TfrmMain::mnuRTPositionClick() {
    if (!frmRTPosition) {
        liveHost = std::make_unique<TMainWindowLiveHost>(*this);
        frmRTPosition = new TfrmRTPosition(this, *liveHost);
        frmRTPosition->onOpenChanged = [this](bool open) {
            if (auto* transfer = findChild<QAction*>(QStringLiteral("mnuShowGPS")))
                transfer->setEnabled(!open);
        };
        frmRTPosition->zoomPanelHeight = [this] {
            const QWidget* panZoom = findChild<QWidget*>(QStringLiteral("panZoom"));
            return panZoom ? panZoom->height() : 0;
        };
        frmRTPosition->onManualPoint = [this] {
            activateWindow();
            tabMain->setCurrentIndex(0);
            PointPanel().NameCurrentPoint();
        };
        if (balisePage)
            balisePage->gpsPosition = [this]() -> const TPos* {
                const TWayPoint* live = frmRTPosition ? frmRTPosition->GetCurrentPosition() : nullptr;
                return live ? &live->Pos : nullptr;
            };
    }
    if (auto* item = findChild<QAction*>(QStringLiteral("mnuRTPosition")))
        frmRTPosition->setWindowTitle(
            QString::fromStdString(qorUtil::PlainCaption(item->text().toStdString())));
    RegisterSatellite(frmRTPosition);
    frmRTPosition->ShowRunning();
}

TfrmRTPosition* TfrmMain::LivePositionWindow() const {
    return frmRTPosition;
}

void TfrmMain::RefreshLiveFormats() {
    if (frmRTPosition && frmRTPosition->isVisible()) frmRTPosition->UpdateFormatList();
}
