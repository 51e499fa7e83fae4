// Decoding the strips of a TIFF file into the picture.
#include "foundation/tiff/bitmap.h"

#include "foundation/c_format.h"
#include "foundation/picture_file.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/tiff/directory.h"
#include "foundation/tiff/lzw.h"
#include "foundation/tiff/outcomes.h"
#include "foundation/tiff/row_transfer.h"
#include "foundation/tiff/strip_bytes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

using tiffio::Fail;
using tiffio::FormatFor;
using tiffio::ReadFailed;
using tiffio::RowTransfer;

namespace {

// Uncompressed rows are read in pieces of about this many bytes.
constexpr std::uint64_t ReadPieceBytes = 1 << 20;

// The most picture bytes the LZW decoder makes of a strip of n coded bytes. Between
// two Clear codes it adds at most 3838 entries (258 to 4095), the k-th code giving
// at most k bytes: 7,374,720 bytes from 43,279 bits of 9- to 12-bit codes, 1363.2
// bytes per coded byte. A code cut by the end of the strip adds one string at most.
std::uint64_t LzwMostDecoded(std::uint64_t n) {
    return n * 1364 + 4096;
}

// Whether the LZW strips, as far as they lie inside the file, can give every row
// the directory claims: a small file claiming a huge picture would otherwise have
// it allocated before its first strip shows it cannot be filled.
bool StripsCanHold(const TIFD& dir, std::uint32_t rowsPerStrip, std::uint64_t rowBytes, std::uint64_t size) {
    const std::uint64_t claimed = rowBytes * dir.height;
    std::uint64_t most = 0;
    for (std::size_t s = 0; s < dir.stripOffsets.size() && most < claimed; ++s) {
        if (std::uint64_t{rowsPerStrip} * s >= dir.height) break;
        const std::uint64_t offset = dir.stripOffsets[s];
        if (offset >= size) continue;
        const std::uint64_t given = dir.stripByteCounts[s];
        const std::uint64_t inside = given == 0 ? size - offset : std::min(given, size - offset);
        most += LzwMostDecoded(inside);
    }
    return most >= claimed;
}

} // namespace

platform::TOutcome TTIFFBitMap::Transfer(const TIFD& dir, TStripBytes& stripBytes, std::uint64_t size,
                                         platform::TProgress& progress) {
    const std::uint64_t rowBytes = (std::uint64_t{dir.width} * dir.bitsPerPixel + 7) / 8;
    // No coded byte stands for more than 4096 picture bytes (an LZW code is at
    // least 9 bits and its string at most 4094 bytes): a directory that claims
    // more is damaged, and is refused before anything is allocated.
    if (dir.width > 0x7FFFFFFF || dir.height > 0x7FFFFFFF || rowBytes * dir.height / 4096 > size)
        return Fail(ReadFailed);
    // Uncompressed rows are stored as they are: a file cannot hold a picture
    // larger than itself.
    if (dir.compression == 1 && rowBytes * dir.height > size) return Fail(ReadFailed);
    const std::uint32_t rowsPerStrip = std::min(dir.rowsPerStrip, dir.height);
    // The picture and the strip being decoded must fit what any picture may take,
    // as Qt's readers refuse theirs: a small file may claim a huge picture.
    const int depth = QImage::toPixelFormat(FormatFor(dir)).bitsPerPixel();
    const std::uint64_t pictureBytes = (std::uint64_t{dir.width} * depth + 31) / 32 * 4 * dir.height;
    const std::uint64_t stripBufferBytes = dir.compression == 5 ? rowBytes * rowsPerStrip : 0;
    const std::uint64_t needed = pictureBytes + stripBufferBytes;
    const std::int64_t limit = PictureMemoryLimit();
    if (limit > 0 && needed > static_cast<std::uint64_t>(limit)) {
        constexpr std::uint64_t kMB = 1 << 20;
        return Fail(qorUtil::FormatC(LoadStr(strid::PictureTooLarge).c_str(),
                                     static_cast<long long>(dir.width), static_cast<long long>(dir.height),
                                     static_cast<long long>((needed + kMB - 1) / kMB),
                                     static_cast<long long>(limit / static_cast<std::int64_t>(kMB))));
    }
    if (dir.compression == 5 && !StripsCanHold(dir, rowsPerStrip, rowBytes, size)) return Fail(ReadFailed);
    try {
        return Decode(dir, stripBytes, rowsPerStrip, stripBufferBytes, size, progress);
    } catch (const std::bad_alloc&) {
        picture_ = QImage();
        return Fail(ReadFailed); // within the limit, but more than the machine has free
    }
}

