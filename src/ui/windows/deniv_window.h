#pragma once
// The elevation-profile window: a small tool window, on top of the main window,
// showing the document route's profile with the curve palette's legend below it.
// It follows the current point with a marker (repainting only the two marker
// squares), and a click on the curve makes the point under it current.
// Components carry their design names as objectName; none has a caption.
#include "foundation/rect.h"
#include "foundation/windows/dialog_base.h"

#include <functional>

class QPainter;
class TRoute;

class TfrmDeniv : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmDeniv(QWidget* parent = nullptr);

    // The route shown; set by the main window before every showing; not owned.
    TRoute* m_pRoute = nullptr;
    // Makes a point of the route current (the main window's SetCurrentPoint);
    // called with the point's position in the route's list.
    std::function<void(int index)> OnPickPoint;
    // Where key presses and wheel turns go first (the main window); none: nowhere.
    QWidget* KeyTarget = nullptr;

    // The current point changed: only the old and new marker squares are repainted.
    void UpdateMarker();
    // The route or the palettes changed: everything is repainted.
    void RefreshAll();

    // Handlers, public so that tests drive them as the user would.
    void tpbDenivPaint(QPainter& painter, const QRect& clip);
    void tpbLegendPaint(QPainter& painter);
    void tpbDenivMouseDown(int x, int y);
    void tpbDenivMouseMove(int x, int y);
    bool QuickRepaint() const { return m_quickRepaint; }
    int PaintCount() const { return m_paintCount; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ShowLegendPanel();

    bool m_quickRepaint = false;
    bool m_painting = false; // the window's tag in the design: a paint is in progress
    int m_paintCount = 0;
    QWidget* tpbDeniv = nullptr;
    QWidget* panLegend = nullptr;
    QWidget* tpbLegend = nullptr;
};
