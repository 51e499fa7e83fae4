#pragma once
// A QPaintDevice that records what a QPainter draws on it as metafile
// primitives (filled polygons, thin lines, pictures) in device pixels: paths
// are flattened, wide or dashed pens become their filled outline, text its
// glyph outlines, and the clip is applied to the geometry.
#include "output/metafile_sink.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>

#include <memory>

class TMetafilePaintEngine : public QPaintEngine {
public:
    explicit TMetafilePaintEngine(TMetafileSink& sink);

    bool begin(QPaintDevice* device) override;
    bool end() override;
    void updateState(const QPaintEngineState& state) override;
    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override;
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags flags = Qt::AutoColor) override;
    Type type() const override { return QPaintEngine::User; }

private:
    void Fill(const QPainterPath& devicePath, const QBrush& brush);

    TMetafileSink& sink_;
    QPen pen_;
    QBrush brush_;
    QTransform transform_;
    bool clipping_ = false;
    QPainterPath clip_; // device pixels
    QRectF bounds_;     // the device
};

class TMetafilePaintDevice : public QPaintDevice {
public:
    TMetafilePaintDevice(int width, int height, TMetafileSink& sink);
    ~TMetafilePaintDevice() override;
    QPaintEngine* paintEngine() const override { return engine_.get(); }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int width_;
    int height_;
    std::unique_ptr<TMetafilePaintEngine> engine_;
};
