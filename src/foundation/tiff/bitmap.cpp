/*
 * Reads a little-endian TIFF from a path, from bytes or from a Qt device. Each loader wraps its
 * input in a source, for the header and directory, and a strip reader, for the pixels; Load then
 * checks header, directory and kind in that order before Transfer decodes. A failed check leaves
 * its fault and the claimed size in the object, and the loaders of a named file pass the outcome
 * to Named, which builds the longer message from them. Named therefore has to run after the load
 * it describes and before the next one.
 */
#include "foundation/tiff/bitmap.h"

#include "foundation/c_format.h"
#include "foundation/file_status.h"
#include "foundation/picture_claim.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/tiff/directory.h"
#include "foundation/tiff/outcomes.h"
#include "foundation/tiff/row_transfer.h"
#include "foundation/tiff/strip_bytes.h"
#include "platform/regular_file.h"

#include <QFile>

#include <algorithm>
#include <cstring>

using tiffio::Fail;
using tiffio::ReadFailed;
using tiffio::Supported;

namespace {

// The reader's message, then the file's name and why it was not read.
platform::TOutcome ReadFailedBecause(const platform::TOutcome& why) {
    return platform::TOutcome::FailureAbout(
        qorUtil::FormatC(LoadStr(strid::TiffReadFailedBecause).c_str(), why.Message().c_str()),
        qorUtil::FormatC(LoadStr(strid::TiffReadFailedBecause).c_str(), why.Unnamed().c_str()));
}

// A file that could not be opened: a FIFO, a device or a folder is said so, else
// the reader's message with the system's reason.
platform::TOutcome OpenFailure(platform::TFileStatus status, const std::string& path, int error) {
    if (status == platform::TFileStatus::NotRegular) return PictureNotRegularFailure(path);
    // An error of 0 becomes EIO, because strerror(0) would describe success.
    return ReadFailedBecause(PictureReadFailure(path, std::strerror(error != 0 ? error : EIO)));
}

// The file opened for reading as a device: only a regular file, whose open never
// waits.
platform::TOutcome OpenDevice(const std::string& path, QFile& device) {
    int error = 0;
    const platform::TFileStatus status = OpenRegularDevice(path, device, false, &error);
    if (status != platform::TFileStatus::Ok) return OpenFailure(status, path, error);
    return {};
}

// A little-endian TIFF header; the offset of the first directory.
bool ReadHeader(TTiffSource& source, std::uint32_t& directory) {
    std::uint8_t header[4];
    // The tests stop at the first mismatch, so the directory offset is read only after all four
    // leading bytes have matched.
    return source.ReadAt(0, header, 4) && header[0] == 'I' && header[1] == 'I' && header[2] == 42 &&
           header[3] == 0 && source.ReadU32(4, directory);
}

// Whether the bytes there are the start of a little-endian TIFF header: a file of
// fewer bytes than the header that starts so was cut.
bool StartsAsHeader(TTiffSource& source) {
    static constexpr std::uint8_t kStart[4] = {'I', 'I', 42, 0};
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), 4));
    std::uint8_t head[4] = {};
    // Only the bytes present are compared: a 3-byte file I, I, 42 matches. The count test keeps an
    // empty file out, since std::equal is true for an empty range.
    return count > 0 && source.ReadAt(0, head, count) && std::equal(head, head + count, kStart);
}

} // namespace

void TTIFFBitMap::Depredict1(std::uint8_t* row, std::size_t n) {
    // Runs left to right because each byte needs its left neighbour already restored. Sums wrap at
    // 256: stored 250, 10 becomes 250, 4. With n = 0 the single pixel stays as it is.
    for (std::size_t i = 1; i <= n; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + row[i - 1]);
}

void TTIFFBitMap::Depredict3(std::uint8_t* row, std::size_t n) {
    // The first pixel is stored whole, so the sums start at byte 3, each with the same colour of
    // the pixel before; n = 1 changes bytes 3 to 5.
    for (std::size_t i = 3; i < 3 * n + 3; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + row[i - 3]);
}

void TTIFFBitMap::Depredict4(std::uint8_t* row, std::size_t n) {
    for (std::size_t i = 4; i < 4 * n + 4; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + row[i - 4]);
}

platform::TOutcome TTIFFBitMap::LoadFromTifFile(const std::string& path, platform::TProgress& progress) {
    // Dropped before the open, so that a file that cannot be opened does not leave the previous
    // picture behind.
    picture_ = QImage();
    platform::TRegularFile file;
    const platform::TFileStatus status = file.Open(path);
    if (status != platform::TFileStatus::Ok) return OpenFailure(status, path, file.SystemError());
    TTiffFileSource source(file);
    TFileStrips strips(file);
    // Load finishes while Named's argument is being made, so fault_ and the claimed size are
    // already set when Named reads them.
    return Named(Load(source, strips, progress), path);
}

