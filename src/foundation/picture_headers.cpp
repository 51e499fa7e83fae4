/*
 * Decodes the leading fields of BMP and PNG files from bytes the caller has already read, doing no
 * input itself. Each reader checks length and signature before touching the caller's header, then
 * resets it and fills it from fixed offsets. BMP numbers are stored low byte first, PNG numbers
 * high byte first, hence the separate helpers.
 */
#include "foundation/picture_headers.h"

namespace {

std::int32_t Signed32(const std::uint8_t* p) {
    // The top byte is shifted as unsigned so that it may reach the sign bit: FE FF FF FF gives -2.
    return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

int Unsigned16(const std::uint8_t* p) {
    return p[0] | (p[1] << 8);
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

} // namespace

bool ReadBmpHeader(const QByteArray& head, TBmpHeader& header) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(head.constData());
    if (head.size() < 18 || p[0] != 'B' || p[1] != 'M') return false;
    header = TBmpHeader{};
    // Widened through unsigned, so an offset of 2^31 or more stays positive in the 64-bit field.
    header.dataAt = static_cast<std::uint32_t>(Signed32(p + 10));
    const std::int32_t infoSize = Signed32(p + 14);
    if (infoSize == 12) {
        if (head.size() < 26) return false;
        header.width = Unsigned16(p + 18);
        header.height = Unsigned16(p + 20);
        header.bits = Unsigned16(p + 24);
        return true;
    }
    if (head.size() < 14 + 40) return false;
    header.width = Signed32(p + 18);
    header.height = Signed32(p + 22);
    header.bits = Unsigned16(p + 28);
    header.compression = Signed32(p + 30);
    header.codedSize = static_cast<std::uint32_t>(Signed32(p + 34));
    return true;
}

bool ReadPngHeader(const QByteArray& head, TPngHeader& header) {
    if (head.size() < 24 || !head.startsWith(QByteArrayView(PngSignature, sizeof PngSignature))) return false;
    const auto* p = reinterpret_cast<const std::uint8_t*>(head.constData());
    header = TPngHeader{};
    header.width = BigEndian32(p + 16);
    header.height = BigEndian32(p + 20);
    // Shorter input still gives the sizes; depth and colour type then stay 0.
    if (head.size() >= PngHeadBytes) {
        header.bitDepth = p[24];
        header.colourType = p[25];
    }
    return true;
}
