// Decoding the strips of a TIFF file into the picture.
#include "foundation/tiff/bitmap.h"

#include "foundation/picture_claim.h"
#include "foundation/tiff/directory.h"
#include "foundation/tiff/lzw_decoder.h"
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

// Coded bytes of an LZW strip are read in pieces of this many bytes.
constexpr std::uint64_t CodedPieceBytes = 1 << 16;

// The fewest bytes of LZW strips that can give `claimed` picture bytes. Between
// two Clear codes the decoder adds at most 3838 entries (258 to 4095), the k-th
// code giving at most k bytes: 7,374,720 bytes from 43,279 bits of 9- to 12-bit
// codes, 1363.2 bytes per coded byte. A code cut by the end of a strip adds one
// string at most. Strips that share or overlap bytes count those bytes once: a
// small file of many strips pointing at the same bytes cannot claim a huge
// picture. `distinct` gets the bytes the strips cover inside the file.
std::uint64_t LeastLzwBytes(const TIFD& dir, std::uint32_t rowsPerStrip, std::uint64_t size,
                            std::uint64_t claimed, std::uint64_t& distinct) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
    for (std::size_t s = 0; s < dir.stripOffsets.size(); ++s) {
        if (std::uint64_t{rowsPerStrip} * s >= dir.height) break;
        const std::uint64_t offset = dir.stripOffsets[s];
        if (offset >= size) continue;
        const std::uint64_t given = dir.stripByteCounts[s];
        const std::uint64_t inside = given == 0 ? size - offset : std::min(given, size - offset);
        if (inside > 0) spans.emplace_back(offset, offset + inside);
    }
    std::sort(spans.begin(), spans.end());
    distinct = 0;
    std::uint64_t runs = 0;
    std::uint64_t end = 0;
    for (const auto& [from, to] : spans) {
        if (runs == 0 || from > end) {
            ++runs;
            distinct += to - from;
            end = to;
        } else if (to > end) {
            distinct += to - end;
            end = to;
        }
    }
    const std::uint64_t loose = runs * 4096;
    return claimed <= loose ? 0 : (claimed - loose + 1363) / 1364;
}

} // namespace

platform::TOutcome TTIFFBitMap::Transfer(const TIFD& dir, TStripBytes& stripBytes, std::uint64_t size,
                                         platform::TProgress& progress) {
    const std::uint64_t rowBytes = (std::uint64_t{dir.width} * dir.bitsPerPixel + 7) / 8;
    // No coded byte stands for more than 4096 picture bytes (an LZW code is at
    // least 9 bits and its string at most 4094 bytes): a directory that claims
    // more is damaged, and is refused before anything is allocated.
    if (dir.width > 0x7FFFFFFF || dir.height > 0x7FFFFFFF || rowBytes * dir.height / 4096 > size)
        return Fault(TFault::TooSmall);
    // Uncompressed rows are stored as they are: a file cannot hold a picture
    // larger than itself.
    if (dir.compression == 1 && rowBytes * dir.height > size) return Fault(TFault::TooSmall);
    const std::uint32_t rowsPerStrip = std::min(dir.rowsPerStrip, dir.height);
    // The picture and the decoder's buffers must fit what any picture may take,
    // and LZW strips must hold enough bytes for the rows claimed.
    TPictureClaim claim;
    claim.width = dir.width;
    claim.height = dir.height;
    claim.bitsPerPixel = QImage::toPixelFormat(FormatFor(dir)).bitsPerPixel();
    if (dir.compression == 5) {
        claim.workingBytes = TLzwDecoder::HistoryBytes + CodedPieceBytes + rowBytes;
        claim.leastFileBytes = LeastLzwBytes(dir, rowsPerStrip, size, rowBytes * dir.height, claim.fileBytes);
    }
    const std::uint64_t leastFileBytes = claim.leastFileBytes;
    claim.leastFileBytes = 0;
    if (platform::TOutcome fits = MayAllocatePicture(claim, {}); !fits) return fits;
    if (claim.fileBytes < leastFileBytes) return Fault(TFault::TooSmall);
    try {
        return Decode(dir, stripBytes, rowsPerStrip, size, progress);
    } catch (const std::bad_alloc&) {
        picture_ = QImage();
        return Fault(TFault::Memory); // within the limit, but more than the machine has free
    }
}

