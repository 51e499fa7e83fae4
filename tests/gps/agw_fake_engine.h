#pragma once
// A stand-in for the AGW Packet Engine on loopback, on a thread of its own so
// that the client under test may block on it: it accepts one client, records
// every record it receives, answers the port list request and sends what the
// test queues. The client is also proven against direwolf (agw_direwolf_test).
#include "gps/agw_record.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TFakeAgwEngine {
public:
    explicit TFakeAgwEngine(bool answerPorts = true);
    ~TFakeAgwEngine();
    TFakeAgwEngine(const TFakeAgwEngine&) = delete;
    TFakeAgwEngine& operator=(const TFakeAgwEngine&) = delete;

    std::uint16_t Port() const { return port_; }
    void SendRecord(const agw::TRecord& record) { SendRaw(agw::EncodeRecord(record)); }
    void SendRaw(const std::string& bytes);
    // Closes the client's connection (the engine going away).
    void DropClient();
    // The records received so far, once at least count arrived or after timeoutMs.
    std::vector<agw::TRecord> WaitForRecords(std::size_t count, int timeoutMs = 2000);
    // The raw bytes of the records received (for byte-exact checks).
    std::string ReceivedBytes();

private:
    void Run();
    bool answerPorts_;
    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> drop_{false};
    std::mutex mutex_;
    std::condition_variable received_;
    std::vector<agw::TRecord> records_;
    std::string bytes_;
    std::string outgoing_;
    std::thread thread_;
};
