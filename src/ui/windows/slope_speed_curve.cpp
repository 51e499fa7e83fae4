/*
 * Draws a speed profile over slope and turns drags on its points into new speeds. Paint chooses
 * the range, derives scales and offsets from it and keeps them in the widget; PixelOf and
 * SpeedAtPixel read them, so the mouse handlers work with the geometry of the last paint. A press
 * picks a point, moves hold a provisional speed that Paint shows as a white line, and the release
 * passes it to PointDragged. The profile is read through a const pointer, so changing it is left
 * to the callbacks.
 */
#include "ui/windows/slope_speed_curve.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "platform/exception_barrier.h"
#include "ui/speed_units.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// Room on every side for the labels drawn outside the plot: a widget 550 pixels wide leaves 500
// for the curve.
constexpr int kMargin = 25;
// In pixels from the pointer to a point's centre; a press exactly 30 away no longer picks the
// point.
constexpr double kGrabDistance = 30.0;
const QColor kDownhill(0x8D, 0xFA, 0x9D); // 0x9DFA8D as BGR
const QColor kUphill(0xFB, 0xA3, 0x8C);   // 0x8CA3FB as BGR
const QColor kGrid(0x80, 0x80, 0x80);
const QColor kCurve(0x80, 0x00, 0x00); // 0x000080 as BGR

int Truncated(double v) {
    return int(v);
}

} // namespace

TSlopeSpeedCurve::TSlopeSpeedCurve(QWidget* parent) : QWidget(parent) {
    setMinimumSize(100, 100);
}

// The minimum speed stays 0, so the scale starts at standstill whatever the slowest point. Points
// at -10 % with 20 km/h and at 10 % with 5 km/h give 0 to 20 km/h over -10 to 10 % and true. A
// single point spans no slope and gives false, with the outputs already overwritten, which is why
// GetPlotRange sets its fallback afterwards.
bool TSlopeSpeedCurve::ComputeRange(const std::vector<TSlopeSpeeds::TSSpeed>& points, double& maxSpeed,
                                    double& minSpeed, double& minSlope, double& maxSlope) {
    if (points.empty()) return false;
    maxSpeed = -100.0;
    minSpeed = 0.0;
    minSlope = 200.0;
    maxSlope = -200.0;
    for (const auto& p : points) {
        maxSpeed = std::max(maxSpeed, p.Speed);
        minSlope = std::min(minSlope, p.Slope);
        maxSlope = std::max(maxSlope, p.Slope);
    }
    return std::fabs(minSlope - maxSlope) > 4.0 && std::fabs(minSpeed - maxSpeed) > 1.0;
}

bool TSlopeSpeedCurve::GetPlotRange(double& maxSpeed, double& minSpeed, double& minSlope,
                                    double& maxSlope) const {
    if (Profile && ComputeRange(Profile->Points, maxSpeed, minSpeed, minSlope, maxSlope)) return true;
    if (Measured && ComputeRange(*Measured, maxSpeed, minSpeed, minSlope, maxSlope)) return true;
    maxSpeed = 25.0;
    minSpeed = 0.0;
    minSlope = -100.0;
    maxSlope = 100.0;
    return false;
}

// Slope maps to x and speed to y; SpeedAtPixel is the inverse for y.
QPointF TSlopeSpeedCurve::PixelOf(const TSlopeSpeeds::TSSpeed& point) const {
    return {point.Slope * xScale_ + xOffset_, point.Speed * yScale_ + yOffset_};
}

void TSlopeSpeedCurve::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Filled ahead of Paint, which returns early without a profile and would otherwise leave no
    // background.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    platform::Barrier([&] { Paint(painter, rect()); });
}

