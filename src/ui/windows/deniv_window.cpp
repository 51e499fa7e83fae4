/*
 * Shows a route's elevation profile with a palette legend below it and turns mouse positions on
 * the profile into route points. Both paint areas hand their paint events to the window's
 * handlers, which let the route and the palettes draw themselves. A click goes from pixel to
 * nearest profile point, then to its index in the list and to OnPickPoint, or straight to the
 * route when no callback is set. Two flags are shared: m_painting marks a curve paint in progress,
 * and m_quickRepaint tells that paint to draw its short form. The route pointer must be null or
 * point to a living route whenever an event arrives.
 */
#include "ui/windows/deniv_window.h"

#include "foundation/options.h"
#include "foundation/windows/keyboard_helpers.h"
#include "route/canvas.h"
#include "route/range_palette.h"
#include "route/route.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <iterator>

namespace {

// A paintable area whose paint and mouse events go to the window's handlers.
class TCurveBox : public QWidget {
public:
    // The paint function is called unchecked at every paint, so it must not be empty; the two
    // mouse callbacks may stay unset.
    TCurveBox(QWidget* parent, std::function<void(QPainter&, const QRect&)> paint)
        : QWidget(parent), paint_(std::move(paint)) {}
    std::function<void(int, int)> mouseDown;
    std::function<void(int, int)> mouseMove;

protected:
    // The rectangle passed on bounds the whole region to repaint, while Qt clips the painter to
    // the region itself. With two marker squares far apart, the pixels between them are therefore
    // kept.
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        paint_(painter, event->rect());
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (mouseDown) mouseDown(event->position().toPoint().x(), event->position().toPoint().y());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (mouseMove) mouseMove(event->position().toPoint().x(), event->position().toPoint().y());
    }

private:
    std::function<void(QPainter&, const QRect&)> paint_;
};

} // namespace

TfrmDeniv::TfrmDeniv(QWidget* parent) : TDialogBase(parent, "frmDeniv", -1) {
    setWindowFlags(Qt::Tool); // over its owner, under the dialogs and questions that come after it
    setGeometry(150, 358, 436, 189);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* box =
        Named(new TCurveBox(this, [this](QPainter& p, const QRect& r) { tpbDenivPaint(p, r); }), "tpbDeniv");
    box->mouseDown = [this](int x, int y) { Guarded([&] { tpbDenivMouseDown(x, y); }); };
    box->mouseMove = [this](int x, int y) { Guarded([&] { tpbDenivMouseMove(x, y); }); };
    // Without tracking, Qt sends move events only while a button is held, and the cursor would not
    // change on plain hovering.
    box->setMouseTracking(true);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    box->setFont(arial);
    tpbDeniv = box;
    layout->addWidget(tpbDeniv, 1);
    panLegend = Named(new QWidget(this), "panLegend");
    // The layout margins take 2 pixels above and 2 below, which leaves 18 of these 22 for the
    // legend's paint area.
    panLegend->setFixedHeight(22);
    auto* legendLayout = new QVBoxLayout(panLegend);
    legendLayout->setContentsMargins(2, 2, 2, 2);
    tpbLegend = Named(new TCurveBox(panLegend, [this](QPainter& p, const QRect&) { tpbLegendPaint(p); }),
                      "tpbLegend");
    arial.setPixelSize(9);
    tpbLegend->setFont(arial);
    legendLayout->addWidget(tpbLegend);
    layout->addWidget(panLegend);
}

void TfrmDeniv::showEvent(QShowEvent* event) {
    TDialogBase::showEvent(event);
    // The palette option may have changed while the window was hidden, so it is read again at
    // every showing.
    ShowLegendPanel();
}

// The legend's visibility is settled before painting, so that the paint box has
// its final size when it paints and no paint has to pump events.
void TfrmDeniv::ShowLegendPanel() {
    // Hiding the panel gives its 22 pixels to the curve, which has the layout's only stretch.
    panLegend->setVisible(GetOptions().CurvePalette > 0);
}

void TfrmDeniv::RefreshAll() {
    ShowLegendPanel();
    if (m_pRoute) m_pRoute->Curve.ForgetMarkedPoint();
    update();
    tpbDeniv->update();
    tpbLegend->update();
}

void TfrmDeniv::tpbDenivPaint(QPainter& painter, const QRect& clip) {
    // A paint that starts inside another returns at once and is not counted.
    if (m_painting) return;
    m_painting = true;
    ++m_paintCount;
    painter.fillRect(clip, palette().color(QPalette::Base));
    if (m_pRoute && !m_pRoute->Points.empty()) {
        // The transform is computed anew from the box's present size at each paint, so a resized
        // window needs no handler of its own.
        m_pRoute->ComputeDenivTransform(TRect::FromQRect(tpbDeniv->rect()), nullptr);
        TCanvas canvas(painter, &m_pRoute->Scaler);
        m_pRoute->DrawDeniv(canvas, m_quickRepaint);
    }
    m_painting = false;
}

void TfrmDeniv::tpbLegendPaint(QPainter& painter) {
    if (!panLegend->isVisible() || m_painting) return;
    const TRect rect = TRect::FromQRect(tpbLegend->rect());
    switch (GetOptions().CurvePalette) {
    case pmSlopes:
        GetSlopePalette()->DrawLegend(painter, rect);
        break;
    case pmRelativeAltitudes:
    case pmAbsoluteAltitudes:
        GetAltitudePalette()->DrawLegend(painter, rect);
        break;
    case pmRelativeSpeeds:
        GetSpeedPalette()->DrawLegend(painter, rect);
        break;
    default:
        break;
    }
}

void TfrmDeniv::tpbDenivMouseDown(int x, int y) {
    if (!m_pRoute) return;
    const auto point = m_pRoute->NearestProfilePoint(x, y);
    if (point == m_pRoute->Points.end()) return;
    // The callback takes a position in the list, not an iterator: the first point gives 0.
    const int index = static_cast<int>(std::distance(m_pRoute->Points.begin(), point));
    // The main window moves the marker when it makes the point current.
    if (OnPickPoint) {
        OnPickPoint(index);
        return;
    }
    m_pRoute->SetCurrent(point);
    UpdateMarker();
}

void TfrmDeniv::tpbDenivMouseMove(int x, int y) {
    // The null test comes first and keeps a window without a route from calling into it; the
    // cursor is then the plain arrow.
    const bool near = m_pRoute && m_pRoute->NearestProfilePoint(x, y) != m_pRoute->Points.end();
    tpbDeniv->setCursor(near ? Qt::UpArrowCursor : Qt::ArrowCursor);
}

// The two squares are painted at once, in preview (markers, no labels); no event
// is pumped meanwhile.
void TfrmDeniv::UpdateMarker() {
    if (!isVisible() || !m_pRoute) return;
    TRect now, before;
    m_pRoute->GetDenivMarkerRects(now, before);
    QRegion region;
    if (!now.IsEmpty()) region += now.ToQRect();
    if (!before.IsEmpty()) region += before.ToQRect();
    if (region.isEmpty()) return;
    m_quickRepaint = true;
    // repaint() runs the paint before it returns, so the quick flag covers exactly this one. With
    // update() the paint would come later, after the flag is cleared, and would draw in full.
    tpbDeniv->repaint(region);
    m_quickRepaint = false;
}

void TfrmDeniv::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // sendEvent delivers the key before returning, and the event stays owned by the caller.
    if (KeyTarget) QApplication::sendEvent(KeyTarget, event);
}

void TfrmDeniv::wheelEvent(QWheelEvent* event) {
    qorUtil::ForwardWheel(KeyTarget, *event);
    event->accept();
}
