// Placeable Windows metafile records through libUEMF.
#include "output/metafile_sink.h"

extern "C" {
#include <uwmf.h>
}

#include <algorithm>
#include <cstdlib>

namespace {

// Number of the escape function given to U_WMRESCAPE_set; the bytes that go with it are put
// together in the constructor.
constexpr uint16_t kEscapeComment = 15; // MFCOMMENT: the creator and description
constexpr int kDpi = 96;                // one pixel is one logical unit
constexpr int kMostPoints = 8000;       // per record, well inside a record's 16-bit counts

U_COLORREF ColourRef(QRgb colour) {
    return colorref3_set(qRed(colour), qGreen(colour), qBlue(colour));
}

// WMF coordinates are signed 16-bit numbers, so a value out of range is pinned to the nearest
// limit: 40000 becomes 32767, where a bare cast would wrap it to -25536 and throw the point to the
// opposite side.
int16_t Coordinate(int v) {
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

U_POINT16 Point(const QPoint& p) {
    return point16_set(Coordinate(p.x()), Coordinate(p.y()));
}

// The constructor writes the opening records, each drawing call selects its objects and appends
// its shapes, and Finish closes the file and hands out the bytes. A failure anywhere clears ok_,
// and Finish then returns an empty text, so callers need no check after each call.
class TWmfSink : public TMetafileSink {
public:
    explicit TWmfSink(const TMetafileHeader& header) {
        // libUEMF builds the file in memory and writes it out in wmf_finish: it
        // writes to the null device, and the bytes go through our atomic writer.
        if (wmf_start("/dev/null", 1 << 20, 1 << 18, &wt_) != 0 || wmf_htable_create(128, 128, &wht_) != 0) {
            ok_ = false;
            return;
        }
        // The size goes to the header in inches: 960 pixels at 96 dpi give 10.0. The limit of
        // 32767 keeps it in step with the window extent below, which is a 16-bit pair.
        const int w = std::min(header.width, 32767), h = std::min(header.height, 32767);
        U_PAIRF* size = U_PAIRF_set(static_cast<float>(w) / kDpi, static_cast<float>(h) / kDpi);
        // The header (placeable part included) has a size rule of its own.
        char* record = U_WMRHEADER_set(size, kDpi);
        if (!record || wmf_header_append(reinterpret_cast<U_METARECORD*>(record), wt_, U_REC_FREE) != 0)
            ok_ = false;
        std::free(size);
        // Each of the two texts ends with its own zero byte. std::string counts those bytes in
        // size(), so both reach the record.
        const std::string comment = header.creator + '\0' + header.description + '\0';
        Append(U_WMRESCAPE_set(kEscapeComment, static_cast<uint16_t>(std::min<size_t>(comment.size(), 32000)),
                               comment.data()));
        Append(U_WMRSETWINDOWORG_set(point16_set(0, 0)));
        // Origin 0,0 and an extent equal to the picture size make one logical unit one pixel, so
        // the drawing methods pass their coordinates unscaled.
        Append(U_WMRSETWINDOWEXT_set(point16_set(Coordinate(w), Coordinate(h))));
        // WMF has no stock objects in the file: an invisible pen and brush of our own.
        Append(wcreatepenindirect_set(&nullPen_, wht_, U_PEN_set(U_PS_NULL, 0, colorref3_set(0, 0, 0))));
        Append(wcreatebrushindirect_set(&nullBrush_, wht_,
                                        U_WLOGBRUSH_set(U_BS_NULL, colorref3_set(0, 0, 0), 0)));
    }

    // Either pointer may still be null when the constructor gave up early, hence the separate
    // tests.
    ~TWmfSink() override {
        if (wt_) wmf_free(&wt_);
        if (wht_) wmf_htable_free(&wht_);
    }

    void FillPolygons(const std::vector<QPolygon>& polygons, QRgb colour, bool winding) override {
        SelectBrush(colour);
        // The null pen keeps the fill from getting an outline.
        Append(wselectobject_set(nullPen_, wht_));
        Append(U_WMRSETPOLYFILLMODE_set(winding ? U_WINDING : U_ALTERNATE));
        std::vector<uint16_t> counts;
        std::vector<U_POINT16> points;
        // Sends the collected polygons as one record, so that the fill mode applies to them
        // together and inner rings become holes. With nothing collected it does nothing, so the
        // last call below cannot add an empty record.
        const auto flush = [&] {
            if (counts.empty()) return;
            Append(U_WMRPOLYPOLYGON_set(static_cast<uint16_t>(counts.size()), counts.data(), points.data()));
            counts.clear();
            points.clear();
        };
        // Polygons are gathered until the next one would pass the limit: after one of 5000 points,
        // one of 4000 would make 9000, so the first is sent and the second starts a new record.
        for (const QPolygon& polygon : polygons) {
            // A shape too large for one record is split: the parts of one
            // polygon then fill on their own, which only matters for holes.
            if (!points.empty() && points.size() + polygon.size() > kMostPoints) flush();
            if (polygon.size() > kMostPoints) {
                for (const QPoint& p : polygon.mid(0, kMostPoints))
                    points.push_back(Point(p));
                counts.push_back(kMostPoints);
                flush();
                continue;
            }
            counts.push_back(static_cast<uint16_t>(polygon.size()));
            for (const QPoint& p : polygon)
                points.push_back(Point(p));
        }
        flush();
    }

    void Polyline(const QPolygon& line, QRgb colour, int width) override {
        SelectPen(colour, width);
        Append(wselectobject_set(nullBrush_, wht_));
        // Long lines go in pieces that share their end points.
        for (qsizetype start = 0; start + 1 < line.size(); start += kMostPoints - 1) {
            std::vector<U_POINT16> points;
            for (qsizetype i = start; i < std::min<qsizetype>(line.size(), start + kMostPoints); ++i)
                points.push_back(Point(line[i]));
            Append(U_WMRPOLYLINE_set(static_cast<uint16_t>(points.size()), points.data()));
        }
    }

    void Image(const QRect& target, const QImage& image) override {
        // RGBA_to_DIB reads bytes in the order red, green, blue, alpha, which this format
        // guarantees whatever the source image was. The 24-bit result has no alpha and no colour
        // table, so bitmapinfo_set gets a null table.
        const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
        char* px = nullptr;
        uint32_t cbPx = 0;
        PU_RGBQUAD table = nullptr;
        int tableSize = 0;
        if (RGBA_to_DIB(&px, &cbPx, &table, &tableSize, reinterpret_cast<const char*>(rgba.constBits()),
                        rgba.width(), rgba.height(), static_cast<int>(rgba.bytesPerLine()), U_BCBM_COLOR24, 0,
                        1) != 0) {
            ok_ = false;
            return;
        }
        const U_BITMAPINFOHEADER bmih =
            bitmapinfoheader_set(rgba.width(), rgba.height(), 1, U_BCBM_COLOR24, U_BI_RGB, 0, 0, 0, 0, 0);
        PU_BITMAPINFO bmi = bitmapinfo_set(bmih, nullptr);
        Append(U_WMRSTRETCHDIB_set(
            Point(target.topLeft()), point16_set(Coordinate(target.width()), Coordinate(target.height())),
            point16_set(0, 0), point16_set(Coordinate(rgba.width()), Coordinate(rgba.height())),
            U_DIB_RGB_COLORS, U_SRCCOPY, bmi, cbPx, px));
        // Append hands over the finished record alone; these three buffers remain ours to free.
        std::free(bmi);
        std::free(px);
        std::free(table);
    }

    std::string Finish() override {
        if (!ok_) return {};
        // The null objects are selected first so that the last pen and brush are no longer in use
        // when they are deleted. The end record must come after every other one.
        Append(wselectobject_set(nullPen_, wht_));
        Append(wselectobject_set(nullBrush_, wht_));
        DeleteObject(pen_);
        DeleteObject(brush_);
        Append(U_WMREOF_set());
        // ok_ is tested again because the closing records above can fail too.
        if (!ok_ || wmf_finish(wt_) != 0) return {};
        // The length is given explicitly: the data is binary and holds zero bytes.
        return std::string(wt_->buf, wt_->used);
    }

private:
    // Takes over the record: U_REC_FREE has libUEMF free it once appended. A null record, from a
    // failed set call, counts as a failure here, which lets callers nest those calls unchecked.
    void Append(char* record) {
        if (!record || !wt_ || wmf_append(reinterpret_cast<U_METARECORD*>(record), wt_, U_REC_FREE) != 0)
            ok_ = false;
    }

    // Zero means no object, so a call without one adds no record, and clearing the handle prevents
    // a second delete.
    void DeleteObject(uint32_t& handle) {
        if (handle) Append(wdeleteobject_set(&handle, wht_));
        handle = 0;
    }

    void SelectBrush(QRgb colour) {
        // The handle is tested as well as the colour, because brushColour_ starts at 0, which is
        // also a valid QRgb. An unchanged colour reuses the brush instead of filling the file with
        // new ones.
        if (!brush_ || brushColour_ != colour) {
            // The old brush may still be selected, and a selected object must not be deleted; the
            // null brush takes its place first.
            Append(wselectobject_set(nullBrush_, wht_));
            DeleteObject(brush_);
            Append(
                wcreatebrushindirect_set(&brush_, wht_, U_WLOGBRUSH_set(U_BS_SOLID, ColourRef(colour), 0)));
            brushColour_ = colour;
        }
        Append(wselectobject_set(brush_, wht_));
    }

    void SelectPen(QRgb colour, int width) {
        // Same scheme as SelectBrush, with the width as part of what makes a pen reusable.
        if (!pen_ || penColour_ != colour || penWidth_ != width) {
            Append(wselectobject_set(nullPen_, wht_));
            DeleteObject(pen_);
            Append(wcreatepenindirect_set(
                &pen_, wht_, U_PEN_set(U_PS_SOLID, static_cast<uint16_t>(width), ColourRef(colour))));
            penColour_ = colour;
            penWidth_ = width;
        }
        Append(wselectobject_set(pen_, wht_));
    }

    WMFTRACK* wt_ = nullptr;
    WMFHANDLES* wht_ = nullptr;
    // Once false it stays false.
    bool ok_ = true;
    uint32_t nullPen_ = 0, nullBrush_ = 0, brush_ = 0, pen_ = 0;
    QRgb brushColour_ = 0, penColour_ = 0;
    int penWidth_ = 0;
};

} // namespace

// A sink comes back even when its construction failed; the caller learns of it from the empty text
// of Finish.
std::unique_ptr<TMetafileSink> MakeWmfSink(const TMetafileHeader& header) {
    return std::make_unique<TWmfSink>(header);
}
