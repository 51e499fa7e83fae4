/*
 * Turns a TIFF directory into plain fields, or plans the strips and entries of a picture to write.
 * Reading loads the raw entries, decodes the known tags, fills in defaults and then loads the
 * strip arrays; entries_ is emptied at the end, so tag lookups and EntryBytes find nothing
 * afterwards. Writing computes the layout up front, and SetStrip then records where a coded strip
 * landed. For a one-strip picture SetStrip has to run before EntryBytes, because the entries
 * themselves hold that strip's offset and size.
 */
#include "foundation/tiff/directory.h"

#include <algorithm>

namespace {

constexpr std::uint16_t TagNewSubfileType = 254;
constexpr std::uint16_t TagImageWidth = 256;
constexpr std::uint16_t TagImageLength = 257;
constexpr std::uint16_t TagBitsPerSample = 258;
constexpr std::uint16_t TagCompression = 259;
constexpr std::uint16_t TagPhotometric = 262;
constexpr std::uint16_t TagFillOrder = 266;
constexpr std::uint16_t TagStripOffsets = 273;
constexpr std::uint16_t TagOrientation = 274;
constexpr std::uint16_t TagSamplesPerPixel = 277;
constexpr std::uint16_t TagRowsPerStrip = 278;
constexpr std::uint16_t TagStripByteCounts = 279;
constexpr std::uint16_t TagPlanarConfiguration = 284;
constexpr std::uint16_t TagPredictor = 317;
constexpr std::uint16_t TagColorMap = 320;

// Bytes of one value of a field type; 0 for the types that are not interpreted.
std::uint32_t TypeSize(std::uint16_t type) {
    switch (type) {
    case TIFD::TypeByte:
        return 1;
    case TIFD::TypeShort:
        return 2;
    case TIFD::TypeLong:
        return 4;
    default:
        return 0;
    }
}

// Builds the number from the last byte down, so the first byte ends up lowest: hex 34 12 gives
// 0x12, then 0x1234.
std::uint32_t Le(const std::uint8_t* p, std::uint32_t size) {
    std::uint32_t v = 0;
    for (std::uint32_t k = size; k-- > 0;)
        v = (v << 8) | p[k];
    return v;
}

} // namespace

TIFD::TIFD(TTiffSource& source, std::uint32_t directoryOffset) {
    ReadInit(source, directoryOffset);
}

TIFD::TIFD(std::uint32_t width, std::uint32_t height, int bitsPerPixel, bool lzw) {
    WriteInit(width, height, bitsPerPixel, lzw);
}

std::optional<int> TIFD::GetTagIndex(std::uint16_t tag) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].tag == tag) return static_cast<int>(i);
    return std::nullopt;
}

std::uint32_t TIFD::GetStripeCount() const {
    const auto i = GetTagIndex(TagStripOffsets);
    return i ? entries_[*i].count : 0;
}

std::uint8_t TIFD::GetColor(unsigned index, int channel) const {
    // The depth limit keeps the shift in range. The map holds all reds, then all greens, then all
    // blues: at 8 bits, green 5 is at 1 * 256 + 5 = 261.
    if (bitsPerSample > 16 || channel < 0 || channel > 2) return 0;
    const std::size_t at = static_cast<std::size_t>(channel) * (std::size_t{1} << bitsPerSample) + index;
    if (at >= colourMap.size()) return 0;
    // Writers scale 8-bit levels by 257; round to the nearest level.
    return static_cast<std::uint8_t>((colourMap[at] + 128u) / 257u);
}

