/*
 * Chooses the picture format for a file's samples and builds the colour table through which the
 * row copy turns indices into colours. FormatFor and ColourTable test for a palette alike, so a
 * palette of more than 1 bit meets an RGB32 picture.
 */
#include "foundation/tiff/row_transfer.h"

#include <cstring>

namespace tiffio {

namespace {

QRgb Grey(int g) {
    return qRgb(g, g, g);
}

// The colours of the indices of a 1-, 4- or 8-bit picture.
std::vector<QRgb> ColourTable(const TIFD& dir) {
    const int bits = dir.bitsPerPixel;
    std::vector<QRgb> table(std::size_t{1} << bits);
    // With 4 bits last is 15, so index 5 becomes grey 85, or 170 when white is zero.
    const int last = static_cast<int>(table.size()) - 1;
    for (int j = 0; j <= last; ++j) {
        if (dir.photometric == 3 && bits > 1)
            table[j] = qRgb(dir.GetColor(j, 0), dir.GetColor(j, 1), dir.GetColor(j, 2));
        else if (dir.photometric == 0)
            table[j] = Grey(255 - j * 255 / last); // white is zero
        else
            table[j] = Grey(j * 255 / last); // black is zero
    }
    return table;
}

} // namespace

RowTransfer::RowTransfer(const TIFD& dir, QImage& picture)
    : picture_(picture), width_(dir.width), bits_(dir.bitsPerPixel) {
    // Samples of 24 and 32 bits carry their own colours and need no table.
    if (bits_ <= 8) table_ = ColourTable(dir);
    toRgb_ = picture.format() == QImage::Format_RGB32;
}

bool Supported(const TIFD& dir) {
    if (dir.samplesPerPixel == 1)
        return dir.bitsPerSample == 1 || dir.bitsPerSample == 4 || dir.bitsPerSample == 8;
    return dir.bitsPerSample == 8 && (dir.samplesPerPixel == 3 || dir.samplesPerPixel == 4);
}

QImage::Format FormatFor(const TIFD& dir) {
    if (dir.bitsPerPixel >= 24 || (dir.photometric == 3 && dir.bitsPerPixel > 1)) return QImage::Format_RGB32;
    return dir.bitsPerPixel == 1 ? QImage::Format_Mono : QImage::Format_Indexed8;
}

} // namespace tiffio
