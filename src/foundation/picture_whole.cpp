#include "foundation/picture_whole.h"

#include <cstdint>
#include <cstring>

namespace {

// Bytes of a device read forward in large pieces.
class TByteWalk {
public:
    explicit TByteWalk(QIODevice& file) : file_(file) { file_.seek(0); }

    bool Byte(std::uint8_t& b) {
        if (at_ == held_ && !Fill()) return false;
        b = buffer_[at_++];
        return true;
    }
    bool Word(std::uint16_t& value, bool bigEndian) {
        std::uint8_t a = 0, b = 0;
        if (!Byte(a) || !Byte(b)) return false;
        value = static_cast<std::uint16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
        return true;
    }
    // False when the file ends before n more bytes.
    bool Skip(std::uint64_t n) {
        while (n > 0) {
            if (at_ == held_ && !Fill()) return false;
            const std::uint64_t step = std::min<std::uint64_t>(n, held_ - at_);
            at_ += step;
            n -= step;
        }
        return true;
    }

private:
    bool Fill() {
        const qint64 n = file_.read(reinterpret_cast<char*>(buffer_), sizeof buffer_);
        if (n <= 0) return false;
        held_ = static_cast<std::size_t>(n);
        at_ = 0;
        return true;
    }

    QIODevice& file_;
    std::uint8_t buffer_[1 << 16];
    std::size_t held_ = 0;
    std::size_t at_ = 0;
};

bool IsRestart(std::uint8_t marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// GIF data sub-blocks: lengths, each block's bytes, and a zero length at the end.
bool SkipSubBlocks(TByteWalk& walk) {
    for (;;) {
        std::uint8_t length = 0;
        if (!walk.Byte(length)) return false;
        if (length == 0) return true;
        if (!walk.Skip(length)) return false;
    }
}

// Up to the next marker: bytes before its 0xFF and the fill bytes after it are skipped.
bool NextMarker(TByteWalk& walk, std::uint8_t& marker) {
    std::uint8_t b = 0;
    do {
        if (!walk.Byte(b)) return false;
    } while (b != 0xFF);
    do {
        if (!walk.Byte(marker)) return false;
    } while (marker == 0xFF);
    return true;
}

std::int32_t Signed32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

} // namespace

bool JpegFileIsWhole(QIODevice& file) {
    TByteWalk walk(file);
    std::uint8_t b = 0, marker = 0;
    if (!walk.Byte(b) || !walk.Byte(marker) || b != 0xFF || marker != 0xD8) return true; // not a JPEG
    for (;;) {
        // Up to the next marker; bytes between segments are skipped as decoders do.
        if (!NextMarker(walk, marker)) return false;
        if (marker == 0xD9) return true;
        if (marker == 0x00 || marker == 0x01 || IsRestart(marker)) continue;
        std::uint16_t length = 0;
        if (!walk.Word(length, true) || length < 2 || !walk.Skip(length - 2u)) return false;
        if (marker != 0xDA) continue;
        // Coded data of the scan: a 0xFF is followed by a stuffed zero, a restart
        // marker or the marker that ends the scan.
        for (;;) {
            if (!NextMarker(walk, marker)) return false;
            if (marker == 0x00 || IsRestart(marker)) continue;
            if (marker == 0xD9) return true;
            std::uint16_t next = 0;
            if (!walk.Word(next, true) || next < 2 || !walk.Skip(next - 2u)) return false;
            if (marker != 0xDA) break;
        }
    }
}

bool GifFileIsWhole(QIODevice& file) {
    TByteWalk walk(file);
    std::uint8_t head[13];
    for (std::uint8_t& b : head)
        if (!walk.Byte(b)) return false;
    if (std::memcmp(head, "GIF", 3) != 0) return true;
    if ((head[10] & 0x80) && !walk.Skip(3u << ((head[10] & 7) + 1))) return false;
    for (;;) {
        std::uint8_t block = 0;
        if (!walk.Byte(block)) return false;
        if (block == 0x3B) return true; // trailer
        if (block == 0x21) {
            std::uint8_t label = 0;
            if (!walk.Byte(label) || !SkipSubBlocks(walk)) return false;
        } else if (block == 0x2C) {
            std::uint8_t descriptor[9];
            for (std::uint8_t& b : descriptor)
                if (!walk.Byte(b)) return false;
            if ((descriptor[8] & 0x80) && !walk.Skip(3u << ((descriptor[8] & 7) + 1))) return false;
            std::uint8_t codeSize = 0;
            if (!walk.Byte(codeSize) || !SkipSubBlocks(walk)) return false;
        } else {
            return true; // a block the format does not define: left to the decoder
        }
    }
}

bool BmpFileIsWhole(QIODevice& file) {
    const qint64 size = file.size();
    file.seek(0);
    const QByteArray head = file.read(14 + 40);
    const auto* p = reinterpret_cast<const std::uint8_t*>(head.constData());
    if (head.size() < 18 || p[0] != 'B' || p[1] != 'M') return head.size() >= 2 || size < 2;
    const std::int64_t dataAt = static_cast<std::uint32_t>(Signed32(p + 10));
    const std::int32_t infoSize = Signed32(p + 14);
    std::int64_t width = 0, height = 0, bits = 0, compression = 0, coded = 0;
    if (infoSize == 12) {
        if (head.size() < 26) return false;
        width = p[18] | (p[19] << 8);
        height = p[20] | (p[21] << 8);
        bits = p[24] | (p[25] << 8);
    } else {
        if (head.size() < 14 + 40) return false;
        width = Signed32(p + 18);
        height = Signed32(p + 22);
        bits = p[28] | (p[29] << 8);
        compression = Signed32(p + 30);
        coded = static_cast<std::uint32_t>(Signed32(p + 34));
    }
    if (width <= 0 || bits <= 0 || bits > 64) return true;
    if (height < 0) height = -height;
    std::int64_t need = 0;
    if (compression == 0 || compression == 3 || compression == 6)
        need = (width * bits + 31) / 32 * 4 * height; // rows padded to 4 bytes
    else if (compression == 1 || compression == 2)
        need = coded; // RLE: the coded size, when the header gives it
    else
        return true;
    return dataAt + need <= size;
}