// The first n values of an entry: inside its value field when they fit in four
// bytes, else at the offset it holds. False when they lie outside the data.
bool TIFD::ReadElements(TTiffSource& source, const TIFDEntry& entry, std::uint32_t n,
                        std::vector<std::uint32_t>& values) const {
    values.clear();
    const std::uint32_t size = TypeSize(entry.type);
    if (size == 0) { // not interpreted: the raw value field
        if (n > 0) values.push_back(entry.value);
        return true;
    }
    n = std::min(n, entry.count);
    // The whole array decides where the values live, not the n asked for: three SHORTs take 6
    // bytes and sit at the offset even when only the first is wanted.
    const std::uint64_t bytes = std::uint64_t{entry.count} * size;
    std::vector<std::uint8_t> raw(std::size_t{n} * size);
    if (bytes <= 4) {
        // Rebuilds the field's bytes in file order, so both cases share the decoding below: two
        // SHORTs in value 0x00020001 become 01 00 02 00 and decode to 1 and 2.
        for (std::uint32_t k = 0; k < n * size; ++k)
            raw[k] = static_cast<std::uint8_t>(entry.value >> (8 * k));
    } else if (!source.ReadAt(entry.value, raw.data(), raw.size())) {
        return false;
    }
    values.resize(n);
    for (std::uint32_t k = 0; k < n; ++k)
        values[k] = Le(raw.data() + std::size_t{k} * size, size);
    return true;
}

// The first value of an entry (0 when it cannot be read).
std::uint32_t TIFD::TagData(TTiffSource& source, int i) const {
    std::vector<std::uint32_t> v;
    return ReadElements(source, entries_[i], 1, v) && !v.empty() ? v[0] : 0;
}

void TIFD::ReadInit(TTiffSource& source, std::uint32_t directoryOffset) {
    valid_ = false;
    std::uint16_t count = 0;
    // An early return here or in the loop below leaves valid_ false and the picture fields at
    // their defaults.
    if (!source.ReadU16(directoryOffset, count) || count == 0) return;
    // Entry indices are 8-bit: at most the first 256 entries are read.
    entries_.resize(std::min<std::uint16_t>(count, 256));
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        std::uint8_t e[12];
        if (!source.ReadAt(std::uint64_t{directoryOffset} + 2 + 12 * i, e, 12)) {
            entries_.clear();
            return;
        }
        entries_[i] = {static_cast<std::uint16_t>(Le(e, 2)), static_cast<std::uint16_t>(Le(e + 2, 2)),
                       Le(e + 4, 4), Le(e + 8, 4)};
    }
    // This offset follows all count entries, including those past the 256 kept: with 300 entries
    // it is 2 + 3600 bytes in. Data ending before it is still accepted, as having no further
    // directory.
    if (!source.ReadU32(std::uint64_t{directoryOffset} + 2 + 12 * std::uint64_t{count}, nextDirectory))
        nextDirectory = 0;

    // The two pointers point into entries_, which must not change size until the strip arrays have
    // been read.
    bool inside = true;
    const TIFDEntry* offsetsEntry = nullptr;
    const TIFDEntry* countsEntry = nullptr;
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
        const TIFDEntry& e = entries_[i];
        switch (e.tag) {
        case TagImageWidth:
            width = TagData(source, i);
            break;
        case TagImageLength:
            height = TagData(source, i);
            break;
        case TagBitsPerSample:
            bitsPerSample = static_cast<std::uint16_t>(TagData(source, i));
            break;
        case TagCompression:
            compression = static_cast<std::uint16_t>(TagData(source, i));
            break;
        case TagPhotometric:
            photometric = static_cast<std::uint8_t>(TagData(source, i));
            break;
        case TagFillOrder:
            fillOrder = static_cast<std::uint8_t>(TagData(source, i));
            break;
        case TagStripOffsets:
            offsetsEntry = &e;
            break;
        case TagOrientation:
            orientation = static_cast<std::uint8_t>(TagData(source, i));
            break;
        case TagSamplesPerPixel:
            samplesPerPixel = static_cast<std::uint16_t>(TagData(source, i));
            break;
        case TagRowsPerStrip:
            rowsPerStrip = TagData(source, i);
            break;
        case TagStripByteCounts:
            countsEntry = &e;
            break;
        case TagPlanarConfiguration:
            planarConfiguration = static_cast<std::uint16_t>(TagData(source, i));
            break;
        case TagPredictor:
            horizontalDifferencing = TagData(source, i) == 2;
            break;
        case TagColorMap: {
            std::vector<std::uint32_t> v;
            // Two bytes per value is the SHORT size of a colour map. Testing the count first keeps
            // a huge one from making ReadElements allocate a huge buffer, which it does before
            // reading.
            if (std::uint64_t{e.count} * 2 > source.Size() || !ReadElements(source, e, e.count, v)) {
                inside = false;
                break;
            }
            colourMap.assign(v.begin(), v.end());
            break;
        }
        default:
            break;
        }
    }
    // A stored or unreadable 0 becomes the usual 1. The defaults wait for the end of the loop
    // because rowsPerStrip needs height, which may come from a later entry.
    if (orientation == 0) orientation = 1;
    if (fillOrder == 0) fillOrder = 1;
    // Absent RowsPerStrip means the whole picture in one strip.
    if (rowsPerStrip == 0) rowsPerStrip = height;
    // Absurd sample counts must not wrap into a plausible pixel size.
    bitsPerPixel = static_cast<std::uint16_t>(
        std::min<std::uint32_t>(std::uint32_t{samplesPerPixel} * bitsPerSample, 0xFFFF));

    const std::uint32_t strips = GetStripeCount();
    std::vector<std::uint32_t> v;
    // An array cannot hold more values than the data has bytes.
    if (inside && offsetsEntry && strips <= source.Size() && ReadElements(source, *offsetsEntry, strips, v)) {
        stripOffsets = v;
        stripByteCounts.assign(strips, 0);
        // stripByteCounts already holds a 0 per strip, so a shorter counts array leaves the rest
        // at 0 and extra counts are ignored. Counts that cannot be read make the directory
        // invalid, while a missing entry does not.
        if (countsEntry && ReadElements(source, *countsEntry, strips, v))
            std::copy(v.begin(), v.end(), stripByteCounts.begin());
        else if (countsEntry)
            inside = false;
    } else {
        inside = false;
    }
    if (!inside) {
        stripOffsets.clear();
        stripByteCounts.clear();
    }
    valid_ = inside && !stripOffsets.empty();
    entries_.clear();
}

