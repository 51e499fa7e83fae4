#pragma once
// Baseline little-endian TIFF pictures in and out of a QImage: uncompressed or
// LZW strips (with horizontal differencing when reading), 1-, 4- and 8-bit grey
// or palette pictures and 24- or 32-bit RGB ones.
#include "foundation/tiff/lzw.h"
#include "platform/outcome.h"
#include "platform/progress.h"
#include "platform/write_target.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

class QIODevice;
class TIFD;
class TStripBytes;
class TTiffSource;

class TTIFFBitMap {
public:
    // Loads the picture, reading the file with plain reads strip by strip as it is
    // decoded (never mapped, since another program may cut it meanwhile; never
    // held whole, since a map may take hundreds of MB). 1-bit pictures load as
    // QImage::Format_Mono, 4- and 8-bit grey ones as Format_Indexed8 with their
    // greys, palette and RGB pictures as Format_RGB32. A failure carries the
    // program's message ("Picture reading failed!") when the file cannot be opened
    // or its rows cannot all be read; the picture then keeps the rows that were
    // read. The message goes on with the file's name and why: the system's reason,
    // no little-endian TIFF, a kind of picture not read, a file too small for the
    // picture it declares, cut or damaged (TOutcome::Unnamed tells it without the
    // name). A file that is not a regular one (a FIFO, a device) is not read, and a
    // picture that would take more memory than PictureMemoryLimit, or more than its
    // strips can hold (bytes that several strips share counted once), is refused
    // before anything is allocated. LZW strips are decoded a row at a time as their
    // coded bytes are read. The progress counts rows, after each strip and every MB
    // or so inside a long one; Stop ends the load with an empty picture.
    platform::TOutcome LoadFromTifFile(const std::string& path,
                                       platform::TProgress& progress = platform::NoProgress());
    // The same from the bytes of a TIFF file.
    platform::TOutcome LoadFromTifData(std::span<const std::uint8_t> data,
                                       platform::TProgress& progress = platform::NoProgress());
    // As LoadFromTifFile, through a Qt device.
    platform::TOutcome LoadFromTifFileEx(const std::string& path,
                                         platform::TProgress& progress = platform::NoProgress());
    // The same from a random-access device; its position 0 is the start of the TIFF data.
    platform::TOutcome LoadTiffFromStream(QIODevice& stream,
                                          platform::TProgress& progress = platform::NoProgress());
    // The size from the first directory, without reading the strips; 0 x 0 when
    // the file cannot be opened or is not a little-endian TIFF.
    static void GetTifSize(const std::string& path, int& width, int& height);
    // Writes the picture, its strips LZW-coded or not: a 1-bit picture as black
    // and white (photometric 0), an 8-bit one as the nearest greys (photometric 1),
    // any other as 8-bit red, green and blue. The file is replaced atomically.
    // A failure carries the program's message ("Picture Write Failed"), followed
    // for a file that could not be written by the file's name and the system's
    // reason; Stop leaves the previous file.
    platform::TOutcome SaveToTifFile(const std::string& path, bool lzw, platform::TNameOrigin origin,
                                     platform::TProgress& progress = platform::NoProgress()) const;
    // As SaveToTifFile with LZW, after clearing the `smooth` (0 to 4) low bits of
    // every byte: lossy, and smaller for scanned pictures.
    platform::TOutcome SaveToTifFileSLZW(const std::string& path, TSmoothRange smooth,
                                         platform::TNameOrigin origin,
                                         platform::TProgress& progress = platform::NoProgress()) const;
    // The bytes SaveToTifFile writes, to a writable device from its position 0
    // (a sequential device takes them in order).
    platform::TOutcome SaveTiffToStream(QIODevice& stream, bool lzw,
                                        platform::TProgress& progress = platform::NoProgress()) const;

    const QImage& Picture() const { return picture_; }
    QImage TakePicture() { return std::move(picture_); }
    void SetPicture(QImage picture) { picture_ = std::move(picture); }

    // Undo horizontal differencing on a row of n + 1 pixels of 1, 3 or 4 bytes.
    static void Depredict1(std::uint8_t* row, std::size_t n);
    static void Depredict3(std::uint8_t* row, std::size_t n);
    static void Depredict4(std::uint8_t* row, std::size_t n);

private:
    // Why the last load failed with the program's message, said after it by the
    // loaders of a named file.
    enum class TFault { None, NotTiff, KindNotRead, TooSmall, Cut, Damaged, Memory };

    // The outcome of a load of `path`, its failure naming the file and the fault.
    platform::TOutcome Named(platform::TOutcome read, const std::string& path) const;
    // The reader's message, the fault kept for Named.
    platform::TOutcome Fault(TFault fault);

    // Takes the bytes of the file being written; false when they could not be written.
    using TByteSink = std::function<bool(const std::uint8_t* bytes, std::size_t count)>;

    platform::TOutcome Load(TTiffSource& source, TStripBytes& strips, platform::TProgress& progress);
    platform::TOutcome Transfer(const TIFD& dir, TStripBytes& stripBytes, std::uint64_t size,
                                platform::TProgress& progress);
    platform::TOutcome Decode(const TIFD& dir, TStripBytes& stripBytes, std::uint32_t rowsPerStrip,
                              std::uint64_t size, platform::TProgress& progress);
    platform::TOutcome Write(const TByteSink& sink, bool lzw, TSmoothRange smooth,
                             platform::TProgress& progress) const;
    platform::TOutcome SaveToFile(const std::string& path, bool lzw, TSmoothRange smooth,
                                  platform::TNameOrigin origin, platform::TProgress& progress) const;

    QImage picture_;
    TFault fault_ = TFault::None;
    std::uint64_t claimedWidth_ = 0;
    std::uint64_t claimedHeight_ = 0;
};
