#include "gps/comm_port.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/serial_speed.h"
#include "platform/text_codec.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

std::mutex& PathsMutex() {
    static std::mutex m;
    return m;
}
std::map<int, std::string>& ConfiguredPaths() {
    static std::map<int, std::string> paths;
    return paths;
}

// n of "COMn" with n from 1 to 19, else 0.
int ComNumber(std::string_view name) {
    if (name.size() < 4 || name.size() > 5) return 0;
    if (!platform::SameAsciiNoCase(name.substr(0, 3), "com")) return 0;
    int n = 0;
    for (char c : name.substr(3)) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    if (name[3] == '0') return 0;
    return n >= 1 && n <= 19 ? n : 0;
}

// Waits for the descriptor; false on time-out. A hang-up or error counts as ready
// so that the following read or write reports it.
bool WaitFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        return r != 0;
    }
}

// The errors of a device that is no longer there (a USB adapter unplugged, the
// other end of a pseudo-terminal closed).
bool IsDeviceGone(int error) {
    return error == EIO || error == ENXIO || error == ENODEV || error == EBADF || error == EPIPE;
}

} // namespace

std::string SerialDevicePath(std::string_view portName) {
    if (!portName.empty() && portName[0] == '/') return std::string(portName);
    const int n = ComNumber(portName);
    if (n == 0) return {};
    std::lock_guard lock(PathsMutex());
    auto it = ConfiguredPaths().find(n);
    if (it != ConfiguredPaths().end()) return it->second;
    return "/dev/ttyS" + std::to_string(n - 1);
}

void SetSerialDevicePath(int comNumber, const std::string& devicePath) {
    std::lock_guard lock(PathsMutex());
    if (devicePath.empty())
        ConfiguredPaths().erase(comNumber);
    else
        ConfiguredPaths()[comNumber] = devicePath;
}

TCommPort::ECommError::ECommError(int c)
    : code(static_cast<std::int8_t>(c)), systemError(static_cast<std::uint32_t>(errno)) {}

std::string TCommPort::ECommError::GetMessage() const {
    if (lost) return LoadStr(strid::CommErrDeviceLost);
    return LoadStr(strid::CommErrBadPort + code);
}

TCommPort::TCommPort() = default;

TCommPort::~TCommPort() {
    if (open_) ::close(fd_);
}

void TCommPort::RequireOpen() const {
    if (!open_) throw ECommError(7);
}

void TCommPort::ApplyBaud(std::uint32_t baud) {
    errno = 0;
    if (SetSerialSpeed(fd_, baud)) return;
    if (IsDeviceGone(errno)) Lost(1);
    throw ECommError(1);
}

void TCommPort::Drop() {
    if (!open_) return;
    ::close(fd_);
    fd_ = -1;
    open_ = false;
}

void TCommPort::Lost(int code) {
    ECommError e(code);
    e.lost = true;
    Drop();
    lost_ = true;
    throw e;
}

bool TCommPort::HungUp() const {
    pollfd p{fd_, 0, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void TCommPort::Open() {
    if (open_ && HungUp()) {
        Drop();
        lost_ = true;
    }
    if (open_) return;
    const std::string path = SerialDevicePath(name_);
    if (path.empty()) throw ECommError(8);
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        ECommError e(8);
        e.lost = lost_; // gone, and not back yet
        throw e;
    }
    // Exclusive: a second open of the device by another program fails.
    if (ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) {
        ECommError e(8);
        ::close(fd);
        throw e;
    }
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        ECommError e(14);
        ::close(fd);
        throw e;
    }
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~(CRTSCTS | CSTOPB | PARENB | CSIZE);
    t.c_cflag |= CS8;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &t) != 0 || !SetSerialSpeed(fd, baud_)) {
        ECommError e(15);
        ::close(fd);
        throw e;
    }
    fd_ = fd;
    open_ = true;
    lost_ = false;
}

void TCommPort::Close() {
    if (!open_) return;
    // Closed after its device went away, the port says so if nothing is back when opened again.
    if (HungUp()) lost_ = true;
    if (::close(fd_) != 0 && errno != EINTR) throw ECommError(11);
    fd_ = -1;
    open_ = false;
}

void TCommPort::SetBaudRate(std::uint32_t baud) {
    const std::uint32_t old = baud_;
    baud_ = baud;
    if (!open_) return;
    try {
        ApplyBaud(baud);
    } catch (const ECommError& e) {
        if (e.lost) return; // opened afresh at this rate by the next user
        baud_ = old;
        throw;
    }
}

void TCommPort::Write(const std::uint8_t* data, std::uint32_t length) {
    RequireOpen();
    if (!data || length == 0) return;
    std::uint32_t done = 0;
    // The contract's write time-out, over the whole buffer: a peer that reads
    // nothing ends the write with an error instead of a hang.
    const int timeoutMs = static_cast<int>(length) + kWriteTimeoutConstantMs;
    while (done < length) {
        const ssize_t n = ::write(fd_, data + done, length - done);
        if (n > 0) {
            done += static_cast<std::uint32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(fd_, POLLOUT, timeoutMs)) continue;
        if (n < 0 && IsDeviceGone(errno)) Lost(9);
        throw ECommError(9);
    }
    if (OnSend) OnSend(0);
}

void TCommPort::WriteString(std::string_view text) {
    RequireOpen();
    if (!text.empty()) {
        const TActivity keep = std::move(OnSend); // one OnSend call for the text
        OnSend = nullptr;
        try {
            Write(reinterpret_cast<const std::uint8_t*>(text.data()),
                  static_cast<std::uint32_t>(text.size()));
        } catch (...) {
            OnSend = keep;
            throw;
        }
        OnSend = keep;
    }
    if (OnSend) OnSend(0);
}

std::uint8_t TCommPort::ReadByte() {
    RequireOpen();
    for (;;) {
        if (!WaitFor(fd_, POLLIN, kReadTimeoutMs)) throw ECommError(10); // time-out: no byte to return
        std::uint8_t byte = 0;
        const ssize_t n = ::read(fd_, &byte, 1);
        if (n == 1) {
            if (OnReceive) OnReceive(byte);
            return byte;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // Ready and nothing to read is a hang-up: the device went away.
        if (n == 0 || IsDeviceGone(errno)) Lost(10);
        throw ECommError(10);
    }
}

std::uint32_t TCommPort::BytesWaiting() {
    RequireOpen();
    int count = 0;
    if (ioctl(fd_, FIONREAD, &count) != 0) {
        if (IsDeviceGone(errno)) Lost(18);
        throw ECommError(18);
    }
    // Pollers ask only this: a device that went away must not look merely quiet.
    if (count <= 0 && HungUp()) Lost(18);
    return count > 0 ? static_cast<std::uint32_t>(count) : 0;
}

void TCommPort::Purge() {
    RequireOpen();
    if (tcflush(fd_, TCIFLUSH) != 0) {
        if (IsDeviceGone(errno)) Lost(12);
        throw ECommError(12);
    }
}

void TCommPort::Flush() {
    RequireOpen();
    if (tcdrain(fd_) != 0) {
        if (IsDeviceGone(errno)) Lost(13);
        throw ECommError(13);
    }
}

void TCommPort::SetName(const std::string& name) {
    if (open_) throw ECommError(6);
    name_ = name;
}