void TIFD::WriteInit(std::uint32_t w, std::uint32_t h, int bpp, bool lzw) {
    width = w;
    height = h;
    // Depths 1, 4 and 8 give one sample per pixel, white-is-zero (0) for 1 bit and black-is-zero
    // (1) for the others. Any other depth becomes RGB with three 8-bit samples, so 24 and 32 both
    // give 24 bits per pixel.
    bitsPerSample = bpp == 1 ? 1 : bpp == 4 ? 4 : 8;
    photometric = bpp == 1 ? 0 : (bpp == 4 || bpp == 8) ? 1 : 2;
    samplesPerPixel = photometric == 2 ? 3 : 1;
    // Absurd sample counts must not wrap into a plausible pixel size.
    bitsPerPixel = static_cast<std::uint16_t>(
        std::min<std::uint32_t>(std::uint32_t{samplesPerPixel} * bitsPerSample, 0xFFFF));
    compression = lzw ? 5 : 1;
    fillOrder = 1;
    orientation = 1;
    planarConfiguration = 1;
    horizontalDifferencing = false;

    const std::uint64_t rowBytes = (std::uint64_t{w} * bitsPerPixel + 7) / 8;
    const std::uint64_t total = rowBytes * h;
    valid_ = total > 0;
    // Zero width or height stops here, before the division by rowBytes.
    if (!valid_) return;
    // A strip is as many whole rows as fit in 32768 bytes, but at least one row and at most the
    // picture. For 100 x 1000 at 24 bits, rows take 300 bytes, a strip 109 rows or 32700 bytes,
    // and the last of 10 strips 300000 - 9 * 32700 = 5700 bytes.
    std::uint64_t strip = (32768 / rowBytes) * rowBytes;
    strip = std::min(std::max(strip, rowBytes), total);
    const std::uint64_t n = total / strip + (total % strip ? 1 : 0);
    // One strip's offset and size fit in their entries. Several strips need two arrays of 4-byte
    // numbers after the directory, so data start at 182 for one strip and at 182 + 8 * 10 = 262
    // for ten.
    const std::uint32_t dataStart =
        n == 1 ? WrittenDirectoryEnd : WrittenDirectoryEnd + 8 * static_cast<std::uint32_t>(n);
    // Offsets are 32-bit: an uncompressed file must end before 4 GiB.
    if (dataStart + total > 0xFFFFFFFFull) {
        valid_ = false;
        return;
    }
    stripBytes = static_cast<std::uint32_t>(strip);
    rowsPerStrip = static_cast<std::uint32_t>(std::min<std::uint64_t>(strip / rowBytes, h));
    stripOffsets.resize(n);
    stripByteCounts.resize(n);
    for (std::uint64_t i = 0; i < n; ++i) {
        // The plan uses uncompressed sizes; SetStrip replaces them once the coded size is known.
        stripOffsets[i] = static_cast<std::uint32_t>(dataStart + i * strip);
        stripByteCounts[i] = static_cast<std::uint32_t>(i + 1 < n ? strip : total - (n - 1) * strip);
    }
    const auto count = static_cast<std::uint32_t>(n);
    // Sizes above 65535 do not fit a SHORT.
    const std::uint16_t widthType = w > 0xFFFF ? TypeLong : TypeShort;
    const std::uint16_t heightType = h > 0xFFFF ? TypeLong : TypeShort;
    // Entries stand in ascending tag order, as TIFF requires, and SetStrip relies on positions 7
    // and 11. rowsPerStrip fits a SHORT, since even one-byte rows give at most 32768 per strip.
    entries_ = {
        {TagNewSubfileType, TypeLong, 1, 0},
        {TagImageWidth, widthType, 1, w},
        {TagImageLength, heightType, 1, h},
        {TagBitsPerSample, TypeShort, 1, bitsPerSample},
        {TagCompression, TypeShort, 1, compression},
        {TagPhotometric, TypeShort, 1, photometric},
        {TagFillOrder, TypeShort, 1, 1},
        {TagStripOffsets, TypeLong, count, count == 1 ? stripOffsets[0] : WrittenDirectoryEnd},
        {TagOrientation, TypeShort, 1, 1},
        {TagSamplesPerPixel, TypeShort, 1, samplesPerPixel},
        {TagRowsPerStrip, TypeShort, 1, rowsPerStrip},
        {TagStripByteCounts, TypeLong, count,
         count == 1 ? stripByteCounts[0] : WrittenDirectoryEnd + 4 * count},
        {TagPlanarConfiguration, TypeShort, 1, 1},
        {TagPredictor, TypeShort, 1, 1},
    };
}

std::uint32_t TIFD::DataStart() const {
    const auto n = static_cast<std::uint32_t>(stripOffsets.size());
    return n == 1 ? WrittenDirectoryEnd : WrittenDirectoryEnd + 8 * n;
}

void TIFD::SetStrip(std::uint32_t strip, std::uint32_t offset, std::uint32_t byteCount) {
    stripOffsets[strip] = offset;
    stripByteCounts[strip] = byteCount;
    // With several strips, entries 7 and 11 hold the positions of the two arrays, which do not
    // move, so only the vectors change.
    if (stripOffsets.size() == 1 && entries_.size() == WrittenEntryCount) {
        entries_[7].value = offset;
        entries_[11].value = byteCount;
    }
}

std::vector<std::uint8_t> TIFD::EntryBytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(entries_.size() * 12);
    auto put = [&out](std::uint32_t v, int size) {
        for (int k = 0; k < size; ++k)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    for (const TIFDEntry& e : entries_) {
        put(e.tag, 2);
        put(e.type, 2);
        put(e.count, 4);
        // Low byte first puts a SHORT in the first two bytes of the field, where TIFF expects it.
        put(e.value, 4);
    }
    return out;
}