platform::TOutcome TTIFFBitMap::Decode(const TIFD& dir, TStripBytes& stripBytes, std::uint32_t rowsPerStrip,
                                       std::uint64_t size, platform::TProgress& progress) {
    const std::uint64_t rowBytes = (std::uint64_t{dir.width} * dir.bitsPerPixel + 7) / 8;
    picture_ = QImage(static_cast<int>(dir.width), static_cast<int>(dir.height), FormatFor(dir));
    if (picture_.isNull()) return Fault(TFault::Memory); // more than the picture allocator allows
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
    std::vector<std::uint8_t> row(dir.compression == 5 ? rowBytes : 0);
    // The progress counts rows; Stop drops the picture.
    auto stopped = [&](std::uint64_t rowsDone) {
        progress.Report(static_cast<std::int64_t>(rowsDone), dir.height);
        if (!progress.Cancelled()) return false;
        picture_ = QImage();
        return true;
    };
    std::uint64_t rowsRead = 0;
    bool cut = false;
    TLzwDecoder lzw;
    for (int s = 0; s < strips && (dir.compression == 1 || dir.compression == 5); ++s) {
        const std::uint64_t first = static_cast<std::uint64_t>(s) * rowsPerStrip;
        if (first >= dir.height) break;
        const auto rows =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(rowsPerStrip, dir.height - first));
        const std::uint64_t offset = dir.stripOffsets[s];
        const std::uint64_t given = dir.stripByteCounts[s];
        // A strip without a byte count runs to the end of the data.
        const std::uint64_t stored = offset >= size ? 0 : given == 0 ? size - offset : given;
        // A strip that the file ends before: the file was cut.
        cut = cut || offset >= size || given > size - offset;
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
                if (got < want) {
                    cut = true; // the file ended before the strip: cut, or cut while it was read
                    break;
                }
                if (r < whole && stopped(first + r)) return platform::TOutcome::Cancelled();
            }
        } else {
            // Decoded a row at a time as the coded bytes are read: neither the coded
            // strip nor its rows are held, and Stop is heard inside a long strip.
            // Each piece of coded bytes reports and asks for Stop too: a row may
            // take many pieces (a wide map, or codes that give few pixels).
            std::uint64_t at = offset;
            const std::uint64_t end = offset + stored;
            bool anyBytes = false;
            bool cancelled = false;
            std::uint64_t rowsDone = first;
            lzw.Begin([&]() -> std::span<const std::uint8_t> {
                if (at >= end) return {};
                if (at > offset && stopped(rowsDone)) {
                    cancelled = true;
                    at = end;
                    return {};
                }
                const std::span<const std::uint8_t> piece =
                    stripBytes.Get(at, std::min<std::uint64_t>(CodedPieceBytes, end - at));
                cut = cut || piece.empty(); // the file ended before the strip
                at = piece.empty() ? end : at + piece.size();
                anyBytes = anyBytes || !piece.empty();
                return piece;
            });
            std::uint64_t sinceReport = 0;
            for (std::uint32_t r = 0; r < rows; ++r) {
                rowsDone = first + r;
                const std::size_t got = lzw.Read(row.data(), rowBytes);
                if (cancelled) return platform::TOutcome::Cancelled();
                if (!anyBytes) break; // a strip that gives no bytes leaves its rows blank
                std::fill(row.begin() + static_cast<std::ptrdiff_t>(got), row.end(),
                          0); // what the strip lacks
                if (dir.horizontalDifferencing && dir.width > 1) {
                    if (dir.bitsPerPixel == 24)
                        Depredict3(row.data(), dir.width - 1);
                    else if (dir.bitsPerPixel == 32)
                        Depredict4(row.data(), dir.width - 1);
                    else if (dir.bitsPerPixel == 8)
                        Depredict1(row.data(), dir.width - 1);
                }
                transfer(row.data(), static_cast<std::uint32_t>(first + r));
                transferred[first + r] = true;
                if (got == rowBytes) ++rowsRead;
                sinceReport += rowBytes;
                if (sinceReport >= ReadPieceBytes && r + 1 < rows) {
                    sinceReport = 0;
                    if (stopped(first + r + 1)) return platform::TOutcome::Cancelled();
                }
            }
        }
        if (stopped(first + rows)) return platform::TOutcome::Cancelled();
    }
    blankRest();
    if (rowsRead < dir.height) {
        if (dir.compression != 1 && dir.compression != 5) return Fault(TFault::KindNotRead);
        return Fault(cut ? TFault::Cut : TFault::Damaged);
    }
    return {};
}
