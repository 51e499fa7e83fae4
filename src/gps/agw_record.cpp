/*
 * Translates between TRecord and the bytes of the wire, without state or input/output.
 * EncodeRecord writes one header and its data; DecodeRecord examines the start of a growing buffer
 * and reports how much it used, so its caller can step from record to record.
 */
#include "gps/agw_record.h"

#include <cstring>

namespace agw {

namespace {

// Offsets of the header fields.
constexpr std::size_t kPort = 0, kKind = 4, kPid = 6, kFrom = 8, kTo = 18, kLength = 28;
// Nine characters and a closing zero.
constexpr std::size_t kCallSize = 10;

// Replaces as many bytes as it writes, so the later header offsets stay put.
void PutCall(std::string& out, std::size_t offset, std::string_view call) {
    const std::string field = CallField(call);
    out.replace(offset, kCallSize, field);
}

// The text of a call field up to its first zero.
std::string GetCall(std::string_view buffer, std::size_t offset) {
    std::string_view field = buffer.substr(offset, kCallSize);
    const auto zero = field.find('\0');
    if (zero != std::string_view::npos) field = field.substr(0, zero);
    // Cuts a field that came without a zero to 9 characters.
    return std::string(field.substr(0, kCallSize - 1));
}

} // namespace

std::string CallField(std::string_view call) {
    std::string field(call.substr(0, kCallSize - 1));
    field.resize(kCallSize, '\0');
    return field;
}

std::string EncodeRecord(const TRecord& record) {
    std::string out(kHeaderSize, '\0');
    out[kPort] = static_cast<char>(record.port);
    out[kKind] = record.kind;
    out[kPid] = static_cast<char>(record.pid);
    PutCall(out, kFrom, record.from);
    PutCall(out, kTo, record.to);
    const auto length = static_cast<std::uint32_t>(record.data.size());
    // Lowest byte first: 300 is sent as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        out[kLength + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    out += record.data;
    return out;
}

TDecoded DecodeRecord(std::string_view buffer) {
    TDecoded result;
    if (buffer.size() < kHeaderSize) return result;
    std::uint32_t length = 0;
    // Goes through unsigned char, since a negative char would set the higher bits too.
    for (int i = 0; i < 4; ++i)
        length |= static_cast<std::uint32_t>(static_cast<unsigned char>(buffer[kLength + i])) << (8 * i);
    // Tested before the size, or the caller would go on waiting for data under an impossible
    // length.
    if (length > kMaxDataLength) {
        result.status = TDecodeStatus::Broken;
        return result;
    }
    // The header size is known to fit, so the subtraction cannot wrap.
    if (buffer.size() - kHeaderSize < length) return result;
    result.status = TDecodeStatus::Record;
    result.record.port = static_cast<std::uint8_t>(buffer[kPort]);
    result.record.kind = buffer[kKind];
    result.record.pid = static_cast<std::uint8_t>(buffer[kPid]);
    result.record.from = GetCall(buffer, kFrom);
    result.record.to = GetCall(buffer, kTo);
    result.record.data = std::string(buffer.substr(kHeaderSize, length));
    result.consumed = kHeaderSize + length;
    return result;
}

} // namespace agw
