/*
 * Plays a GPS unit on the master end of a pseudo-terminal, on a thread of its own. Host bytes pass
 * from Run through OnByte, OnFrame and OnPacket, which writes ACKs and NAKs at once but queues its
 * answers; SendNext then sends the front packet and, where it needs an ACK, holds it until that
 * comes or the repeats run out. The mutex guards the queue, the counters and the received packets.
 * The thread reads the settings partly without it, so set them before Start.
 */
#include "garmin_fake.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

namespace gps_link_test {

namespace {

constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kEtx = 0x03;
constexpr std::uint8_t kAck = 6;
constexpr std::uint8_t kNak = 21;
constexpr std::uint8_t kCommand = 10;
constexpr std::uint8_t kXferComplete = 12;
constexpr std::uint8_t kRecords = 27;
constexpr std::uint8_t kProtocols = 253;
constexpr std::uint8_t kProductRequest = 254;
constexpr std::uint8_t kProductData = 255;
constexpr std::uint8_t kForeign = 14; // a date-and-time packet: never what a host waits for
// Repeats after the first sending: a packet nobody acknowledges goes out four times before it is
// dropped.
constexpr int kResends = 3;

// A DLE inside the frame is doubled, so a single one can only open the frame or begin its DLE ETX
// end.
void Put(std::string& out, std::uint8_t b) {
    out += static_cast<char>(b);
    if (b == kDle) out += static_cast<char>(b);
}

// Bytes wait unread on the descriptor's side of the pseudo-terminal.
bool Unread(int fd) {
    int count = 0;
    return ioctl(fd, FIONREAD, &count) == 0 && count > 0;
}

std::vector<std::uint8_t> Le16(std::uint16_t v) {
    return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
}

} // namespace

// The checksum brings the sum of id, size, data and itself to 0 modulo 256, counted before DLE
// bytes are doubled. An ACK of packet 10 sums to 6 + 2 + 10 + 0 = 18, so its checksum is 238 and
// the frame is 10 06 02 0A 00 EE 10 03 in hex.
std::string GarminFrame(const TGarminPacket& p, bool badChecksum) {
    std::string out(1, static_cast<char>(kDle));
    std::uint8_t sum = p.id + static_cast<std::uint8_t>(p.data.size());
    Put(out, p.id);
    Put(out, static_cast<std::uint8_t>(p.data.size()));
    for (std::uint8_t b : p.data) {
        Put(out, b);
        sum = static_cast<std::uint8_t>(sum + b);
    }
    Put(out, static_cast<std::uint8_t>(-sum + (badChecksum ? 1 : 0)));
    out += static_cast<char>(kDle);
    out += static_cast<char>(kEtx);
    return out;
}

TFakeGarmin::TFakeGarmin() = default;

TFakeGarmin::~TFakeGarmin() {
    Stop();
}

void TFakeGarmin::Start() {
    peerKey_ = RegisterPeer([this] { return OwesAnswer(); });
    thread_ = std::thread([this] { Run(); });
}

// The thread is joined before the peer is unregistered, and the key goes back to 0, so the
// destructor can call this again after a test has.
void TFakeGarmin::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (peerKey_) UnregisterPeer(std::exchange(peerKey_, 0));
}

bool TFakeGarmin::OwesAnswer() {
    // Such a unit will not answer, so bytes lying unread must not count as an answer due.
    if (nmeaMode || faults.silent || stop_) return false;
    // Asked in the order the answer moves on, each stage begun before the one before
    // it ends: a stage passed between two questions is found in the next one.
    if (Unread(pty_.master) || working_) return true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!queue_.empty() && !awaiting_) return true;
    }
    return Unread(pty_.slave);
}

std::vector<TGarminPacket> TFakeGarmin::Received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

int TFakeGarmin::AcksReceived() {
    std::lock_guard<std::mutex> lock(mutex_);
    return acks_;
}

int TFakeGarmin::NaksReceived() {
    std::lock_guard<std::mutex> lock(mutex_);
    return naks_;
}

int TFakeGarmin::BadFrames() {
    std::lock_guard<std::mutex> lock(mutex_);
    return bad_;
}

bool TFakeGarmin::PoweredOff() {
    std::lock_guard<std::mutex> lock(mutex_);
    return poweredOff_;
}

