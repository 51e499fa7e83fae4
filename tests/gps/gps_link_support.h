#pragma once
// What the receiver tests share: a pseudo-terminal pair, a clock that runs fast
// so that protocol time-outs take milliseconds, the sentence text of a body, and
// a fake Magellan unit on the master side of a pseudo-terminal.
#include "geodesy/semicircle.h"
#include "gps/receiver_shared.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gps_link_test {

// A WGS 84 point of degrees.
TSemicircle Point(double lat, double lon, float alt = UnknownAltitude);

// Writes, in the temporary folder, a GPX file of one waypoint BEACON at 45.5 N
// 3.25 W, 12 m (what the peers upload to a fake unit); returns its path.
std::string WriteBeaconGpx(const std::string& fileName);

// "$" + body + "*" + checksum + CR LF.
std::string Sentence(const std::string& body);

// "ddmm.mmmmmm,N,dddmm.mmmmmm,E" of degrees, as receivers write a position.
std::string NmeaPosition(double lat, double lon);

// A pseudo-terminal pair in raw mode; the slave stays open so that the master
// never sees a hang-up while the port under test is closed.
class TPtyPair {
public:
    TPtyPair();
    ~TPtyPair();
    TPtyPair(const TPtyPair&) = delete;
    TPtyPair& operator=(const TPtyPair&) = delete;
    int master = -1;
    int slave = -1;
    std::string slavePath;
    // Up to count bytes from the master within timeoutMs of wall time.
    std::string ReadMaster(std::size_t count, int timeoutMs);
    void WriteMaster(const std::string& bytes);
};

// Milliseconds of the steady clock: the fakes' own time, never sped up.
std::int64_t WallMs();

// A fake unit that says whether it owes the host an answer: what the host sent and
// it has not yet answered, a packet it is about to send, bytes of its own the host
// has not yet read. Registered for its lifetime (RegisterPeer returns the key that
// UnregisterPeer takes).
using TOwesAnswer = std::function<bool()>;
int RegisterPeer(TOwesAnswer owes);
void UnregisterPeer(int key);

// Installed for its lifetime: protocol time runs `factor` times faster than the wall
// clock, and stands still while a registered fake owes the host an answer, so that a
// wait ends on the answer however long a loaded machine takes to run the fake's thread
// (for at most the shared bound of the waits for a peer). A silent fake owes nothing:
// the program's time-outs expire as against a real unit, in milliseconds.
class TFastClock : public TGpsClock {
public:
    explicit TFastClock(int factor = 5);
    ~TFastClock() override;
    std::int64_t NowMs() override;
    void SleepMs(int ms) override;

private:
    int factor_;
    std::mutex mutex_;
    std::int64_t now_;            // protocol time
    std::int64_t last_;           // wall time of the last reading
    std::int64_t heldSince_ = -1; // wall time the current hold began; -1 while none
};

// A Magellan unit: acknowledges every sentence with a good checksum, answers
// VERSION, TRACK and WAYPOINT, records what a host uploads, and waits for the
// host's acknowledgement of each sentence it sends (sending again once when none
// comes). Faults are injected before Start.
class TFakeMagellan {
public:
    struct TFaults {
        bool noAck = false;       // acknowledges nothing, so answers nothing
        bool wrongAck = false;    // acknowledges with checksum 00
        bool silence = false;     // acknowledges TRACK and WAYPOINT but sends no data
        bool garbage = false;     // answers a request with bytes that are no sentence
        bool unable = false;      // answers commands with PMGNCMD,UNABLE instead of an acknowledgement
        int foreign = 0;          // sentences of another kind before the data
        bool badChecksum = false; // the first data sentence goes out with a wrong checksum
    };
    TFaults faults;
    std::string version = "PMGNVER,19,1.23,MERIDIAN GPS";
    std::vector<std::string> trackBodies;    // PMGNTRK bodies answered to TRACK
    std::vector<std::string> waypointBodies; // PMGNWPL bodies answered to WAYPOINT
    int ackWaitMs = 60;                      // wall time waited for the host's acknowledgement

    TFakeMagellan();
    ~TFakeMagellan();
    void Start();
    void Stop();
    const std::string& Path() const { return pty_.slavePath; }

    // Bodies of the sentences the host sent, acknowledgements apart, in order.
    std::vector<std::string> Received();
    // Bodies of the host's acknowledgements.
    std::vector<std::string> Acks();
    // Sentences received with a bad checksum.
    int BadSentences();
    // Data sentences the host never acknowledged.
    int Unacknowledged();

private:
    void Run();
    void OnLine(const std::string& line);
    void Queue(const std::string& bytes, bool needsAck);
    void SendNext();

    TPtyPair pty_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> received_;
    std::vector<std::string> acks_;
    int bad_ = 0;
    int unacknowledged_ = 0;
    struct TOut {
        std::string bytes;
        bool needsAck;
        std::string resend; // the good sentence sent after a bad one
    };
    std::deque<TOut> queue_;
    bool awaiting_ = false;
    int tries_ = 0;
    TOut current_;
    std::int64_t sentAt_ = 0;
    bool badSent_ = false;
};

} // namespace gps_link_test
