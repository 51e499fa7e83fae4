#pragma once
// What the EMF and WMF sinks share: the pen and brush selected in the
// metafile. A new object is made only when the colour or width changes; the
// old one is unselected (an invisible one selected) and deleted first.
#include "output/metafile_sink.h"

extern "C" {
#include <uemf.h>
}

#include <cstdint>

// A picture as a bottom-up device-independent bitmap of 24 or 32 bits a pixel,
// as the picture records of both formats take it.
class TDib {
public:
    TDib(const QImage& image, int bits);
    ~TDib();
    TDib(const TDib&) = delete;
    TDib& operator=(const TDib&) = delete;

    bool Ok() const { return pixels != nullptr && info != nullptr; }
    int width = 0;
    int height = 0;
    PU_BITMAPINFO info = nullptr;
    char* pixels = nullptr;
    std::uint32_t size = 0;

private:
    PU_RGBQUAD table_ = nullptr;
};

class TGdiSink : public TMetafileSink {
protected:
    void SelectBrush(QRgb colour);
    void SelectPen(QRgb colour, int width);
    // Unselects and deletes the pen and brush, before the end of the file.
    void ReleaseObjects();

    // The format's records.
    virtual void SelectNullPen() = 0;
    virtual void SelectNullBrush() = 0;
    virtual std::uint32_t CreateBrush(QRgb colour) = 0;
    virtual std::uint32_t CreatePen(QRgb colour, int width) = 0;
    virtual void SelectObject(std::uint32_t handle) = 0;
    virtual void DeleteObject(std::uint32_t handle) = 0;

private:
    std::uint32_t brush_ = 0, pen_ = 0;
    QRgb brushColour_ = 0, penColour_ = 0;
    int penWidth_ = 0;
};
