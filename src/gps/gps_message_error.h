#pragma once
// The base of the receiver messages (Magellan sentences, Garmin packets) and the
// one error of the receiver protocols: a code 0..15 whose text is string 60000 + code.
#include <cstdint>
#include <exception>
#include <string>

class TGPSMessage {
public:
    virtual ~TGPSMessage() = default;
    // The text naming the message in status and trace lines.
    virtual std::string GetDescription() const = 0;

    class EGPSMessageError {
    public:
        explicit EGPSMessageError(int code, std::string detail = {});
        std::int8_t code;
        std::string detail;
        // Code 14: "User cancel" alone. Otherwise "GPS-Message Error : <text>",
        // then ", message: " and the detail when there is one.
        std::string GetMessage() const;
        std::string GetText() const { return GetMessage(); }
    };
};

// Error codes used by name.
namespace gps_error {
inline constexpr int TimeOut = 0;
inline constexpr int MessageTooLong = 1;
inline constexpr int InvalidPacket = 2;
inline constexpr int BadAck = 3;
inline constexpr int NotAcked = 4;
inline constexpr int AckMissing = 5;
inline constexpr int InvalidProductData = 6;
inline constexpr int InvalidTrackData = 8;
inline constexpr int InvalidWaypointData = 9;
inline constexpr int UnsupportedProtocol = 10;
inline constexpr int NotImplemented = 11;
inline constexpr int Unable = 13;
inline constexpr int UserCancel = 14;
inline constexpr int NmeaMode = 15;
} // namespace gps_error

// The text of a failure that escaped a receiver's work: the receiver's or the
// port's own message (a lost receiver says so), else the program's general one.
std::string ReceiverFailureText(const std::exception_ptr& escaped);
