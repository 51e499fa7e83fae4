#pragma once
// The client of the AGW Packet Engine, reached over the engine's TCP interface
// (direwolf serves it; host and port default to 127.0.0.1:8000). One client per
// process: it registers the own call, switches monitoring on, asks the port list,
// keeps the last six frames received and sends frames, unproto ones above all.
// Everything runs on the user-interface thread; the queue is filled when the
// socket reports data (event loop) and before each GetFrame (polling callers).
#include "gps/agw_record.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class QTcpSocket;

class TAgw {
public:
    // One received frame; fixed size, copied by value, all zero when new.
    struct stframe {
        char call[10] = {};
        std::int32_t port = 0;
        std::int32_t length = 0; // meaningful bytes of data
        char kind = 0;
        char data[800] = {};
    };
    static constexpr std::size_t kQueueSize = 6;
    static constexpr int kConnectTimeoutMs = 3000;
    // The port list answer is awaited this long by default (the engine answers at once).
    static constexpr int kPortRequestTimeoutMs = 3000;
    static constexpr int kWriteTimeoutMs = 1000;
    static constexpr int kMaxPorts = 100;
    static constexpr std::size_t kMaxPortName = 79;

    // The process-wide client, created empty on the first call.
    static TAgw* Get();
    // Deletes the process-wide client (the main window at exit); nothing when none.
    static void Release();
    // Where AGWStart connects; takes effect at the next start.
    static void SetServer(const std::string& host, std::uint16_t port);
    // How long RequestPorts waits for the answer (tests shorten it).
    static void SetPortRequestTimeout(int ms);

    TAgw(const TAgw&) = delete;
    TAgw& operator=(const TAgw&) = delete;
    virtual ~TAgw();

    // Connects and registers once; later calls return true while the link is up.
    // A failed start, or a link lost since, is tried again by the next call.
    // A lost link is said once, by the next of these calls, Poll or Send (the
    // socket's own signal, from the event loop, only marks it).
    bool AGWStart();
    void AGWStop();
    bool IsStarted() const { return started; }
    // kind 'U' unproto, 'D' connected data, 'c' connect, 'd' disconnect, 'v' connect
    // through digipeaters ("to" = target and digipeaters separated by commas or
    // blanks), 'P' the port list queued locally. False for any other kind, a bad
    // port, or when the link is down (which clears the started state).
    bool Send(const char* to, const char* data, int kind, int length, int port);
    // The oldest frame: call (10 bytes with its zero), length bytes of data (no
    // terminator added; data must hold 800 bytes), kind and port. False when none.
    bool GetFrame(char* call, char* data, int& kind, int& length, int& port);
    void PushFrame(const stframe& frame);
    bool PopFrame(stframe& frame);
    // Asks the engine for its port list and waits for it, bounded in time.
    void RequestPorts();
    // One record received from the engine: queued as a frame when it is one.
    void OnRecord(const agw::TRecord& record);
    // Reads what the socket holds into the queue, waiting up to waitMs for something to come.
    void Poll(int waitMs = 0);

    char ownCall[10] = {};
    std::int32_t ownCallLength = 0;
    std::int32_t portCount = 0;
    std::vector<std::string> portNames{"No Server Connection !"};
    bool started = false;

private:
    TAgw();
    bool Connect();
    bool Write(const agw::TRecord& record);
    void ReadAvailable();
    void LinkLost();
    void SayLinkLost();

    std::deque<stframe> frames_;
    std::unique_ptr<QTcpSocket> socket_;
    std::string input_;
    bool portsAnswered_ = false;
    bool lostUnsaid_ = false; // the link was lost, and the user not told yet
};
