#include "foundation/picture_whole.h"

#include "foundation/picture_headers.h"

#include <cstdint>
#include <cstring>

bool BmpFileIsWhole(QIODevice& file) {
    const qint64 size = file.size();
    file.seek(0);
    const QByteArray head = file.read(BmpHeadBytes);
    TBmpHeader h;
    if (!ReadBmpHeader(head, h)) {
        // Not a BMP: left to the decoder. A BMP that stops inside its header is cut.
        const bool bmp = head.size() >= 2 && head[0] == 'B' && head[1] == 'M';
        return !(bmp && head.size() >= 18) && (head.size() >= 2 || size < 2);
    }
    if (h.width <= 0 || h.bits <= 0 || h.bits > 64) return true;
    const std::int64_t height = h.height < 0 ? -h.height : h.height;
    std::int64_t need = 0;
    if (h.compression == 0 || h.compression == 3 || h.compression == 6)
        need = (h.width * h.bits + 31) / 32 * 4 * height; // rows padded to 4 bytes
    else if (h.compression == 1 || h.compression == 2)
        need = h.codedSize; // RLE: the coded size, when the header gives it
    else
        return true;
    return h.dataAt + need <= size;
}