platform::TOutcome TTIFFBitMap::LoadFromTifData(std::span<const std::uint8_t> data,
                                                platform::TProgress& progress) {
    picture_ = QImage();
    TTiffMemorySource source(data);
    TMemoryStrips strips(data);
    return Load(source, strips, progress);
}

platform::TOutcome TTIFFBitMap::LoadFromTifFileEx(const std::string& path, platform::TProgress& progress) {
    picture_ = QImage();
    QFile file;
    if (platform::TOutcome opened = OpenDevice(path, file); !opened) return opened;
    return Named(LoadTiffFromStream(file, progress), path);
}

platform::TOutcome TTIFFBitMap::Named(platform::TOutcome read, const std::string& path) const {
    // A failure without a fault, such as Stop or a refusal by MayAllocatePicture, already has its
    // own outcome and passes unchanged.
    if (read || fault_ == TFault::None) return read;
    switch (fault_) {
    case TFault::NotTiff:
        return ReadFailedBecause(platform::TOutcome::FailureAbout(
            qorUtil::FormatC(LoadStr(strid::TiffNotLittleEndian).c_str(), path.c_str()),
            LoadStr(strid::TiffNotLittleEndianUnnamed)));
    case TFault::KindNotRead:
        return ReadFailedBecause(platform::TOutcome::FailureAbout(
            qorUtil::FormatC(LoadStr(strid::TiffKindNotRead).c_str(), path.c_str()),
            LoadStr(strid::TiffKindNotReadUnnamed)));
    case TFault::TooSmall:
        return ReadFailedBecause(PictureTooSmallFailure(path, claimedWidth_, claimedHeight_));
    case TFault::Cut:
        return ReadFailedBecause(PictureCutFailure(path));
    case TFault::Damaged:
        // A claimed width of 0 means that Load stopped before it accepted the directory, so the
        // directory is blamed; otherwise the rows are.
        return ReadFailedBecause(PictureDamageFailure(
            path, LoadStr(claimedWidth_ == 0 ? strid::TiffDirectoryOutside : strid::TiffRowsMissing)));
    case TFault::Memory:
        return ReadFailedBecause(PictureReadFailure(path, std::strerror(ENOMEM)));
    case TFault::None:
        break;
    }
    return read;
}

platform::TOutcome TTIFFBitMap::LoadTiffFromStream(QIODevice& stream, platform::TProgress& progress) {
    picture_ = QImage();
    // Load resets this too, but the return below does not reach it, and Named would then report
    // the fault of an earlier load.
    fault_ = TFault::None;
    // File offsets are stream positions.
    if (!stream.isReadable() || stream.isSequential()) return Fail(ReadFailed);
    TTiffDeviceSource source(stream);
    TDeviceStrips strips(source);
    return Load(source, strips, progress);
}

platform::TOutcome TTIFFBitMap::Load(TTiffSource& source, TStripBytes& strips,
                                     platform::TProgress& progress) {
    fault_ = TFault::None;
    claimedWidth_ = 0;
    claimedHeight_ = 0;
    std::uint32_t directory = 0;
    // Below the header size, a file holding just "II" counts as cut, while one starting with other
    // bytes is no TIFF. A file of full size with a wrong header is also no TIFF.
    if (source.Size() < TIFD::HeaderSize || !ReadHeader(source, directory))
        return Fault(source.Size() < TIFD::HeaderSize && StartsAsHeader(source) ? TFault::Cut
                                                                                : TFault::NotTiff);
    const TIFD dir(source, directory);
    if (!dir.IsValid() || dir.width == 0 || dir.height == 0) return Fault(TFault::Damaged);
    // Set only once the directory is valid and neither side is 0; Named relies on this to tell a
    // bad directory from missing rows.
    claimedWidth_ = dir.width;
    claimedHeight_ = dir.height;
    if (!Supported(dir)) return Fault(TFault::KindNotRead);
    return Transfer(dir, strips, source.Size(), progress);
}

platform::TOutcome TTIFFBitMap::Fault(TFault fault) {
    fault_ = fault;
    return Fail(ReadFailed);
}

void TTIFFBitMap::GetTifSize(const std::string& path, int& width, int& height) {
    width = 0;
    height = 0;
    QFile file;
    if (!OpenDevice(path, file)) return;
    TTiffDeviceSource source(file);
    std::uint32_t directory = 0;
    if (!ReadHeader(source, directory)) return;
    const TIFD dir(source, directory);
    // Limited before the cast, since a larger unsigned value does not fit an int: 4294967295 is
    // given as 2147483647.
    width = static_cast<int>(std::min<std::uint32_t>(dir.width, 0x7FFFFFFF));
    height = static_cast<int>(std::min<std::uint32_t>(dir.height, 0x7FFFFFFF));
}
