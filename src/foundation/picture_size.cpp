// The size of a picture from its file's header, without decoding it.
#include "foundation/picture_file.h"

#include "foundation/file_status.h"
#include "foundation/picture_headers.h"
#include "foundation/tiff/bitmap.h"

#include <QFile>

namespace {

bool ReadByte(QIODevice& file, std::uint8_t& b) {
    char c = 0;
    if (!file.getChar(&c)) return false;
    b = static_cast<std::uint8_t>(c);
    return true;
}

// Walks the markers up to the start of scan; the first frame header (C0 to C3) gives the size.
void JpegSize(QIODevice& file, int& width, int& height) {
    std::uint8_t b = 0, c = 0;
    if (!ReadByte(file, b) || !ReadByte(file, c) || b != 0xFF || c != 0xD8) return;
    std::uint8_t marker = 0;
    // Each turn handles one marker segment. Reaching the start of scan (DA) without a frame header
    // ends the walk and leaves the caller's sizes as they were.
    while (marker != 0xDA) {
        do {
            if (!ReadByte(file, b)) return;
        } while (b != 0xFF);
        // A marker may be preceded by any number of FF fill bytes; the first other byte is its
        // code.
        do {
            if (!ReadByte(file, marker)) return;
        } while (marker == 0xFF);
        // C4 is left out because it marks Huffman tables, not a frame.
        if (marker >= 0xC0 && marker <= 0xC3) {
            std::uint16_t h = 0, w = 0;
            // Skips the segment length (2 bytes) and the sample precision (1); the height is
            // stored before the width.
            if (file.skip(3) != 3 || !ReadBigEndianWord(file, h) || !ReadBigEndianWord(file, w)) return;
            width = w;
            height = h;
            return;
        }
        std::uint16_t length = 0;
        if (!ReadBigEndianWord(file, length)) return;
        // The length counts its own two bytes, already read: 16 means 14 more to skip.
        if (length > 2 && !file.seek(file.pos() + length - 2)) return;
    }
}

void GifSize(QIODevice& file, int& width, int& height) {
    const QByteArray head = file.read(10);
    if (head.size() < 10 || !head.startsWith("GIF")) return;
    const auto* p = reinterpret_cast<const std::uint8_t*>(head.constData());
    // The logical screen size, low byte first: the bytes 40 01 give 320.
    width = p[6] | (p[7] << 8);
    height = p[8] | (p[9] << 8);
}

void PngSize(QIODevice& file, int& width, int& height) {
    TPngHeader header;
    if (!ReadPngHeader(file.read(PngHeadBytes), header)) return;
    width = static_cast<int>(header.width);
    height = static_cast<int>(header.height);
}

void BmpSize(QIODevice& file, int& width, int& height) {
    TBmpHeader header;
    if (!ReadBmpHeader(file.read(BmpHeadBytes), header)) return;
    width = static_cast<int>(header.width);
    height = static_cast<int>(header.height);
}

} // namespace

bool ReadBigEndianWord(QIODevice& file, std::uint16_t& value) {
    std::uint8_t hi = 0, lo = 0;
    // value is assigned only once both bytes are read, so a failure leaves it unchanged.
    if (!ReadByte(file, hi) || !ReadByte(file, lo)) return false;
    value = static_cast<std::uint16_t>((hi << 8) | lo);
    return true;
}

void GetPictureSize(const std::string& name, int& width, int& height) {
    // Set first, because the early returns and the format readers leave the sizes alone on
    // failure.
    width = 0;
    height = 0;
    // The TIFF codec takes the name, not an open device, so it branches off before the open below.
    if (IsTiffFile(name)) {
        TTIFFBitMap::GetTifSize(name, width, height);
        return;
    }
    if (!IsPictureFile(name)) return;
    // Only a regular file: the open of a FIFO would wait for a writer.
    QFile file;
    if (OpenRegularDevice(name, file) != platform::TFileStatus::Ok) return;
    if (IsJpegFile(name))
        JpegSize(file, width, height);
    else if (IsGifFile(name))
        GifSize(file, width, height);
    else if (IsPngFile(name))
        PngSize(file, width, height);
    else if (IsBmpFile(name))
        BmpSize(file, width, height);
}
