#pragma once
// What the EMF and WMF sinks share: the pen and brush selected in the
// metafile. A new object is made only when the colour or width changes; the
// old one is unselected (an invisible one selected) and deleted first.
#include "output/metafile_sink.h"

#include <cstdint>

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
