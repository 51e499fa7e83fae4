#include "foundation/tiff/bitmap.h"

#include "foundation/file_status.h"
#include "foundation/tiff/directory.h"
#include "foundation/tiff/outcomes.h"
#include "foundation/tiff/row_transfer.h"
#include "foundation/tiff/strip_bytes.h"
#include "platform/regular_file.h"

#include <QFile>

#include <algorithm>

using tiffio::Fail;
using tiffio::ReadFailed;
using tiffio::Supported;

namespace {

// The file opened for reading as a device: only a regular file, whose open never
// waits. A failure is the reader's message, or the program's one saying why a
// FIFO, a device or a folder is not read.
platform::TOutcome OpenDevice(const std::string& path, QFile& device) {
    const platform::TFileStatus status = OpenRegularDevice(path, device);
    if (status == platform::TFileStatus::NotRegular) return FileStatusOutcome(status, path);
    if (status != platform::TFileStatus::Ok) return Fail(ReadFailed);
    return {};
}

// A little-endian TIFF header; the offset of the first directory.
bool ReadHeader(TTiffSource& source, std::uint32_t& directory) {
    std::uint8_t header[4];
    return source.ReadAt(0, header, 4) && header[0] == 'I' && header[1] == 'I' && header[2] == 42 &&
           header[3] == 0 && source.ReadU32(4, directory);
}

} // namespace

void TTIFFBitMap::Depredict1(std::uint8_t* row, std::size_t n) {
    for (std::size_t i = 1; i <= n; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + row[i - 1]);
}

void TTIFFBitMap::Depredict3(std::uint8_t* row, std::size_t n) {
    for (std::size_t i = 3; i < 3 * n + 3; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + row[i - 3]);
}

void TTIFFBitMap::Depredict4(std::uint8_t* row, std::size_t n) {
    for (std::size_t i = 4; i < 4 * n + 4; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + row[i - 4]);
}

platform::TOutcome TTIFFBitMap::LoadFromTifFile(const std::string& path, platform::TProgress& progress) {
    picture_ = QImage();
    platform::TRegularFile file;
    const platform::TFileStatus status = file.Open(path);
    if (status == platform::TFileStatus::NotRegular) return FileStatusOutcome(status, path);
    if (status != platform::TFileStatus::Ok) return Fail(ReadFailed);
    TTiffFileSource source(file);
    TFileStrips strips(file);
    return Load(source, strips, progress);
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
    return LoadTiffFromStream(file, progress);
}

platform::TOutcome TTIFFBitMap::LoadTiffFromStream(QIODevice& stream, platform::TProgress& progress) {
    picture_ = QImage();
    // File offsets are stream positions.
    if (!stream.isReadable() || stream.isSequential()) return Fail(ReadFailed);
    TTiffDeviceSource source(stream);
    TDeviceStrips strips(source);
    return Load(source, strips, progress);
}

platform::TOutcome TTIFFBitMap::Load(TTiffSource& source, TStripBytes& strips,
                                     platform::TProgress& progress) {
    std::uint32_t directory = 0;
    if (source.Size() < TIFD::HeaderSize || !ReadHeader(source, directory)) return Fail(ReadFailed);
    const TIFD dir(source, directory);
    if (!dir.IsValid() || dir.width == 0 || dir.height == 0 || !Supported(dir)) return Fail(ReadFailed);
    return Transfer(dir, strips, source.Size(), progress);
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
    width = static_cast<int>(std::min<std::uint32_t>(dir.width, 0x7FFFFFFF));
    height = static_cast<int>(std::min<std::uint32_t>(dir.height, 0x7FFFFFFF));
}
