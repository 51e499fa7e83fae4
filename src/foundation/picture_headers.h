#pragma once
// The headers of picture files as the size reader, the loader and its checks
// read them: one reading of each layout.
#include <QByteArray>

#include <cstdint>

// A BMP's file header and the start of its information header: the OS/2 one of
// 12 bytes (16-bit sizes) or the Windows ones of 40 bytes and more (signed 32-bit
// sizes, a negative height for a picture stored top-down).
struct TBmpHeader {
    std::int64_t dataAt = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    int bits = 0;
    int compression = 0;        // 0 rows as they are, 1 and 2 RLE, 3 and 6 bit fields
    std::int64_t codedSize = 0; // the size of the coded rows when the header gives it
};

// The bytes needed from the start of the file to read any BMP header.
constexpr int BmpHeadBytes = 14 + 40;

// From the first bytes of the file (BmpHeadBytes or what the file has); false
// when they are not a BMP or stop before its sizes.
bool ReadBmpHeader(const QByteArray& head, TBmpHeader& header);

// The eight bytes that start every PNG file.
inline constexpr char PngSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};

// A PNG's signature and IHDR chunk.
struct TPngHeader {
    std::int64_t width = 0;
    std::int64_t height = 0;
    int bitDepth = 0;
    int colourType = 0; // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGB and alpha
};

// The bytes needed from the start of the file to read the PNG header.
constexpr int PngHeadBytes = 8 + 8 + 13;

// From the first bytes of the file; false when they are not a PNG's.
bool ReadPngHeader(const QByteArray& head, TPngHeader& header);
