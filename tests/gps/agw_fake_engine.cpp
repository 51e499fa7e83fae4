/*
 * Plays the engine's end of a TCP connection on loopback for one client at a time, so that a test
 * can check what its client sends and feed it replies. The constructor opens the listener and
 * starts Run on a thread, which alone touches the client socket. The test's calls only leave bytes
 * or a flag for that thread, or copy what it stored. The mutex guards the records, raw bytes and
 * outgoing queue; the two flags are atomic.
 */
#include "agw_fake_engine.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

TFakeAgwEngine::TFakeAgwEngine(bool answerPorts) : answerPorts_(answerPorts) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname reads it back below.
    address.sin_port = 0;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 1) != 0)
        throw std::runtime_error("fake AGW engine: cannot listen");
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

TFakeAgwEngine::~TFakeAgwEngine() {
    stop_ = true;
    // Joined before the close, so that Run never polls a closed listener.
    thread_.join();
    ::close(listenFd_);
}

void TFakeAgwEngine::SendRaw(const std::string& bytes) {
    std::lock_guard lock(mutex_);
    outgoing_ += bytes;
}

void TFakeAgwEngine::DropClient() {
    // Run does the closing on its next turn; with no client connected, the flag waits and closes
    // the next one accepted.
    drop_ = true;
}

std::vector<agw::TRecord> TFakeAgwEngine::WaitForRecords(std::size_t count, int timeoutMs) {
    std::unique_lock lock(mutex_);
    received_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return records_.size() >= count; });
    return records_;
}

std::string TFakeAgwEngine::ReceivedBytes() {
    std::lock_guard lock(mutex_);
    return bytes_;
}

void TFakeAgwEngine::Run() {
    int client = -1;
    std::string input;
    while (!stop_) {
        if (client < 0) {
            pollfd p{listenFd_, POLLIN, 0};
            if (::poll(&p, 1, 5) > 0) client = ::accept(listenFd_, nullptr, nullptr);
            continue;
        }
        if (drop_) {
            ::close(client);
            client = -1;
            drop_ = false;
            continue;
        }
        {
            std::lock_guard lock(mutex_);
            if (!outgoing_.empty()) {
                const ssize_t n = ::send(client, outgoing_.data(), outgoing_.size(), MSG_NOSIGNAL);
                if (n > 0) outgoing_.erase(0, static_cast<std::size_t>(n));
            }
        }
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 5) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) {
            ::close(client);
            client = -1;
            continue;
        }
        // TCP may split or join records, so bytes collect here until whole ones decode.
        input.append(buffer, static_cast<std::size_t>(n));
        for (;;) {
            const agw::TDecoded decoded = agw::DecodeRecord(input);
            if (decoded.status != agw::TDecodeStatus::Record) break;
            {
                std::lock_guard lock(mutex_);
                bytes_.append(input, 0, decoded.consumed);
                records_.push_back(decoded.record);
                // The length 26 counts 25 visible characters and the closing NUL, which a bare
                // literal would lose.
                if (decoded.record.kind == 'G' && answerPorts_)
                    outgoing_ += agw::EncodeRecord(
                        {.kind = 'G', .data = std::string("2;Port1 fake;Port2 other;\0", 26)});
            }
            received_.notify_all();
            input.erase(0, decoded.consumed);
        }
    }
    if (client >= 0) ::close(client);
}
