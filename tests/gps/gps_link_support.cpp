/*
 * Plays the far end of a receiver's serial line. A host opens the slave's path, while
 * TFakeMagellan runs its own thread on the master: Run cuts the incoming bytes into lines, OnLine
 * judges each line and queues the reply, and SendNext releases the queue one sentence at a time,
 * as acknowledgements or time-outs allow. The mutex covers the records the test reads; the queue
 * and its state belong to that thread, so faults and reply bodies must be set before Start.
 * TFastClock supplies protocol time separately and asks the registered peers whether to hold it.
 */
#include "gps_link_support.h"

#include "geodesy/datums.h"
#include "peer_wait.h"
#include "peers.h"
#include "platform/string_false_alarms.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace gps_link_test {

std::int64_t WallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {

// XOR of the body's bytes, without "$" and "*". "AB" gives 0x41 ^ 0x42 = 0x03, an empty body 0.
std::uint8_t Checksum(const std::string& body) {
    std::uint8_t c = 0;
    for (char ch : body)
        c ^= static_cast<std::uint8_t>(ch);
    return c;
}

// Two upper-case digits with the leading zero kept, so 3 becomes "03". OnLine compares this as
// text, so a checksum sent in lower-case letters counts as bad.
std::string Hex(std::uint8_t v) {
    static const char* digits = "0123456789ABCDEF";
    return std::string{digits[v >> 4], digits[v & 15]};
}

} // namespace

TSemicircle Point(double lat, double lon, float alt) {
    TSemicircle p;
    LatLonToSemicircle(p, lat, lon, DatumWGS84);
    p.alt = alt;
    return p;
}

std::string WriteBeaconGpx(const std::string& fileName) {
    const std::string path = testing_support::TempFolder() + fileName;
    testing_support::WriteBytes(
        path, "<?xml version=\"1.0\"?>\n"
              "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
              "<wpt lat=\"45.5\" lon=\"-3.25\"><ele>12</ele><name>BEACON</name></wpt></gpx>\n");
    return path;
}

std::string Sentence(const std::string& body) {
    return "$" + body + "*" + Hex(Checksum(body)) + "\r\n";
}

std::string NmeaPosition(double lat, double lon) {
    const auto coord = [](double degrees, bool longitude) {
        const double a = std::fabs(degrees);
        // The sign goes into the letter, so degrees and minutes come from the absolute value:
        // longitude -3.25 gives whole 3 and 0.25 * 60 = 15 minutes, written "00315.000000,W".
        const int whole = int(a);
        char text[32];
        std::snprintf(text, sizeof text, longitude ? "%03d%09.6f,%s" : "%02d%09.6f,%s", whole,
                      (a - whole) * 60.0, longitude ? (degrees < 0 ? "W" : "E") : (degrees < 0 ? "S" : "N"));
        return std::string(text);
    };
    return coord(lat, false) + "," + coord(lon, true);
}

TPtyPair::TPtyPair() {
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    slavePath = name;
    termios t{};
    tcgetattr(slave, &t);
    // Without raw mode the terminal would echo what the master writes back to it and translate
    // line ends, altering the sentences.
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    // With a non-blocking master, reads and writes return at once and the waiting is left to poll,
    // which has a time limit.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
}

TPtyPair::~TPtyPair() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
}

