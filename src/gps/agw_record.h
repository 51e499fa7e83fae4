#pragma once
// The records of the AGW Packet Engine's TCP interface (the one direwolf serves):
// a 36-byte header, then the data. Pure functions, so that the codec is tested
// apart from any socket.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace agw {

constexpr std::size_t kHeaderSize = 36;
// A record announcing more data than this is taken as a broken stream: the
// engine's own records are far smaller, and the client must not buffer without bound.
constexpr std::uint32_t kMaxDataLength = 65536;

// Every member has an initialiser, so that a designated initialiser may leave any out.
struct TRecord {
    std::uint8_t port = 0;
    char kind = 0;
    std::uint8_t pid = 0;
    std::string from{}; // at most 9 characters
    std::string to{};   // at most 9 characters
    std::string data{};
};

// The call as it fits a 10-byte header field: cut to 9 characters, the rest zero.
std::string CallField(std::string_view call);
// The header and data of one record.
std::string EncodeRecord(const TRecord& record);

enum class TDecodeStatus { Record, NeedMore, Broken };
struct TDecoded {
    TDecodeStatus status = TDecodeStatus::NeedMore;
    TRecord record;
    std::size_t consumed = 0; // bytes of the buffer the record took
};
// The first record of buffer; NeedMore until its data is all there, Broken when
// its announced length exceeds kMaxDataLength.
TDecoded DecodeRecord(std::string_view buffer);

} // namespace agw
