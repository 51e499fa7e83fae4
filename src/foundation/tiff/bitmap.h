#pragma once
// Baseline little-endian TIFF pictures in and out of a QImage: uncompressed or
// LZW strips (with horizontal differencing when reading), 1-, 4- and 8-bit grey
// or palette pictures and 24- or 32-bit RGB ones.
#include "foundation/picture_progress.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class TIFD;

class TTIFFBitMap {
public:
    // Loads the picture (the file is read whole first). 1-bit pictures load as
    // QImage::Format_Mono, 4- and 8-bit grey ones as Format_Indexed8 with their
    // greys, palette and RGB pictures as Format_RGB32. False, after the program's
    // message, when the file cannot be opened or its rows cannot all be read; the
    // picture then keeps the rows that were read.
    bool LoadFromTifFile(const std::string& path, const TPictureProgress& progress = {});
    // The same from the bytes of a TIFF file.
    bool LoadFromTifData(std::span<const std::uint8_t> data, const TPictureProgress& progress = {});
    // The size from the first directory, without reading the strips; 0 x 0 when
    // the file cannot be opened or is not a little-endian TIFF.
    static void GetTifSize(const std::string& path, int& width, int& height);
    // Writes the picture, its strips LZW-coded or not: a 1-bit picture as black
    // and white (photometric 0), an 8-bit one as the nearest greys (photometric 1),
    // any other as 8-bit red, green and blue. The file is replaced atomically.
    // False, after the program's message, on any failure.
    bool SaveToTifFile(const std::string& path, bool lzw, const TPictureProgress& progress = {}) const;

    const QImage& Picture() const { return picture_; }
    QImage TakePicture() { return std::move(picture_); }
    void SetPicture(QImage picture) { picture_ = std::move(picture); }

    // Undo horizontal differencing on a row of n + 1 pixels of 1, 3 or 4 bytes.
    static void Depredict1(std::uint8_t* row, std::size_t n);
    static void Depredict3(std::uint8_t* row, std::size_t n);
    static void Depredict4(std::uint8_t* row, std::size_t n);

private:
    static bool Fail(const char* text);
    bool Transfer(const TIFD& dir, std::span<const std::uint8_t> data, const TPictureProgress& progress);

    QImage picture_;
};
