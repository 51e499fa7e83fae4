// The X server a test starts for the programs it runs as a user would: a client
// whose handshake is under way when the server's last other client leaves is
// still served, as a window manager starting while a test looks at the screen
// with xprop must be.
#include "peer_wait.h"
#include "peers.h"
#include "x_server.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A connection to the server's socket, speaking only the X handshake.
class HandshakeClient {
public:
    explicit HandshakeClient(const std::string& display)
        : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        if (fd_ < 0) return;
        // An answer never coming fails the test instead of holding it.
        timeval wait{testing_support::kPeerWaitMs / 1000, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = "/tmp/.X11-unix/X" + display.substr(1);
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~HandshakeClient() { Close(); }
    HandshakeClient(const HandshakeClient&) = delete;
    HandshakeClient& operator=(const HandshakeClient&) = delete;

    bool Connected() const { return connected_; }
    void Close() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    // Little-endian, protocol 11.0, no authorization.
    bool SendHandshake() {
        const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        return send(fd_, setup, sizeof setup, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof setup);
    }
    // The server's answer starts with 1 when it accepts the client; a connection
    // it closed answers nothing.
    bool Served() {
        unsigned char answer = 0;
        return recv(fd_, &answer, 1, 0) == 1 && answer == 1;
    }

private:
    int fd_;
    bool connected_ = false;
};

TEST(TestsOwnXServer, AClientInItsHandshakeWhenTheLastOtherLeavesIsServed) {
    REQUIRE_PEER("Xvfb");
    const testing_support::XServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";

    HandshakeClient last(x.Display());
    ASSERT_TRUE(last.Connected() && last.SendHandshake() && last.Served());
    HandshakeClient starting(x.Display());
    ASSERT_TRUE(starting.Connected());
    {
        // Served once it has connected after `starting`: the server has taken both.
        HandshakeClient later(x.Display());
        ASSERT_TRUE(later.Connected() && later.SendHandshake() && later.Served());
    }
    ASSERT_GT(x.ProcessId(), 0); // kill(0, ...) would stop the test's own process group
    // The server, held, meets the last client's leaving and the handshake at once,
    // as a loaded machine lets it.
    ASSERT_EQ(kill(static_cast<pid_t>(x.ProcessId()), SIGSTOP), 0);
    last.Close();
    const bool sent = starting.SendHandshake();
    kill(static_cast<pid_t>(x.ProcessId()), SIGCONT);
    ASSERT_TRUE(sent);
    EXPECT_TRUE(starting.Served()) << "the server dropped a client still in its handshake";
}

} // namespace
