#pragma once
// The magnifier: a tool window showing the map around the mouse at the next
// zoom step, with a cross-hair. The main map's mouse handling gives it the
// position; it repaints only when the position or the calibration changes.
#include "foundation/windows/dialog_base.h"

#include <QPoint>

#include <functional>
#include <string>
#include <vector>

class TScaler;

class TfrmLoupe : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmLoupe(QWidget* parent);

    // x, y: view pixels of the main map.
    void SetPosition(int x, int y, TScaler* scaler);
    QPoint Position() const { return {x_, y_}; }
    void SetZoomList(std::vector<std::string> items) { zoomList_ = std::move(items); }
    double MagnifiedZoom() const;
    int RepaintRequests() const { return repaintRequests_; }
    // Called when the window closes (the main window unticks its menu item).
    std::function<void()> Closed;
    // The picture the window shows.
    QImage Render(const QSize& size);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Paint(QPainter& painter, const QSize& size);

    int x_ = 0;
    int y_ = 0;
    TScaler* scaler_ = nullptr;
    std::vector<std::string> zoomList_;
    int repaintRequests_ = 0;
    class TPaintBox* tpbLoupe_ = nullptr;
};
