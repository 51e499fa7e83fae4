#pragma once
// The texts a widget draws, as its painter hands them to the device: what the user
// sees of it (a status line as shortened, a list's box as it shows its entry), not
// what it holds (QLabel::text, QComboBox::currentText) nor its tool tip.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QStringList>
#include <QTransform>
#include <QWidget>

#include <map>

namespace testing_support {

// Collects the text items drawn on it, by the line (baseline) they stand on.
class TTextRecordingEngine : public QPaintEngine {
public:
    TTextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        lines[qRound(transform_.map(at).y())] += item.text();
    }
    Type type() const override { return QPaintEngine::User; }

    std::map<int, QString> lines; // from the top down

private:
    QTransform transform_;
};

// A device of the widget's size and resolution, so that its texts are laid out
// as on the screen.
class TTextRecordingDevice : public QPaintDevice {
public:
    explicit TTextRecordingDevice(const QWidget& widget) : widget_(widget) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::map<int, QString>& Lines() const { return engine_.lines; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return widget_.width();
        case PdmHeight:
            return widget_.height();
        case PdmWidthMM:
            return widget_.widthMM();
        case PdmHeightMM:
            return widget_.heightMM();
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
            return widget_.logicalDpiX();
        case PdmDpiY:
            return widget_.logicalDpiY();
        case PdmPhysicalDpiX:
            return widget_.physicalDpiX();
        case PdmPhysicalDpiY:
            return widget_.physicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    const QWidget& widget_;
    mutable TTextRecordingEngine engine_;
};

// The lines of text `widget` draws, from the top down, each as one string.
inline QStringList DrawnLines(QWidget& widget) {
    TTextRecordingDevice device(widget);
    widget.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    QStringList lines;
    for (const auto& [y, line] : device.Lines())
        lines << line;
    return lines;
}

// Everything `widget` draws, its lines joined by line ends.
inline QString DrawnText(QWidget& widget) {
    return DrawnLines(widget).join(QLatin1Char('\n'));
}

} // namespace testing_support
