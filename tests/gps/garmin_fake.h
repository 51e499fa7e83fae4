#pragma once
// A fake Garmin unit on the master side of a pseudo-terminal: Garmin serial
// frames with DLE stuffing and checksums, ACK/NAK, product data and protocol
// array, waypoint, track and route downloads (records count, records, transfer
// complete) and uploads, the abort of a transfer, PVT records after the start
// command, power off, an NMEA mode, and faults on demand. It knows no record
// layout: the test gives the record bytes.
#include "gps_link_support.h"
#include "peer_wait.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace gps_link_test {

struct TGarminPacket {
    std::uint8_t id = 0;
    std::vector<std::uint8_t> data;
};

// The frame of a packet, stuffed; a wrong checksum on demand.
std::string GarminFrame(const TGarminPacket& p, bool badChecksum = false);

class TFakeGarmin {
public:
    struct TFaults {
        int nak = 0;                // refuses the first n packets that need an ACK
        int badChecksum = 0;        // the first n packets it sends carry a wrong checksum
        int foreignBeforeAck = 0;   // packets of another id before each ACK
        bool tooLong = false;       // answers a command with a frame that never ends
        bool silent = false;        // reads everything, answers nothing
        bool earlyComplete = false; // transfer complete right after the records count
        bool noAckWait = false;     // sends its packets without waiting for ACKs
    };
    TFaults faults;
    bool nmeaMode = false; // streams NMEA sentences, reads no frame
    // With nmeaMode: every so many milliseconds of wall time, the sentences of one
    // fix in one burst, and silence between (as receivers behind a USB modem send
    // them); 0 streams sentence after sentence.
    int nmeaBurstMs = 0;
    // Goes on with a transfer after the abort command (as the unit would when the
    // command is lost); otherwise the abort drops what is left of it.
    bool ignoresAbort = false;
    std::uint16_t productId = 0x0130;
    std::int16_t softwareVersion = 330;
    std::string description = "eTrex Vista Software Version 3.30";
    std::vector<std::pair<char, std::uint16_t>> protocols; // empty: no protocol array
    std::vector<TGarminPacket> waypoints;                  // answered to command 7
    std::vector<TGarminPacket> tracks;                     // answered to command 6
    std::vector<TGarminPacket> routes;                     // answered to command 4
    std::vector<TGarminPacket> pvt;                        // sent once each after command 49
    // Wall time waited for the host's ACK, from when the host has read the whole packet,
    // before the packet goes again: by default the shared bound of the waits for a peer,
    // since our host always answers (a NAK has the packet sent again at once); a test of
    // a unit that repeats what the host leaves unanswered sets less.
    int ackWaitMs = testing_support::kPeerWaitMs;

    TFakeGarmin();
    ~TFakeGarmin();
    void Start();
    void Stop();
    const std::string& Path() const { return pty_.slavePath; }

    // Bytes written to the host as they are, out of turn (left over from an earlier exchange).
    void Inject(const std::string& bytes) { pty_.WriteMaster(bytes); }

    // Packets the host sent, ACKs and NAKs apart, in order.
    std::vector<TGarminPacket> Received();
    int AcksReceived(); // ACKs from the host
    int NaksReceived(); // NAKs from the host
    int BadFrames();    // frames from the host with a wrong checksum or size
    bool PoweredOff();
    // The unit owes the host an answer: the host's bytes wait unread or unanswered,
    // a packet is about to go, or the host has not yet read all the unit sent.
    bool OwesAnswer();

private:
    struct TOut {
        TGarminPacket packet;
        bool needsAck;
    };
    void Run();
    void OnByte(std::uint8_t b);
    void OnFrame(const std::vector<std::uint8_t>& frame);
    void OnPacket(const TGarminPacket& p);
    void Queue(std::uint8_t id, std::vector<std::uint8_t> data);
    void Transfer(const std::vector<TGarminPacket>& records, std::uint16_t command);
    void SendNext(std::int64_t now);

    TPtyPair pty_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> working_{false}; // from reading the host's bytes until answered
    int peerKey_ = 0;                  // registered with the fast clock while running
    std::mutex mutex_;
    std::vector<TGarminPacket> received_;
    int acks_ = 0;
    int naks_ = 0;
    int bad_ = 0;
    bool poweredOff_ = false;
    std::deque<TOut> queue_;
    bool awaiting_ = false;
    int tries_ = 0;
    std::int64_t sentAt_ = 0;
    // Frame reading state.
    std::vector<std::uint8_t> frame_;
    bool inFrame_ = false;
    bool lastDle_ = false;
};

} // namespace gps_link_test
