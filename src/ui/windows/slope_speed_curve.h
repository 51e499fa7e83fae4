#pragma once
// The curve view of the duration computer: the current profile as speed over
// slope, on a downhill and an uphill background with speed and slope grids, the
// measured speeds of the route when asked, and the profile's points, whose speed
// the user drags up or down.
#include "route/slope_speeds.h"

#include <QWidget>

#include <functional>
#include <vector>

class TSlopeSpeedCurve : public QWidget {
    Q_OBJECT
public:
    explicit TSlopeSpeedCurve(QWidget* parent);

    // What the view shows; set by the dialog before each paint.
    const TSlopeSpeeds* Profile = nullptr;
    const std::vector<TSlopeSpeeds::TSSpeed>* Measured = nullptr;
    bool ShowMeasured = false;
    int SelectedIndex = -1;
    // A click near a point selects it; the end of a drag gives its new speed.
    std::function<void(int index)> PointClicked;
    std::function<void(int index, double speed)> PointDragged;

    // The range drawn: the profile's when usable, else the measured speeds', else
    // 0 to 25 km/h on -100 % to 100 % (false).
    static bool ComputeRange(const std::vector<TSlopeSpeeds::TSSpeed>& points, double& maxSpeed,
                             double& minSpeed, double& minSlope, double& maxSlope);
    bool GetPlotRange(double& maxSpeed, double& minSpeed, double& minSlope, double& maxSlope) const;
    void Paint(QPainter& painter, const QRect& client);
    QPointF PixelOf(const TSlopeSpeeds::TSSpeed& point) const;
    double SpeedAtPixel(double y) const { return (y - yOffset_) / yScale_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double xScale_ = 0.0;
    double xOffset_ = 0.0;
    double yScale_ = 0.0;
    double yOffset_ = 0.0;
    int dragIndex_ = -1;
    double dragSpeed_ = -1.0;
};