void TFakeGarmin::Run() {
    const std::string rmc = Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
    const std::string burst = rmc +
                              Sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
                              Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") +
                              Sentence("GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45") +
                              Sentence("GPGSV,2,2,08,15,05,090,38,24,41,220,44,25,11,160,40,29,54,117,48");
    std::int64_t lastBurst = 0;
    while (!stop_) {
        pollfd p{pty_.master, POLLIN, 0};
        // The time-out also brings the loop round to SendNext while the host is quiet, which is
        // how unacknowledged packets get repeated.
        if (poll(&p, 1, nmeaMode ? 1 : 5) > 0) {
            // Set before the read empties the descriptor, so that OwesAnswer finds no gap between
            // bytes taken and their answer queued.
            working_ = true;
            std::uint8_t buf[512];
            const ssize_t n = read(pty_.master, buf, sizeof buf);
            for (ssize_t i = 0; i < n && !nmeaMode; ++i)
                OnByte(buf[i]);
        }
        if (nmeaMode && nmeaBurstMs > 0) {
            if (WallMs() - lastBurst >= nmeaBurstMs) {
                lastBurst = WallMs();
                [[maybe_unused]] const ssize_t written = write(pty_.master, burst.data(), burst.size());
            }
            continue;
        }
        if (nmeaMode) { // a stream of sentences; what nobody reads is dropped
            [[maybe_unused]] const ssize_t written = write(pty_.master, rmc.data(), rmc.size());
            continue;
        }
        // Taken only after OnByte, since OnFrame locks the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(mutex_);
        SendNext(WallMs());
        working_ = false;
    }
    if (nmeaMode) return;
    // The host's last bytes (often its final ACK) can still be on their way through
    // the pseudo-terminal when a test stops the unit: count them before the counts are read.
    pollfd p{pty_.master, POLLIN, 0};
    while (poll(&p, 1, 100) > 0) {
        std::uint8_t buf[512];
        const ssize_t n = read(pty_.master, buf, sizeof buf);
        // poll also wakes for a hang-up, where read yields nothing; the loop would spin without
        // this.
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i)
            OnByte(buf[i]);
    }
}

void TFakeGarmin::OnByte(std::uint8_t b) {
    if (!inFrame_) {
        if (b == kDle) {
            inFrame_ = true;
            lastDle_ = false;
            frame_.clear();
        }
        return;
    }
    if (lastDle_) {
        lastDle_ = false;
        if (b == kDle) {
            frame_.push_back(b);
        } else if (b == kEtx) {
            inFrame_ = false;
            OnFrame(frame_);
        } else { // a lone DLE: a new frame starts here
            // This also recovers a stream joined in mid-frame: its closing DLE is taken for an
            // opening one and ETX for data, until the next frame's DLE and id discard both.
            frame_.assign(1, b);
        }
        return;
    }
    if (b == kDle)
        lastDle_ = true;
    else
        frame_.push_back(b);
}

void TFakeGarmin::OnFrame(const std::vector<std::uint8_t>& f) {
    std::uint8_t sum = 0;
    for (std::uint8_t b : f)
        sum = static_cast<std::uint8_t>(sum + b);
    std::lock_guard<std::mutex> lock(mutex_);
    // The length is tested first because f[1] depends on it. The three extra bytes are id, size
    // and checksum: an ACK has 2 data bytes and so 5 in all.
    if (f.size() < 3 || f.size() != static_cast<std::size_t>(f[1]) + 3 || sum != 0) {
        ++bad_;
        if (!faults.silent) pty_.WriteMaster(GarminFrame({kNak, Le16(f.empty() ? 0 : f[0])}));
        return;
    }
    OnPacket({f[0], std::vector<std::uint8_t>(f.begin() + 2, f.end() - 1)});
}

