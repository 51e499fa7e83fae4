#pragma once
// direwolf on loopback as the AGW Packet Engine, for the end-to-end tests: audio
// from standard input (packets made by gen_packets are fed there), no audio
// output, its AGW port on a free port. Everything is bounded in time.
#include "gps/agw_client.h"
#include "peer_wait.h"
#include "peers.h"
#include "recording_ui.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

class TDirewolfEngine {
public:
    static constexpr const char* kMyCall = "N0TST";

    // Starts direwolf and waits until its AGW port listens; Started() tells.
    TDirewolfEngine() {
        folder_ = testing_support::TempFolder();
        port_ = FreePort();
        testing_support::WriteBytes(folder_ + "direwolf.conf",
                                    "ADEVICE stdin null\nARATE 44100\nCHANNEL 0\nMYCALL " +
                                        std::string(kMyCall) + "\nMODEM 1200\nAGWPORT " +
                                        std::to_string(port_) + "\nKISSPORT 0\n");
        // stdbuf: direwolf's own lines reach the pipe as they are written.
        process_.start(QStringLiteral("stdbuf"),
                       {QStringLiteral("-oL"), QStringLiteral("direwolf"), QStringLiteral("-c"),
                        QString::fromStdString(folder_ + "direwolf.conf"), QStringLiteral("-t"),
                        QStringLiteral("0")});
        started_ = process_.waitForStarted(testing_support::kPeerWaitMs) &&
                   WaitForOutput("Ready to accept AGW client");
    }
    ~TDirewolfEngine() {
        process_.kill();
        process_.waitForFinished(3000);
    }
    TDirewolfEngine(const TDirewolfEngine&) = delete;
    TDirewolfEngine& operator=(const TDirewolfEngine&) = delete;

    bool Started() const { return started_; }
    // Starts the client on direwolf's port: direwolf says it is ready just before
    // it listens, so a refused connection is tried again for a while.
    template <class Client> bool StartClient(Client& client) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::kPeerWaitMs);
        while (!client.AGWStart()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Tried again after a pause: a tight loop of connects to a local port
            // could even meet itself (a TCP self-connect) and take the port.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
    std::uint16_t Port() const { return port_; }
    const std::string& Output() const { return output_; }

    // The packets (TNC2 monitor lines) as audio on direwolf's input; false when gen_packets failed.
    bool Feed(const std::vector<std::string>& packets) {
        std::string lines;
        for (const std::string& packet : packets)
            lines += packet + "\n";
        testing_support::WriteBytes(folder_ + "packets.txt", lines);
        const auto made = testing_support::RunPeer(
            "gen_packets", {"-r", "44100", "-o", folder_ + "packets.wav", folder_ + "packets.txt"}, {},
            20000);
        if (made.exitCode != 0) return false;
        // A second of silence after the packets lets direwolf see the channel clear
        // again, so that it may transmit.
        const std::string audio =
            testing_support::ReadBytes(folder_ + "packets.wav") + std::string(2 * 44100, '\0');
        process_.write(audio.data(), static_cast<qint64>(audio.size()));
        while (process_.bytesToWrite() > 0)
            if (!process_.waitForBytesWritten(testing_support::kPeerWaitMs)) return false;
        return true;
    }

    // Waits until direwolf's output holds the text.
    bool WaitForOutput(const std::string& text, int timeoutMs = testing_support::kPeerWaitMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // What the event loop already buffered first: waitForReadyRead waits only for more.
        output_ += process_.readAll().toStdString();
        while (output_.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            if (process_.waitForReadyRead(static_cast<int>(left.count())))
                output_ += process_.readAll().toStdString();
            else if (process_.state() != QProcess::Running)
                return false;
        }
        return true;
    }

private:
    // A port nobody holds, below the dynamic range: direwolf refuses ports above 49151.
    static std::uint16_t FreePort() {
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto port = static_cast<std::uint16_t>(20000 + random() % 20000);
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(port);
            const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            ::close(fd);
            if (free) return port;
        }
        return 0;
    }

    std::string folder_;
    std::uint16_t port_ = 0;
    QProcess process_;
    std::string output_;
    bool started_ = false;
};

// A test against direwolf: the peers required, direwolf started and the AGW
// client pointed at it; the client released after the test.
class TDirewolfTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_PEER("direwolf");
        REQUIRE_PEER("gen_packets");
        engine = std::make_unique<TDirewolfEngine>();
        ASSERT_TRUE(engine->Started()) << engine->Output();
        TAgw::SetServer("127.0.0.1", engine->Port());
    }
    void TearDown() override { TAgw::Release(); }

    testing_support::ScopedRecordingUi ui;
    std::unique_ptr<TDirewolfEngine> engine;
};
