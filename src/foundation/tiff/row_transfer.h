#pragma once
// How the rows of a TIFF file become rows of a QImage: the picture format chosen
// for the file's samples, and the copy of one file row through its colour table.
#include "foundation/tiff/directory.h"

#include <QImage>

#include <cstdint>
#include <cstring>
#include <vector>

namespace tiffio {

// Copies one file row (samples in file order) into a picture row.
class RowTransfer {
public:
    RowTransfer(const TIFD& dir, QImage& picture);

    void operator()(const std::uint8_t* src, std::uint32_t row) const {
        std::uint8_t* dst = picture_.scanLine(static_cast<int>(row));
        auto* rgb = reinterpret_cast<QRgb*>(dst);
        switch (bits_) {
        case 1:
            std::memcpy(dst, src, (width_ + 7) / 8);
            break;
        case 4:
            for (std::uint32_t x = 0; x < width_; ++x) {
                const std::uint8_t v = (x & 1) ? (src[x / 2] & 0x0F) : (src[x / 2] >> 4);
                if (toRgb_)
                    rgb[x] = table_[v];
                else
                    dst[x] = v;
            }
            break;
        case 8:
            if (toRgb_)
                for (std::uint32_t x = 0; x < width_; ++x)
                    rgb[x] = table_[src[x]];
            else
                std::memcpy(dst, src, width_);
            break;
        case 24:
            for (std::uint32_t x = 0; x < width_; ++x, src += 3)
                rgb[x] = qRgb(src[0], src[1], src[2]);
            break;
        case 32:
            for (std::uint32_t x = 0; x < width_; ++x, src += 4)
                rgb[x] = qRgb(src[0], src[1], src[2]);
            break;
        }
    }

    const std::vector<QRgb>& Table() const { return table_; }

private:
    QImage& picture_;
    std::uint32_t width_;
    int bits_;
    bool toRgb_ = false;
    std::vector<QRgb> table_;
};

// Whether the reader takes the file's samples: 1, 4 or 8 bits of one sample, or
// three or four 8-bit samples.
bool Supported(const TIFD& dir);
QImage::Format FormatFor(const TIFD& dir);

} // namespace tiffio