// Runs with the mutex held by OnFrame, as do Transfer and Queue, so none of them may lock it.
void TFakeGarmin::OnPacket(const TGarminPacket& p) {
    if (p.id == kAck || p.id == kNak) {
        p.id == kAck ? ++acks_ : ++naks_;
        // A late or repeated ACK is only counted; going on could pop a packet not yet sent, or pop
        // an empty queue.
        if (!awaiting_) return;
        if (p.id == kAck) {
            awaiting_ = false;
            tries_ = 0;
            queue_.pop_front();
        } else {
            sentAt_ = 0; // sends again at once
        }
        return;
    }
    // Recorded before the faults apply, so a refused packet appears again when the host repeats
    // it.
    received_.push_back(p);
    if (faults.silent) return;
    if (faults.nak > 0) {
        --faults.nak;
        pty_.WriteMaster(GarminFrame({kNak, Le16(p.id)}));
        return;
    }
    for (int i = 0; i < faults.foreignBeforeAck; ++i)
        pty_.WriteMaster(GarminFrame({kForeign, {1, 2, 3}}));
    if (p.id != kProductData) pty_.WriteMaster(GarminFrame({kAck, Le16(p.id)}));
    if (p.id == kProductRequest) {
        std::vector<std::uint8_t> d = Le16(productId);
        const std::vector<std::uint8_t> v = Le16(static_cast<std::uint16_t>(softwareVersion));
        d.insert(d.end(), v.begin(), v.end());
        d.insert(d.end(), description.begin(), description.end());
        d.push_back(0);
        Queue(kProductData, d);
        if (!protocols.empty()) {
            std::vector<std::uint8_t> a;
            for (const auto& [tag, number] : protocols) {
                a.push_back(static_cast<std::uint8_t>(tag));
                a.push_back(static_cast<std::uint8_t>(number & 0xFF));
                a.push_back(static_cast<std::uint8_t>(number >> 8));
            }
            Queue(kProtocols, a);
        }
        return;
    }
    if (p.id != kCommand || p.data.empty()) return;
    if (faults.tooLong) {
        // The ACK has already gone; what follows has no DLE ETX and runs past the 255 data bytes a
        // size byte can state.
        pty_.WriteMaster(std::string(1, static_cast<char>(kDle)) + std::string(300, 'x'));
        return;
    }
    switch (p.data[0]) {
    case 0: // abort the transfer
        if (ignoresAbort) break;
        queue_.clear();
        // Left set, it would make SendNext take the next queued packet for one already sent.
        awaiting_ = false;
        tries_ = 0;
        break;
    case 4:
        Transfer(routes, 4);
        break;
    case 6:
        Transfer(tracks, 6);
        break;
    case 7:
        Transfer(waypoints, 7);
        break;
    case 8:
        poweredOff_ = true;
        break;
    case 49:
        for (const TGarminPacket& r : pvt)
            Queue(r.id, r.data);
        break;
    default:
        break;
    }
}

// Two waypoints for command 7 give packet 27 with 2, both records, then packet 12 with 7;
// earlyComplete keeps the count but leaves the records out.
void TFakeGarmin::Transfer(const std::vector<TGarminPacket>& records, std::uint16_t command) {
    Queue(kRecords, Le16(static_cast<std::uint16_t>(records.size())));
    if (!faults.earlyComplete)
        for (const TGarminPacket& r : records)
            Queue(r.id, r.data);
    Queue(kXferComplete, Le16(command));
}

void TFakeGarmin::Queue(std::uint8_t id, std::vector<std::uint8_t> data) {
    queue_.push_back({{id, std::move(data)}, id != kProductData && !faults.noAckWait});
}

void TFakeGarmin::SendNext(std::int64_t now) {
    if (queue_.empty()) return;
    if (awaiting_ && Unread(pty_.slave)) sentAt_ = now; // the wait for the ACK starts once the host has it
    if (awaiting_ && now - sentAt_ < ackWaitMs) return;
    if (awaiting_ && ++tries_ > kResends) { // the host is gone: drop the packet
        awaiting_ = false;
        tries_ = 0;
        queue_.pop_front();
        return;
    }
    const TOut& out = queue_.front();
    const bool bad = faults.badChecksum > 0;
    // Counted per sending, so with 1 the first copy is bad and its repeat is good.
    if (bad) --faults.badChecksum;
    pty_.WriteMaster(GarminFrame(out.packet, bad));
    sentAt_ = now;
    if (out.needsAck) {
        awaiting_ = true;
    } else {
        queue_.pop_front();
    }
}

} // namespace gps_link_test