platform::TOutcome TTIFFBitMap::Decode(const TIFD& dir, TStripBytes& stripBytes, std::uint32_t rowsPerStrip,
                                       std::uint64_t stripBufferBytes, std::uint64_t size,
                                       platform::TProgress& progress) {
    const std::uint64_t rowBytes = (std::uint64_t{dir.width} * dir.bitsPerPixel + 7) / 8;
    picture_ = QImage(static_cast<int>(dir.width), static_cast<int>(dir.height), FormatFor(dir));
    if (picture_.isNull()) return Fail(ReadFailed); // more than the picture allocator allows
    const RowTransfer transfer(dir, picture_);
    if (picture_.format() != QImage::Format_RGB32)
        picture_.setColorTable(QList<QRgb>(transfer.Table().begin(), transfer.Table().end()));
    // Rows that are not transferred are left blank.
    std::vector<bool> transferred(dir.height, false);
    auto blankRest = [&] {
        const int blank = picture_.format() == QImage::Format_RGB32 ? 0xFF : 0;
        for (std::uint32_t r = 0; r < dir.height; ++r)
            if (!transferred[r])
                std::memset(picture_.scanLine(static_cast<int>(r)), blank, picture_.bytesPerLine());
    };

    const auto strips = static_cast<int>(dir.stripOffsets.size());
    std::vector<std::uint8_t> strip(stripBufferBytes);
    // The progress counts rows; Stop drops the picture.
    auto stopped = [&](std::uint64_t rowsDone) {
        progress.Report(static_cast<std::int64_t>(rowsDone), dir.height);
        if (!progress.Cancelled()) return false;
        picture_ = QImage();
        return true;
    };
    std::uint64_t rowsRead = 0;
    TLZW lzw;
    for (int s = 0; s < strips && (dir.compression == 1 || dir.compression == 5); ++s) {
        const std::uint64_t first = static_cast<std::uint64_t>(s) * rowsPerStrip;
        if (first >= dir.height) break;
        const auto rows =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(rowsPerStrip, dir.height - first));
        const std::uint64_t need = rows * rowBytes;
        const std::uint64_t offset = dir.stripOffsets[s];
        const std::uint64_t given = dir.stripByteCounts[s];
        // A strip without a byte count runs to the end of the data.
        const std::uint64_t stored = offset >= size ? 0 : given == 0 ? size - offset : given;
        if (dir.compression == 1) {
            // Only whole rows that lie inside the strip and the file are taken, a
            // few at a time: an uncompressed map may be one strip of hundreds of MB.
            const auto whole = static_cast<std::uint32_t>(std::min<std::uint64_t>(rows, stored / rowBytes));
            const auto piece =
                static_cast<std::uint32_t>(std::max<std::uint64_t>(1, ReadPieceBytes / rowBytes));
            for (std::uint32_t r = 0; r < whole;) {
                const std::uint32_t want = std::min(piece, whole - r);
                const std::span<const std::uint8_t> bytes =
                    stripBytes.Get(offset + r * rowBytes, want * rowBytes);
                const auto got = static_cast<std::uint32_t>(bytes.size() / rowBytes);
                for (std::uint32_t k = 0; k < got; ++k) {
                    transfer(bytes.data() + k * rowBytes, static_cast<std::uint32_t>(first + r + k));
                    transferred[first + r + k] = true;
                }
                rowsRead += got;
                r += got;
                if (got < want) break;
                if (r < whole && stopped(first + r)) return platform::TOutcome::Cancelled();
            }
        } else if (const std::span<const std::uint8_t> bytes = stripBytes.Get(offset, stored);
                   !bytes.empty()) {
            const std::size_t got = lzw.DecodeLZW(bytes.data(), bytes.size(), strip.data(), need);
            std::fill(strip.begin() + got, strip.begin() + need, 0); // what the strip lacks
            for (std::uint32_t r = 0; r < rows; ++r) {
                std::uint8_t* row = strip.data() + r * rowBytes;
                if (dir.horizontalDifferencing && dir.width > 1) {
                    if (dir.bitsPerPixel == 24)
                        Depredict3(row, dir.width - 1);
                    else if (dir.bitsPerPixel == 32)
                        Depredict4(row, dir.width - 1);
                    else if (dir.bitsPerPixel == 8)
                        Depredict1(row, dir.width - 1);
                }
                transfer(row, static_cast<std::uint32_t>(first + r));
                transferred[first + r] = true;
            }
            rowsRead += got / rowBytes;
        }
        if (stopped(first + rows)) return platform::TOutcome::Cancelled();
    }
    blankRest();
    if (rowsRead < dir.height) return Fail(ReadFailed);
    return {};
}
