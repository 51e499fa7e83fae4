#pragma once
// What the metafile paint engine hands to a metafile format: filled polygons,
// thin lines and pictures, all in device pixels, in drawing order. The EMF and
// WMF sinks turn them into the records of their format through libUEMF.
#include <QImage>
#include <QPolygon>
#include <QRect>
#include <QRgb>

#include <memory>
#include <string>
#include <vector>

class TMetafileSink {
public:
    virtual ~TMetafileSink() = default;
    // The polygons filled as one shape: winding or alternate (odd-even) fill.
    virtual void FillPolygons(const std::vector<QPolygon>& polygons, QRgb colour, bool winding) = 0;
    // An open line of the given pen width.
    virtual void Polyline(const QPolygon& line, QRgb colour, int width) = 0;
    // The picture (opaque RGB32) stretched onto target.
    virtual void Image(const QRect& target, const QImage& image) = 0;
    // The whole file, or "" when the format could not be made.
    virtual std::string Finish() = 0;
};

struct TMetafileHeader {
    int width;     // pixels
    int height;    // pixels
    bool enhanced; // EMF; else a placeable WMF
    std::string creator;
    std::string description;
};

std::unique_ptr<TMetafileSink> MakeEmfSink(const TMetafileHeader& header);
std::unique_ptr<TMetafileSink> MakeWmfSink(const TMetafileHeader& header);
