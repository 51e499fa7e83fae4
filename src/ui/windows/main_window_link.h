#pragma once
// The main window as the lower code sees it (TMainWindowServices): installed
// while the window lives, so that calibration, route and GPS code can reach the
// document, open files and repaint the map without knowing the window.
#include "foundation/services/main_window_services.h"

class TfrmMain;

class TMainWindowLink final : public TMainWindowServices {
public:
    explicit TMainWindowLink(TfrmMain& window);
    ~TMainWindowLink() override;
    TMainWindowLink(const TMainWindowLink&) = delete;
    TMainWindowLink& operator=(const TMainWindowLink&) = delete;

    TRoute* Document() override;
    void OpenDocument(const std::string& fileName) override;
    bool OpenMap(const std::string& fileName) override;
    void InvalidateMap() override;
    void InvalidateMapRect(const TRect& rect) override;
    void InvalidateRects(const std::vector<TRect>& rects) override;
    void RefreshScalerPage(const TScaler* scaler) override;
    void EnableCalibrationApply() override;
    void SetCurrentPoint(int index) override;
    void RefreshDenivWindow() override;
    QFont CanvasFont() const override;

private:
    TfrmMain& window_;
};
