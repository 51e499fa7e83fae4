#pragma once
// One serial port: blocking, byte-oriented and polled, on termios. Raw mode,
// 8 data bits, no parity, one stop bit, no flow control, exclusive open. Every
// failure raises TCommPort::ECommError, whose text is string 61000 + code.
//
// The program's names COM1 to COM19 map onto device paths (default /dev/ttyS0
// to /dev/ttyS18, each one settable); an absolute device path is a name too.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TCommPort {
public:
    class ECommError {
    public:
        explicit ECommError(int code); // takes errno as the system error
        std::int8_t code;
        std::uint32_t systemError;
        bool lost = false; // the device went away (unplugged): the port was closed
        // String 61000 + code; for a lost device, that the receiver was lost.
        std::string GetMessage() const;
        std::string GetText() const { return GetMessage(); }
    };

    // Activity callbacks: after each write (argument 0) and each byte read.
    using TActivity = std::function<void(std::uint8_t)>;
    TActivity OnSend;
    TActivity OnReceive;

    // Time-outs of the port contract: a one-byte read waits at most 1 + 250 ms,
    // a write 1 ms per byte plus 250 ms.
    static constexpr int kReadTimeoutMs = 251;
    static constexpr int kWriteTimeoutConstantMs = 250;

    TCommPort();
    ~TCommPort();                         // closes
    TCommPort(const TCommPort&) = delete; // the port owns its descriptor
    TCommPort& operator=(const TCommPort&) = delete;

    // Nothing when open on a device that is still there. A device that went away
    // (unplugged, perhaps plugged in again at the same path) is let go and its path
    // opened afresh; when nothing answers there, the failure says it was lost.
    void Open();
    void Close(); // nothing when closed
    bool IsOpen() const { return open_; }
    // On an open port whose device went away, the port is let go, keeping the rate
    // for the next open.
    void SetBaudRate(std::uint32_t baud);
    std::uint32_t GetBaudRate() const { return baud_; }
    // Writes every byte (looped until complete); nothing for a null or empty buffer.
    void Write(const std::uint8_t* data, std::uint32_t length);
    void WriteString(std::string_view text); // then OnSend, even when empty
    // One byte within the read time-out; a time-out is a read error (code 10).
    std::uint8_t ReadByte();
    std::uint32_t BytesWaiting();
    std::uint32_t InputCount() { return BytesWaiting(); }
    void Purge(); // discards received input only
    void PurgeInput() { Purge(); }
    void Flush();                          // waits until written bytes have left
    void SetName(const std::string& name); // only while closed (code 6)
    std::string GetName() const { return name_; }

private:
    void RequireOpen() const;
    void ApplyBaud(std::uint32_t baud); // throws code 1 when the rate cannot be set
    // The device went away: the descriptor is let go and the error of the code,
    // marked lost, thrown.
    [[noreturn]] void Lost(int code);
    void Drop();         // closes without a word
    bool HungUp() const; // the device of the open descriptor is gone
    bool open_ = false;
    bool lost_ = false; // its device went away, and it has not been opened since
    std::string name_ = "COM1";
    std::uint32_t baud_ = 9600;
    int fd_ = -1;
};

// The device path a port name opens: an absolute path as it is; "COMn" (letters
// in any case, n from 1 to 19) its configured device; anything else empty.
std::string SerialDevicePath(std::string_view portName);
// Points COMn at another device (a settings value, a test's pseudo-terminal);
// an empty path restores the default /dev/ttyS<n-1>.
void SetSerialDevicePath(int comNumber, const std::string& devicePath);
