#pragma once
// Fields of the Garmin device protocol records: little-endian integers, IEEE
// floats and doubles, semicircle positions, fixed-width and zero-terminated
// texts, read and written with a cursor over a packet's data bytes. Readers
// never look beyond the bytes they are given: a field that runs past the end
// reads as zero (an empty text), moves the cursor to the end and marks the
// reader as overrun, so a record decoder can refuse a short record. Texts are
// Windows-1252 on the device and UTF-8 in memory; written texts are
// transliterated for the receiver's display.
#include "geodesy/semicircle.h"
#include "gps/gps_message_error.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace garmin {

using TBytes = std::vector<std::uint8_t>;
using TByteSpan = std::span<const std::uint8_t>;

// A decoded value, or the receiver error (code and detail) that kept it from
// being read. The receiver's transfers end on the error; other callers show its text.
template <class T> class TGarminResult {
public:
    TGarminResult(T value) : value_(std::move(value)) {}
    TGarminResult(TGPSMessage::EGPSMessageError error) : error_(std::move(error)) {}
    bool Ok() const { return value_.has_value(); }
    explicit operator bool() const { return Ok(); }
    T& Value() { return *value_; }
    const T& Value() const { return *value_; }
    const TGPSMessage::EGPSMessageError& Error() const { return *error_; }
    int Code() const { return error_ ? error_->code : -1; }
    std::string Message() const { return error_ ? error_->GetMessage() : std::string(); }
    // The value, or the error thrown (the receiver's transfers end on it).
    T& ValueOrThrow() {
        if (!value_) throw *error_;
        return *value_;
    }

private:
    std::optional<T> value_;
    std::optional<TGPSMessage::EGPSMessageError> error_;
};

class TFieldReader {
public:
    explicit TFieldReader(TByteSpan data, std::size_t position = 0) : data_(data), pos_(position) {}

    std::uint8_t GetByte();
    std::uint16_t GetWord();
    std::uint32_t GetLong();
    float GetFloat();
    double GetDouble();
    // Latitude then longitude, each a signed 32-bit semicircle value; the date,
    // altitude and segment flag of the point are left as they are.
    void GetPosition(TSemicircle& point);
    // The width bytes with blanks and control characters (bytes 0 to 32) removed at both ends.
    std::string GetFixedString(std::size_t width);
    // The bytes up to the next zero; the cursor moves past that zero. A text
    // without its zero takes the rest of the data and marks the reader overrun.
    std::string GetString();
    void Skip(std::size_t count);

    // The signed 16-bit word at a fixed position (0 when it is not wholly inside); no cursor, no mark.
    std::int16_t WordAt(std::size_t position) const;

    std::size_t Position() const { return pos_; }
    std::size_t Size() const { return data_.size(); }
    // True once a field ran past the end of the data.
    bool Overrun() const { return overrun_; }

private:
    // The next count bytes, or null (cursor at the end, overrun) when they are not all there.
    const std::uint8_t* Take(std::size_t count);

    TByteSpan data_;
    std::size_t pos_;
    bool overrun_ = false;
};

// Writes fields from the cursor, growing the data with zero bytes when a field
// ends past its size; it never shrinks it. A record is built by writing its
// fields in order into empty data.
class TFieldWriter {
public:
    explicit TFieldWriter(TBytes& data, std::size_t position = 0) : data_(data), pos_(position) {}

    void PutByte(std::uint8_t value);
    void PutWord(std::uint16_t value);
    void PutLong(std::uint32_t value);
    void PutFloat(float value);
    // Latitude then longitude, each truncated toward zero to a signed 32-bit value.
    void PutPosition(const TSemicircle& point);
    // The text transliterated for the receiver (dropSpaces: blanks and unknown
    // characters dropped, else unknown characters become blanks), cut to width
    // bytes or padded with blanks to width; no terminator.
    void PutFixedString(std::string_view text, std::size_t width, bool dropSpaces);
    // The transliterated text, cut to maxLength bytes, and one zero byte; the
    // cursor moves past that zero.
    void PutString(std::string_view text, bool dropSpaces, std::size_t maxLength = kMaxPacketData - 1);
    void PutFill(std::uint8_t value, std::size_t count);

    std::size_t Position() const { return pos_; }

    // The data bytes one packet holds: its size field is one byte.
    static constexpr std::size_t kMaxPacketData = 255;

private:
    std::uint8_t* Room(std::size_t count);

    TBytes& data_;
    std::size_t pos_;
};

// A semicircle value as the device's signed 32-bit integer: truncated toward
// zero, out-of-range and non-finite values clamped (never undefined).
std::int32_t SemicircleToDevice(double semicircles);

} // namespace garmin
