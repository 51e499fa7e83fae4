/*
 * Encodes a picture in memory as a GIF with one image and one global palette. The pixels become
 * palette indices, by ExactPalette where the colours fit and by giflib's quantiser otherwise;
 * giflib then sends its output through AppendToBuffer into the returned byte array. Refused sizes
 * and giflib's errors leave as TPictureError.
 */
#include "foundation/gif_writer.h"

#include "foundation/picture_file.h"

#include <QHash>

#include <gif_lib.h>

#include <memory>
#include <vector>

namespace {

// giflib takes a count other than the one it asked for as a failed write, so the full length is
// returned.
int AppendToBuffer(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

[[noreturn]] void Throw(int error) {
    const char* text = GifErrorString(error);
    throw TPictureError(std::string("GIF: ") + (text ? text : "encoding failed"));
}

// A picture of at most 256 colours keeps them exactly.
bool ExactPalette(const QImage& rgb, GifColorType* colours, std::vector<GifByteType>& indices) {
    QHash<QRgb, int> index;
    std::size_t i = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x, ++i) {
            const QRgb c = line[x] & 0xFFFFFFu;
            auto it = index.constFind(c);
            if (it == index.constEnd()) {
                // The 257th colour ends the attempt; colours and indices are then partly filled,
                // and the quantiser overwrites both.
                if (index.size() == 256) return false;
                // The size before the insertion is the new colour's index: the first gets 0, the
                // last possible one 255.
                colours[index.size()] = {static_cast<GifByteType>(qRed(c)),
                                         static_cast<GifByteType>(qGreen(c)),
                                         static_cast<GifByteType>(qBlue(c))};
                it = index.insert(c, static_cast<int>(index.size()));
            }
            indices[i] = static_cast<GifByteType>(*it);
        }
    }
    return true;
}

} // namespace

QByteArray EncodeGif(const QImage& picture) {
    if (picture.isNull() || picture.width() > 0xFFFF || picture.height() > 0xFFFF)
        throw TPictureError("GIF: the picture is empty or larger than 65535 pixels");
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const auto w = static_cast<unsigned>(rgb.width());
    const auto h = static_cast<unsigned>(rgb.height());
    const std::size_t n = std::size_t{w} * h;
    std::vector<GifByteType> red(n), green(n), blue(n), indices(n);
    for (unsigned y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(static_cast<int>(y)));
        for (unsigned x = 0; x < w; ++x) {
            const std::size_t i = std::size_t{y} * w + x;
            red[i] = static_cast<GifByteType>(qRed(line[x]));
            green[i] = static_cast<GifByteType>(qGreen(line[x]));
            blue[i] = static_cast<GifByteType>(qBlue(line[x]));
        }
    }
    // Zeroed, since all 256 entries go into the map: a picture of 3 colours leaves 253 black ones.
    GifColorType colours[256] = {};
    if (!ExactPalette(rgb, colours, indices)) {
        // More than 256 colours: median cut (on 5 bits per channel).
        int mapSize = 256;
        if (GifQuantizeBuffer(w, h, &mapSize, red.data(), green.data(), blue.data(), indices.data(),
                              colours) == GIF_ERROR)
            throw TPictureError("GIF: colour reduction failed");
    }
    // giflib accepts only powers of two as the size of a map, hence 256 however few colours are in
    // use.
    std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(GifMakeMapObject(256, colours),
                                                                     &GifFreeMapObject);
    if (!map) throw TPictureError("GIF: out of memory");

    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendToBuffer, &error);
    if (!gif) Throw(error);
    // From here giflib's failures are kept in ok rather than thrown at once, so that EGifCloseFile
    // runs and frees gif. The image gets no palette of its own and uses the screen's.
    bool ok = EGifPutScreenDesc(gif, static_cast<int>(w), static_cast<int>(h), 8, 0, map.get()) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, static_cast<int>(w), static_cast<int>(h), false, nullptr) == GIF_OK;
    for (unsigned y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, indices.data() + std::size_t{y} * w, static_cast<int>(w)) == GIF_OK;
    // Read before the close, which frees gif. A close error counts only when all before it went
    // well, so the first cause is the one reported.
    error = gif->Error;
    int closeError = 0;
    if (EGifCloseFile(gif, &closeError) != GIF_OK && ok) {
        ok = false;
        error = closeError;
    }
    if (!ok) Throw(error);
    return out;
}