// Returns fewer than count bytes when the time runs out, so the caller has to check the length.
std::string TPtyPair::ReadMaster(std::size_t count, int timeoutMs) {
    std::string out;
    const std::int64_t end = WallMs() + timeoutMs;
    while (out.size() < count) {
        const std::int64_t left = end - WallMs();
        if (left <= 0) break;
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buf[256];
        // Asking for no more than is still missing leaves later bytes in the terminal for the next
        // call.
        const ssize_t n = read(master, buf, std::min(sizeof buf, count - out.size()));
        if (n > 0) out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

// A write may take part of the bytes, or none while the terminal is full, so this goes on from
// what was taken and returns once all are written.
void TPtyPair::WriteMaster(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(master, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else {
            pollfd p{master, POLLOUT, 0};
            poll(&p, 1, 50);
        }
    }
}

namespace {

struct TPeers {
    std::mutex mutex;
    int next = 0;
    std::map<int, TOwesAnswer> owes;
};

TPeers& Peers() {
    static TPeers peers;
    return peers;
}

// The callbacks run under the registry's lock. They must not register or unregister peers, but
// once UnregisterPeer returns, the removed callback is neither running nor called again.
bool AnyPeerOwes() {
    TPeers& peers = Peers();
    std::lock_guard lock(peers.mutex);
    for (const auto& [key, owes] : peers.owes)
        if (owes()) return true;
    return false;
}

} // namespace

int RegisterPeer(TOwesAnswer owes) {
    TPeers& peers = Peers();
    std::lock_guard lock(peers.mutex);
    const int key = ++peers.next;
    peers.owes[key] = std::move(owes);
    return key;
}

void UnregisterPeer(int key) {
    TPeers& peers = Peers();
    std::lock_guard lock(peers.mutex);
    peers.owes.erase(key);
}

TFastClock::TFastClock(int factor) : factor_(factor), now_(WallMs() * factor), last_(WallMs()) {
    SetGpsClock(this);
}

TFastClock::~TFastClock() {
    SetGpsClock(nullptr);
}

// Adds only the wall time since the last reading, multiplied: 10 ms at factor 5 moves protocol
// time by 50 ms.
std::int64_t TFastClock::NowMs() {
    std::lock_guard lock(mutex_);
    const std::int64_t wall = WallMs();
    const std::int64_t passed = wall - last_;
    // Moves on during a hold too, so that held time is dropped and not added in one jump
    // afterwards.
    last_ = wall;
    if (AnyPeerOwes()) {
        if (heldSince_ < 0) heldSince_ = wall;
        // A fake that never answers holds time no longer than any wait for a peer.
        if (wall - heldSince_ < testing_support::kPeerWaitMs) return now_;
    } else {
        heldSince_ = -1;
    }
    now_ += passed * factor_;
    return now_;
}

void TFastClock::SleepMs(int ms) {
    // 10 ms at factor 5 sleeps 2000 microseconds; the minimum of 1 keeps a zero request from
    // becoming no sleep at all.
    std::this_thread::sleep_for(std::chrono::microseconds(std::max(1, ms * 1000 / factor_)));
}

TFakeMagellan::TFakeMagellan() = default;

TFakeMagellan::~TFakeMagellan() {
    // The thread uses the members, and destroying a joinable std::thread ends the program, so it
    // is joined first.
    Stop();
}

void TFakeMagellan::Start() {
    thread_ = std::thread([this] { Run(); });
}

void TFakeMagellan::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

std::vector<std::string> TFakeMagellan::Received() {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::string> TFakeMagellan::Acks() {
    std::lock_guard lock(mutex_);
    return acks_;
}

int TFakeMagellan::BadSentences() {
    std::lock_guard lock(mutex_);
    return bad_;
}

int TFakeMagellan::Unacknowledged() {
    std::lock_guard lock(mutex_);
    return unacknowledged_;
}

void TFakeMagellan::Queue(const std::string& bytes, bool needsAck) {
    queue_.push_back({bytes, needsAck, {}});
}

void TFakeMagellan::SendNext() {
    // One sentence is outstanding at a time; a matching acknowledgement or the final time-out
    // calls this again for the next.
    if (awaiting_ || queue_.empty()) return;
    current_ = queue_.front();
    queue_.pop_front();
    pty_.WriteMaster(current_.bytes);
    awaiting_ = current_.needsAck;
    tries_ = 1;
    sentAt_ = WallMs();
}

STRING_FALSE_ALARMS_OFF
void TFakeMagellan::OnLine(const std::string& raw) {
    const std::size_t dollar = raw.find('$');
    const std::size_t star = raw.rfind('*');
    // Both checksum digits must follow the star. Lines without a complete frame are dropped
    // uncounted.
    if (dollar == std::string::npos || star == std::string::npos || star < dollar || star + 3 > raw.size())
        return;
    const std::string body = raw.substr(dollar + 1, star - dollar - 1);
    if (raw.substr(star + 1, 2) != Hex(Checksum(body))) {
        std::lock_guard lock(mutex_);
        ++bad_;
        return;
    }
    if (body.rfind("PMGNCSM,", 0) == 0) {
        {
            std::lock_guard lock(mutex_);
            acks_.push_back(body);
        }
        const std::string& sent = current_.bytes;
        // awaiting_ is tested first because current_ is empty until something is sent. An
        // acknowledgement with another checksum is recorded, but the wait goes on.
        if (awaiting_ && body.substr(8) == Hex(Checksum(sent.substr(1, sent.find('*') - 1)))) {
            awaiting_ = false;
            SendNext();
        }
        return;
    }
    {
        std::lock_guard lock(mutex_);
        received_.push_back(body);
    }
    const bool command =
        body.rfind("PMGNCMD,", 0) == 0 && body != "PMGNCMD,HANDON" && body != "PMGNCMD,HANDOFF";
    if (faults.unable && command) {
        pty_.WriteMaster(Sentence("PMGNCMD,UNABLE")); // refused instead of acknowledged
        return;
    }
    // HANDON needs no acknowledgement (a late one would stand in the next reply's place); HANDOFF is
    // acknowledged.
    if (body == "PMGNCMD,HANDON") return;
    if (faults.noAck) return; // a unit that acknowledges nothing goes no further
    const std::string ack = "PMGNCSM," + (faults.wrongAck ? std::string("00") : Hex(Checksum(body)));
    pty_.WriteMaster(Sentence(ack));
    const auto answer = [&](const std::vector<std::string>& data) {
        if (faults.silence) return;
        if (faults.garbage) {
            Queue(std::string(300, '\x7f') + "no sentence here", false);
            return;
        }
        for (int i = 0; i < faults.foreign; ++i)
            Queue(Sentence("GPZDA,201530.00,04,07,2002,00,00"), true);
        for (std::size_t i = 0; i < data.size(); ++i) {
            TOut out{Sentence(data[i]), true, {}};
            // badSent_ stays set, so one sentence is spoiled in the unit's life, not one per
            // request.
            if (i == 0 && faults.badChecksum && !badSent_) {
                badSent_ = true;
                out.resend = out.bytes;
                out.bytes[out.bytes.find('*') + 1] ^= 1; // one checksum digit off
            }
            queue_.push_back(out);
        }
        // The end mark is queued even when there is no data, so an empty list still completes a
        // transfer.
        Queue(Sentence("PMGNCMD,END"), true);
    };
    if (body == "PMGNCMD,VERSION") {
        // Bypasses answer, so silence, garbage and foreign do not affect the version reply.
        Queue(Sentence(version), true);
    } else if (body.rfind("PMGNCMD,TRACK", 0) == 0) {
        answer(trackBodies);
    } else if (body.rfind("PMGNCMD,WAYPOINT", 0) == 0) {
        answer(waypointBodies);
    }
    SendNext();
}
STRING_FALSE_ALARMS_ON

void TFakeMagellan::Run() {
    std::string line;
    // Reads what waits at the port; false when the host has gone.
    const auto readSome = [&] {
        char buf[512];
        const ssize_t n = read(pty_.master, buf, sizeof buf);
        for (ssize_t i = 0; i < n; ++i) {
            line += buf[i];
            if (buf[i] == '\n') {
                OnLine(line);
                line.clear();
            }
        }
        return n > 0;
    };
    while (!stop_) {
        pollfd p{pty_.master, POLLIN, 0};
        if (poll(&p, 1, 5) > 0 && (p.revents & POLLIN)) readSome();
        if (awaiting_ && WallMs() - sentAt_ > ackWaitMs) {
            // SendNext counts the first sending as 1, so a sentence goes out twice at most and is
            // given up after about 2 * 60 = 120 ms with the default wait.
            if (tries_ < 2) {
                // No acknowledgement: the unit sends the sentence again (a good one after a bad one).
                if (!current_.resend.empty()) current_.bytes = current_.resend;
                pty_.WriteMaster(current_.bytes);
                ++tries_;
                sentAt_ = WallMs();
            } else {
                {
                    std::lock_guard lock(mutex_);
                    ++unacknowledged_;
                }
                awaiting_ = false;
                SendNext();
            }
        }
    }
    // The host's last lines can still be on their way through the pseudo-terminal
    // when a test stops the unit: take them before the test reads what arrived.
    pollfd p{pty_.master, POLLIN, 0};
    // Ends after 100 ms without input. Lines taken here still go through OnLine, so they are
    // recorded and answered.
    while (poll(&p, 1, 100) > 0 && (p.revents & POLLIN) && readSome()) {
    }
}

} // namespace gps_link_test
