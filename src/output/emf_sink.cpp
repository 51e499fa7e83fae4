// Enhanced metafile records through libUEMF.
#include "output/metafile_sink.h"

#include <QString>

extern "C" {
#include <uemf.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The alpha part of the colour is dropped; a metafile colour reference holds red, green and blue
// only.
U_COLORREF ColourRef(QRgb colour) {
    return colorref3_set(qRed(colour), qGreen(colour), qBlue(colour));
}

// QRect's right and bottom are the last pixels inside, which suits the inclusive bounds of a
// metafile: left 0 and width 10 give right 9.
U_RECTL Bounds(const QRect& r) {
    return rectl_set(pointl_set(r.left(), r.top()), pointl_set(r.right(), r.bottom()));
}

QRect BoundsOf(const std::vector<QPolygon>& polygons) {
    QRect r;
    for (const QPolygon& p : polygons)
        r = r.united(p.boundingRect());
    return r;
}

// Gathers the drawing as records in et_, with the created pen and brush registered in eht_. Once
// ok_ is false it stays false and Finish returns an empty string, so the drawing methods report
// nothing themselves. At most one created pen and one created brush are held at a time, and they
// are reused while their attributes stay the same.
class TEmfSink : public TMetafileSink {
public:
    explicit TEmfSink(const TMetafileHeader& header) {
        // libUEMF builds the file in memory and writes it out in emf_finish: it
        // writes to the null device, and the bytes go through our atomic writer.
        if (emf_start("/dev/null", 1 << 20, 1 << 18, &et_) != 0 || emf_htable_create(128, 128, &eht_) != 0) {
            ok_ = false;
            return;
        }
        const int w = header.width, h = header.height;
        // The frame is in hundredths of a millimetre, at 96 pixels to the inch. A width of 97 has
        // its last pixel at 96, which gives 2540, or 25.4 mm.
        constexpr double kHundredthMmPerPixel = 2540.0 / 96.0;
        const U_RECTL bounds = rectl_set(pointl_set(0, 0), pointl_set(w - 1, h - 1));
        const U_RECTL frame = rectl_set(
            pointl_set(0, 0), pointl_set(static_cast<int32_t>(std::lround((w - 1) * kHundredthMmPerPixel)),
                                         static_cast<int32_t>(std::lround((h - 1) * kHundredthMmPerPixel))));
        // The description: creator, NUL, title, NUL, NUL (EMF header rules).
        std::u16string description = QString::fromStdString(header.creator).toStdU16String();
        description += u'\0';
        description += QString::fromStdString(header.description).toStdU16String();
        description += std::u16string(2, u'\0');
        const U_SIZEL device = sizel_set(w, h);
        // At least 1 mm, because a tiny picture would round to nothing: one pixel is about 0.26
        // mm.
        const U_SIZEL millimetres = sizel_set(std::max(1, static_cast<int>(std::lround(w * 25.4 / 96.0))),
                                              std::max(1, static_cast<int>(std::lround(h * 25.4 / 96.0))));
        // The header has to be the first record of the file. The length passed for the description
        // includes its NULs.
        Append(U_EMRHEADER_set(bounds, frame, nullptr, static_cast<U_CBSTR>(description.size()),
                               reinterpret_cast<uint16_t*>(description.data()), device, millimetres, 0));
        Append(U_EMRSETMAPMODE_set(U_MM_TEXT));
        Append(U_EMRSETBKMODE_set(U_TRANSPARENT));
    }

    // Finish copies the bytes out, so the buffers can go here whether or not it was called.
    ~TEmfSink() override {
        if (et_) emf_free(&et_);
        if (eht_) emf_htable_free(&eht_);
    }

    void FillPolygons(const std::vector<QPolygon>& polygons, QRgb colour, bool winding) override {
        SelectBrush(colour);
        // Without the null pen, the pen selected last would outline the polygons.
        Append(U_EMRSELECTOBJECT_set(U_NULL_PEN));
        // With alternate filling, a ring inside another ring becomes a hole; with winding, that
        // depends on the directions of the two.
        Append(U_EMRSETPOLYFILLMODE_set(winding ? U_WINDING : U_ALTERNATE));
        std::vector<uint32_t> counts;
        std::vector<U_POINTL> points;
        for (const QPolygon& polygon : polygons) {
            // The record wants one flat array of points, and these counts tell where each polygon
            // ends in it.
            counts.push_back(static_cast<uint32_t>(polygon.size()));
            for (const QPoint& p : polygon)
                points.push_back(pointl_set(p.x(), p.y()));
        }
        Append(U_EMRPOLYPOLYGON_set(Bounds(BoundsOf(polygons)), static_cast<uint32_t>(counts.size()),
                                    counts.data(), static_cast<uint32_t>(points.size()), points.data()));
    }

    void Polyline(const QPolygon& line, QRgb colour, int width) override {
        SelectPen(colour, width);
        Append(U_EMRSELECTOBJECT_set(U_NULL_BRUSH));
        std::vector<U_POINTL> points;
        for (const QPoint& p : line)
            points.push_back(pointl_set(p.x(), p.y()));
        Append(U_EMRPOLYLINE_set(Bounds(line.boundingRect()), static_cast<uint32_t>(points.size()),
                                 points.data()));
    }

    void Image(const QRect& target, const QImage& image) override {
        const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
        char* px = nullptr;
        uint32_t cbPx = 0;
        PU_RGBQUAD table = nullptr;
        int tableSize = 0;
        // The final 1 asks for the rows to be turned over, since a bitmap with positive height is
        // stored from its bottom row up.
        if (RGBA_to_DIB(&px, &cbPx, &table, &tableSize, reinterpret_cast<const char*>(rgba.constBits()),
                        rgba.width(), rgba.height(), static_cast<int>(rgba.bytesPerLine()), U_BCBM_COLOR32, 0,
                        1) != 0) {
            ok_ = false;
            return;
        }
        const U_BITMAPINFOHEADER bmih =
            bitmapinfoheader_set(rgba.width(), rgba.height(), 1, U_BCBM_COLOR32, U_BI_RGB, 0, 0, 0, 0, 0);
        PU_BITMAPINFO bmi = bitmapinfo_set(bmih, nullptr);
        Append(U_EMRSTRETCHDIBITS_set(Bounds(target), pointl_set(target.left(), target.top()),
                                      pointl_set(target.width(), target.height()), pointl_set(0, 0),
                                      pointl_set(rgba.width(), rgba.height()), U_DIB_RGB_COLORS, U_SRCCOPY,
                                      bmi, cbPx, px));
        // The record has its own copy of the header and pixels, so the working buffers end here.
        // The table may still be null, which free accepts.
        std::free(bmi);
        std::free(px);
        std::free(table);
    }

    std::string Finish() override {
        if (!ok_) return {};
        // The null objects are selected first so that neither the pen nor the brush is still in
        // use when it is deleted.
        Append(U_EMRSELECTOBJECT_set(U_NULL_PEN));
        Append(U_EMRSELECTOBJECT_set(U_NULL_BRUSH));
        DeleteObject(pen_);
        DeleteObject(brush_);
        Append(U_EMREOF_set(0, nullptr, et_));
        // ok_ is tested again because the closing records can fail too.
        if (!ok_ || emf_finish(et_, eht_) != 0) return {};
        // The length is given explicitly because the bytes contain NULs.
        return std::string(et_->buf, et_->used);
    }

private:
    // Takes over the record: U_REC_FREE makes emf_append release it. A null record, from a builder
    // that failed, marks the whole sink as failed.
    void Append(char* record) {
        if (!record || !et_ || emf_append(reinterpret_cast<U_ENHMETARECORD*>(record), et_, U_REC_FREE) != 0)
            ok_ = false;
    }

    void DeleteObject(uint32_t& handle) {
        if (handle) Append(deleteobject_set(&handle, eht_));
        // Zero means no object, so a second call appends nothing.
        handle = 0;
    }

    void SelectBrush(QRgb colour) {
        // The handle is tested as well as the colour, because brushColour_ starts at 0, which is
        // itself a possible colour.
        if (!brush_ || brushColour_ != colour) {
            Append(U_EMRSELECTOBJECT_set(U_NULL_BRUSH));
            DeleteObject(brush_);
            Append(createbrushindirect_set(&brush_, eht_, logbrush_set(U_BS_SOLID, ColourRef(colour), 0)));
            brushColour_ = colour;
        }
        // Selected even when the brush is reused, since Polyline leaves the null brush selected.
        Append(selectobject_set(brush_, eht_));
    }

    void SelectPen(QRgb colour, int width) {
        if (!pen_ || penColour_ != colour || penWidth_ != width) {
            Append(U_EMRSELECTOBJECT_set(U_NULL_PEN));
            DeleteObject(pen_);
            // A metafile pen takes its width from the x of this point; y is not used.
            Append(
                createpen_set(&pen_, eht_, logpen_set(U_PS_SOLID, point_set(width, 0), ColourRef(colour))));
            penColour_ = colour;
            penWidth_ = width;
        }
        // Needed on reuse too, because FillPolygons leaves the null pen selected.
        Append(selectobject_set(pen_, eht_));
    }

    EMFTRACK* et_ = nullptr;
    EMFHANDLES* eht_ = nullptr;
    bool ok_ = true;
    uint32_t brush_ = 0, pen_ = 0;
    QRgb brushColour_ = 0, penColour_ = 0;
    int penWidth_ = 0;
};

} // namespace

std::unique_ptr<TMetafileSink> MakeEmfSink(const TMetafileHeader& header) {
    return std::make_unique<TEmfSink>(header);
}