void TSlopeSpeedCurve::Paint(QPainter& painter, const QRect& client) {
    if (!Profile) return;
    double maxSpeed = 0, minSpeed = 0, minSlope = 0, maxSlope = 0;
    GetPlotRange(maxSpeed, minSpeed, minSlope, maxSlope);
    // The two spans are divisors below, so neither may be zero.
    if (std::fabs(maxSpeed - minSpeed) < 1e-12) return;
    if (std::fabs(minSlope - maxSlope) < 1e-12) {
        minSlope = -100.0;
        maxSlope = 100.0;
    }
    // Headroom above the fastest point: a top speed of 20 km/h gives a scale up to 22.
    maxSpeed *= 1.1;
    const QRect r = client.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (r.width() <= 0 || r.height() <= 0) return;
    const int right = r.left() + r.width();
    const int bottom = r.top() + r.height();
    // With r.left() at 25, a width of 500 and slopes from -20 to 30 %, the scale is 10 pixels per
    // percent and the offset 225, which is the x of slope 0. The y scale is negative because
    // pixels grow downwards while speed grows upwards; speed 0 lies on the bottom edge.
    xScale_ = r.width() / (maxSlope - minSlope);
    xOffset_ = r.left() - xScale_ * minSlope;
    yScale_ = -r.height() / (maxSpeed - minSpeed);
    yOffset_ = bottom;

    // The x of slope 0 parts the two backgrounds. A profile with climbs alone would put it left of
    // the plot, so it is held within the edges.
    const int x0 = std::clamp(Truncated(xOffset_), r.left(), right);
    const QRect down(QPoint(r.left(), r.top()), QPoint(x0, bottom));
    const QRect up(QPoint(x0, r.top()), QPoint(right, bottom));
    painter.fillRect(down, kDownhill);
    painter.fillRect(up, kUphill);
    // The narrower background sets the size of the arrows and captions on both sides, so that they
    // match; too narrow a side leaves them out. With 200 and 300 pixels, w is 200, the arrows are
    // 100 pixels high and the captions 20.
    const int w = std::min(x0 - r.left(), right - x0);
    const QColor face = palette().color(QPalette::Button);
    const QFont saved = painter.font();
    if (w >= 4) {
        QFont arrows = saved;
        arrows.setPixelSize(std::max(1, w / 2));
        painter.setFont(arrows);
        painter.setPen(face);
        painter.drawText(down, Qt::AlignCenter, QString(QChar(0x2198)));
        painter.drawText(up, Qt::AlignCenter, QString(QChar(0x2197)));
    }
    if (w >= 10) {
        QFont bold(QStringLiteral("Arial"));
        bold.setBold(true);
        bold.setPixelSize(std::max(1, w / 10));
        painter.setFont(bold);
        painter.drawText(down, Qt::AlignHCenter | Qt::AlignTop,
                         QString::fromStdString(LoadStr(strid::CurveDown)));
        painter.drawText(up, Qt::AlignHCenter | Qt::AlignTop,
                         QString::fromStdString(LoadStr(strid::CurveUp)));
    }
    painter.setFont(saved);
    const QFontMetrics metrics(saved);
    painter.setPen(QPen(kGrid, 1));

    // Speed grid, in km/h; labels in the display unit.
    double step = 10.0;
    for (double s : {0.5, 1.0, 2.5, 5.0, 10.0})
        if (s * std::fabs(yScale_) > metrics.height()) {
            // The first step whose lines stand further apart than the text is high. At 10 pixels
            // per km/h and a text height of 16, steps 0.5 and 1 give 5 and 10 pixels, so 2.5 with
            // 25 is taken.
            step = s;
            break;
        }
    for (double v = step; v < maxSpeed; v += step) {
        const int y = Truncated(v * yScale_ + yOffset_);
        if (y < r.top() || y > bottom) continue;
        painter.setPen(QPen(kGrid, 1));
        painter.drawLine(r.left(), y, right, y);
        painter.setPen(palette().color(QPalette::ButtonText));
        const QString label = QString::fromStdString(FormatSpeedValue(v, 1));
        const int tw = metrics.horizontalAdvance(label);
        painter.drawText(r.left() - 5 - tw, y - metrics.height() / 2 + metrics.ascent(), label);
    }
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(r.left(), r.top() - 2 - metrics.descent(), QString::fromStdString(SpeedUnitName()));

    // Slope grid.
    double slopeStep = 50.0;
    for (double s : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0})
        if (s * std::fabs(xScale_) > metrics.horizontalAdvance(QStringLiteral("-500"))) {
            slopeStep = s;
            break;
        }
    // Each possible step divides 100, so a line falls on slope 0 whichever is chosen.
    for (double v = -100.0; v < 100.0; v += slopeStep) {
        const int x = Truncated(v * xScale_ + xOffset_);
        if (x < r.left() || x > right) continue;
        painter.setPen(QPen(kGrid, 1));
        painter.drawLine(x, r.top(), x, bottom);
        painter.setPen(palette().color(QPalette::ButtonText));
        const QString label = QString::fromStdString(qorUtil::FormatC("%.0f", v));
        painter.drawText(x - metrics.horizontalAdvance(label) / 2, bottom + 2 + metrics.ascent(), label);
    }
    painter.drawText(right + 2, bottom, QStringLiteral("%"));

    if (ShowMeasured && Measured) {
        painter.setPen(QPen(palette().color(QPalette::Light), 1));
        painter.setBrush(palette().color(QPalette::Shadow));
        for (const auto& m : *Measured) {
            const QPointF p = PixelOf(m);
            const int x = Truncated(p.x());
            const int y = Truncated(p.y());
            // The range usually comes from the profile, so measured points may lie outside the
            // plot; those are left out.
            if (x > r.left() && x < right && y > r.top() && y < bottom)
                painter.drawEllipse(QRect(x - 3, y - 3, 6, 6));
        }
    }

    QPolygonF line;
    for (const auto& p : Profile->Points)
        line << QPointF(Truncated(PixelOf(p).x()), Truncated(PixelOf(p).y()));
    painter.setPen(QPen(kCurve, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(line);

    for (int i = 0; i < int(Profile->Points.size()); ++i) {
        const QPointF p = PixelOf(Profile->Points[i]);
        // The selected point gets a square of 8 pixels instead of 6.
        const int grow = i == SelectedIndex ? 4 : 3;
        const bool selected = i == SelectedIndex;
        painter.setPen(QPen(palette().color(selected ? QPalette::HighlightedText : QPalette::ButtonText), 1));
        painter.setBrush(palette().color(selected ? QPalette::Highlight : QPalette::Base));
        painter.drawRect(Truncated(p.x()) - grow, Truncated(p.y()) - grow, 2 * grow, 2 * grow);
    }

    // The drag line: through the neighbours and the dragged point at its new speed.
    if (dragIndex_ >= 0 && dragSpeed_ >= 0.0 && dragIndex_ < int(Profile->Points.size())) {
        QPolygonF drag;
        if (dragIndex_ > 0) drag << PixelOf(Profile->Points[dragIndex_ - 1]);
        drag << PixelOf({Profile->Points[dragIndex_].Slope, dragSpeed_});
        if (dragIndex_ + 1 < int(Profile->Points.size())) drag << PixelOf(Profile->Points[dragIndex_ + 1]);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawPolyline(drag);
    }
}

void TSlopeSpeedCurve::mousePressEvent(QMouseEvent* event) {
    platform::Barrier([&] {
        dragIndex_ = -1;
        if (!Profile || Profile->Points.empty()) return;
        double best = kGrabDistance;
        int nearest = -1;
        for (int i = 0; i < int(Profile->Points.size()); ++i) {
            const QPointF p = PixelOf(Profile->Points[i]);
            const double d = std::hypot(p.x() - event->position().x(), p.y() - event->position().y());
            // The strict comparison keeps the lower index when two points are equally near.
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        if (nearest < 0) return;
        if (PointClicked) PointClicked(nearest);
        // Set after the callback, so a callback that throws leaves no drag under way.
        dragIndex_ = nearest;
    });
}

void TSlopeSpeedCurve::mouseMoveEvent(QMouseEvent* event) {
    platform::Barrier([&] {
        if (dragIndex_ < 0 || !(event->buttons() & Qt::LeftButton) || !Profile ||
            dragIndex_ >= int(Profile->Points.size()) || yScale_ == 0.0)
            return;
        double v = SpeedAtPixel(event->position().y());
        // A drag begins once the speed differs by 0.1 km/h, so a slightly shaky click changes
        // nothing. From then on dragSpeed_ is not negative and each move counts, even back to the
        // old speed.
        if (dragSpeed_ < 0.0 && std::fabs(v - Profile->Points[dragIndex_].Speed) < 0.1) return;
        // Below the bottom edge the speed would be negative, which in dragSpeed_ means that no
        // drag has begun.
        if (v < 0.0) v = 0.0;
        dragSpeed_ = v;
        update();
    });
}

void TSlopeSpeedCurve::mouseReleaseEvent(QMouseEvent*) {
    platform::Barrier([&] {
        const int index = dragIndex_;
        const double speed = dragSpeed_;
        // Reset before the callback, so that it finds the drag already ended. After a click
        // without a drag the speed is still -1 and PointDragged is not called.
        dragIndex_ = -1;
        dragSpeed_ = -1.0;
        if (index >= 0 && speed >= 0.0 && PointDragged) PointDragged(index, speed);
        update();
    });
}
