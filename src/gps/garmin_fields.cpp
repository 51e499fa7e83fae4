/*
 * Turns the bytes of a record into numbers, positions and texts, and back again. The reader and
 * the writer each keep a position that a field moves on, so fields must be taken or put in the
 * order in which they lie. Numbers are little-endian whatever the host's byte order. A reader that
 * runs out of data gives zeros or shortened texts and raises a flag, so a caller can read a whole
 * record and ask once afterwards. The writer grows its buffer as fields are added.
 */
#include "gps/garmin_fields.h"

#include "foundation/gps_name.h"
#include "platform/text_codec.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace garmin {

const std::uint8_t* TFieldReader::Take(std::size_t count) {
    // Compared by subtraction, because pos_ + count could wrap for a huge count. With 10 bytes,
    // position 8 and count 4, 4 is more than the 2 left: the position goes to 10, and later reads
    // of a byte or more fail too.
    if (pos_ > data_.size() || count > data_.size() - pos_) {
        pos_ = data_.size();
        overrun_ = true;
        return nullptr;
    }
    const std::uint8_t* p = data_.data() + pos_;
    pos_ += count;
    return p;
}

std::uint8_t TFieldReader::GetByte() {
    const std::uint8_t* p = Take(1);
    return p ? p[0] : 0;
}

std::uint16_t TFieldReader::GetWord() {
    const std::uint8_t* p = Take(2);
    return p ? static_cast<std::uint16_t>(p[0] | (p[1] << 8)) : 0;
}

std::uint32_t TFieldReader::GetLong() {
    const std::uint8_t* p = Take(4);
    if (!p) return 0;
    // Each byte is widened to unsigned before its shift; a top byte of 0x80 or more would not fit
    // a signed int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

float TFieldReader::GetFloat() {
    const std::uint32_t bits = GetLong();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double TFieldReader::GetDouble() {
    const std::uint8_t* p = Take(8);
    if (!p) return 0.0;
    std::uint64_t bits = 0;
    // Goes from the highest byte down, so that the first byte of the data ends up lowest.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void TFieldReader::GetPosition(TSemicircle& point) {
    // The cast brings back the sign: 0xFFFFFFFF becomes -1. Only lat and lon are set; the point's
    // other members keep their values.
    point.lat = static_cast<std::int32_t>(GetLong());
    point.lon = static_cast<std::int32_t>(GetLong());
}

// Uses up the full width whatever the text's length, then trims blanks, zeros and other control
// bytes at both ends: "AB" padded to six bytes gives "AB". A field cut short gives an empty text.
std::string TFieldReader::GetFixedString(std::size_t width) {
    const std::uint8_t* p = Take(width);
    if (!p) return {};
    std::size_t begin = 0, end = width;
    while (begin < end && p[begin] <= 32)
        ++begin;
    while (end > begin && p[end - 1] <= 32)
        --end;
    return platform::Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p) + begin, end - begin));
}

// A text without its closing zero is still returned, up to the end of the data, but counts as an
// overrun.
std::string TFieldReader::GetString() {
    if (pos_ >= data_.size()) {
        overrun_ = true;
        return {};
    }
    const std::uint8_t* begin = data_.data() + pos_;
    const std::size_t rest = data_.size() - pos_;
    const void* zero = std::memchr(begin, 0, rest);
    const std::size_t length =
        zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - begin) : rest;
    if (zero) {
        pos_ += length + 1;
    } else {
        pos_ = data_.size();
        overrun_ = true;
    }
    return platform::Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(begin), length));
}

void TFieldReader::Skip(std::size_t count) {
    Take(count);
}

std::int16_t TFieldReader::WordAt(std::size_t position) const {
    // Looks without moving the position or raising the overrun flag. The position is tested first,
    // as the unsigned subtraction would wrap past the end.
    if (position > data_.size() || data_.size() - position < 2) return 0;
    return static_cast<std::int16_t>(data_[position] | (data_[position + 1] << 8));
}

// The pointer holds only until the next call, which may move the buffer. Bytes already there are
// written over when the position stands before the end.
std::uint8_t* TFieldWriter::Room(std::size_t count) {
    if (data_.size() < pos_ + count) data_.resize(pos_ + count, 0);
    std::uint8_t* p = data_.data() + pos_;
    pos_ += count;
    return p;
}

void TFieldWriter::PutByte(std::uint8_t value) {
    *Room(1) = value;
}

void TFieldWriter::PutWord(std::uint16_t value) {
    std::uint8_t* p = Room(2);
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

void TFieldWriter::PutLong(std::uint32_t value) {
    std::uint8_t* p = Room(4);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void TFieldWriter::PutFloat(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutLong(bits);
}

// Converting NaN or a value outside the range to an integer is undefined in C++, so these become 0
// or the nearest limit first. Fractions are cut toward zero: -2.7 gives -2.
std::int32_t SemicircleToDevice(double semicircles) {
    if (std::isnan(semicircles)) return 0;
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    if (semicircles <= low) return std::numeric_limits<std::int32_t>::min();
    if (semicircles >= high) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(semicircles);
}

void TFieldWriter::PutPosition(const TSemicircle& point) {
    PutLong(static_cast<std::uint32_t>(SemicircleToDevice(point.lat)));
    PutLong(static_cast<std::uint32_t>(SemicircleToDevice(point.lon)));
}

void TFieldWriter::PutFixedString(std::string_view text, std::size_t width, bool dropSpaces) {
    // The transliteration gives capitals, digits, blanks and "-": one byte per character.
    std::string name = qorUtil::MakeGpsName(text, dropSpaces);
    // Pads or cuts to the exact width: "LAKE" in a width of 6 gets two blanks.
    name.resize(width, ' ');
    std::memcpy(Room(width), name.data(), width);
}

void TFieldWriter::PutString(std::string_view text, bool dropSpaces, std::size_t maxLength) {
    std::string name = qorUtil::MakeGpsName(text, dropSpaces);
    // The closing zero is not counted in maxLength: a limit of 5 takes up to 6 bytes.
    if (name.size() > maxLength) name.resize(maxLength);
    std::uint8_t* p = Room(name.size() + 1);
    std::memcpy(p, name.data(), name.size());
    p[name.size()] = 0;
}

void TFieldWriter::PutFill(std::uint8_t value, std::size_t count) {
    std::memset(Room(count), value, count);
}

} // namespace garmin
