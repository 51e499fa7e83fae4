// Serial ports on pseudo-terminal pairs: open, read, write, failures by code,
// and the shared table of ports.
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/com_share.h"
#include "gps/comm_port.h"
#include "gps/serial_speed.h"
#include "gps_link_support.h"
#include "peer_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

using gps_link_test::TPtyPair;

int CodeOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const TCommPort::ECommError& e) {
        return e.code;
    }
    return -1;
}

TEST(CommPort, WritesEveryByteAndReadsWhatArrives) {
    TPtyPair pty;
    TCommPort port;
    port.SetName(pty.slavePath);
    port.SetBaudRate(4800);
    int sends = 0;
    std::string received;
    port.OnSend = [&](std::uint8_t b) { sends += b == 0; };
    port.OnReceive = [&](std::uint8_t b) { received += static_cast<char>(b); };
    port.Open();
    port.Open(); // a second open changes nothing
    // Larger than the pseudo-terminal's buffer: the write loops until the reader took it all.
    const std::string big(20000, 'x');
    std::string got;
    std::thread reader([&] { got = pty.ReadMaster(big.size(), testing_support::kPeerWaitMs); });
    port.WriteString(big);
    reader.join();
    EXPECT_EQ(got.size(), big.size());
    EXPECT_EQ(sends, 1);
    pty.WriteMaster("AB");
    testing_support::WaitUntil([&] { return port.BytesWaiting() >= 2; });
    EXPECT_EQ(port.InputCount(), 2u);
    EXPECT_EQ(port.ReadByte(), 'A');
    EXPECT_EQ(port.ReadByte(), 'B');
    EXPECT_EQ(received, "AB");
    port.Close();
    port.Close(); // nothing when closed
    EXPECT_FALSE(port.IsOpen());
}

TEST(CommPort, EmptyWritesAndPurge) {
    TPtyPair pty;
    TCommPort port;
    port.SetName(pty.slavePath);
    port.Open();
    int sends = 0;
    port.OnSend = [&](std::uint8_t) { ++sends; };
    port.Write(nullptr, 5);
    port.Write(reinterpret_cast<const std::uint8_t*>("x"), 0);
    EXPECT_EQ(sends, 0);
    port.WriteString("");
    EXPECT_EQ(sends, 1);
    pty.WriteMaster("junk");
    testing_support::WaitUntil([&] { return port.BytesWaiting() >= 4; });
    port.PurgeInput();
    EXPECT_EQ(port.BytesWaiting(), 0u);
}

TEST(CommPort, ReadTimeOutIsAReadError) {
    TPtyPair pty;
    TCommPort port;
    port.SetName(pty.slavePath);
    port.Open();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CodeOf([&] { port.ReadByte(); }), 10);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    EXPECT_GE(ms, 200);
    EXPECT_LT(ms, 2000);
}

TEST(CommPort, FailuresByCode) {
    TPtyPair pty;
    TCommPort port;
    const std::uint8_t byte = 1;
    EXPECT_EQ(CodeOf([&] { port.Write(&byte, 1); }), 7);
    EXPECT_EQ(CodeOf([&] { port.Write(nullptr, 0); }), 7); // checked before the arguments
    EXPECT_EQ(CodeOf([&] { port.ReadByte(); }), 7);
    EXPECT_EQ(CodeOf([&] { port.BytesWaiting(); }), 7);
    EXPECT_EQ(CodeOf([&] { port.Purge(); }), 7);
    EXPECT_EQ(CodeOf([&] { port.Flush(); }), 7);
    port.SetName("/dev/no-such-serial-device");
    EXPECT_EQ(CodeOf([&] { port.Open(); }), 8);
    EXPECT_FALSE(port.IsOpen());
    port.SetName(pty.slavePath);
    port.SetBaudRate(0); // a hang-up, not a rate
    EXPECT_EQ(CodeOf([&] { port.Open(); }), 15);
    EXPECT_FALSE(port.IsOpen());
    port.SetBaudRate(9600); // the next open tries again from the start
    port.Open();
    EXPECT_EQ(CodeOf([&] { port.SetName("COM2"); }), 6);
    EXPECT_EQ(port.GetName(), pty.slavePath);
    EXPECT_EQ(CodeOf([&] { port.SetBaudRate(0); }), 1);
    EXPECT_EQ(port.GetBaudRate(), 9600u);
    EXPECT_EQ(TCommPort::ECommError(8).GetMessage(),
              "The port is used by another application or does not exist");
}

// Every rate of the port lists, standard or not (130, 14400), and any other is
// set on the device: the pseudo-terminal reports the rate last set, at the
// open and on a change while open.
TEST(CommPort, EveryListedRateIsSetOnTheDevice) {
    TPtyPair pty;
    std::vector<int> rates = TComShare::BaudRates();
    rates.push_back(12345);
    for (const int r : rates) {
        SCOPED_TRACE(r);
        const auto rate = static_cast<std::uint32_t>(r);
        const std::uint32_t other = rate == 9600 ? 4800 : 9600;
        ASSERT_TRUE(SetSerialSpeed(pty.slave, other));
        TCommPort port;
        port.SetName(pty.slavePath);
        port.SetBaudRate(rate);
        port.Open();
        EXPECT_EQ(SerialSpeed(pty.slave), rate);
        port.SetBaudRate(other);
        EXPECT_EQ(SerialSpeed(pty.slave), other);
        port.SetBaudRate(rate);
        EXPECT_EQ(SerialSpeed(pty.slave), rate);
        EXPECT_EQ(port.GetBaudRate(), rate);
    }
}

TEST(CommPort, HangUpOfThePeerEndsAReadWithAnError) {
    auto pty = std::make_unique<TPtyPair>();
    TCommPort port;
    port.SetName(pty->slavePath);
    port.Open();
    pty.reset(); // the peer goes away
    EXPECT_EQ(CodeOf([&] { port.ReadByte(); }), 10);
}

// A receiver unplugged and plugged in again at the same path (a link to a new
// pseudo-terminal): the port lets the stale descriptor go and opens the path
// afresh, through the shared table too; while nothing is there, every failure
// says that the receiver was lost.
TEST(CommPort, ADeviceThatWentAwayIsOpenedAfreshAtItsPath) {
    const std::string link = "/tmp/tervolen-replug-" + std::to_string(::getpid());
    ::unlink(link.c_str());
    auto first = std::make_unique<TPtyPair>();
    ASSERT_EQ(::symlink(first->slavePath.c_str(), link.c_str()), 0);
    TCommPort* port = GetComShare()->GetPort(link, 9600);
    port->Open();
    port->WriteString("one");
    EXPECT_EQ(first->ReadMaster(3, testing_support::kPeerWaitMs), "one");

    first.reset(); // unplugged
    ::unlink(link.c_str());
    const std::string lost = LoadStr(strid::CommErrDeviceLost);
    const std::uint8_t byte = 1;
    // The write finds the device gone; every open after it, nothing at the path.
    for (const auto& use : std::vector<std::function<void()>>{[&] { port->Write(&byte, 1); },
                                                              [&] { port->Open(); }, [&] { port->Open(); }}) {
        try {
            use();
            ADD_FAILURE() << "no failure";
        } catch (const TCommPort::ECommError& e) {
            EXPECT_TRUE(e.lost);
            EXPECT_EQ(e.GetMessage(), lost);
        }
        EXPECT_FALSE(port->IsOpen());
    }

    // Plugged in again: the same rate asked again is no failure, and the next
    // command reaches the new device.
    auto second = std::make_unique<TPtyPair>();
    ASSERT_EQ(::symlink(second->slavePath.c_str(), link.c_str()), 0);
    EXPECT_EQ(GetComShare()->GetPort(link, 9600), port);
    port->Open();
    port->WriteString("two");
    EXPECT_EQ(second->ReadMaster(3, testing_support::kPeerWaitMs), "two");

    // Replugged behind an open port: the stale descriptor goes at the next open,
    // and the rate set meanwhile on it is kept for the fresh one.
    auto third = std::make_unique<TPtyPair>();
    ::unlink(link.c_str());
    ASSERT_EQ(::symlink(third->slavePath.c_str(), link.c_str()), 0);
    second.reset(); // unplugged, and plugged in again before anything used the port
    EXPECT_NO_THROW(GetComShare()->GetPort(link, 9600));
    port->Open();
    port->WriteString("three");
    EXPECT_EQ(third->ReadMaster(5, testing_support::kPeerWaitMs), "three");
    EXPECT_EQ(SerialSpeed(third->slave), 9600u);
    port->Close();
    ::unlink(link.c_str());
}

TEST(ComShare, NamesPortsAndSharesThem) {
    TComShare* share = GetComShare();
    std::vector<std::string> names{"stale"};
    share->GetPortNames(names);
    ASSERT_EQ(names.size(), 19u);
    EXPECT_EQ(names.front(), "COM1");
    EXPECT_EQ(names.back(), "COM19");
    EXPECT_EQ(share->FindPort("com3"), 2);
    EXPECT_EQ(share->FindPort("COM20"), -1);
    EXPECT_EQ(share->GetFirstPort()->GetName(), "COM1");
    // A name outside the table is refused, not indexed.
    EXPECT_EQ(CodeOf([&] { share->GetPort("COM20", 4800); }), 0);
    EXPECT_EQ(CodeOf([&] { share->GetPort("", 4800); }), 0);

    TPtyPair pty;
    SetSerialDevicePath(5, pty.slavePath);
    TCommPort* port = share->GetPort("COM5", 4800);
    EXPECT_EQ(port, share->GetPort("com5", 4800));
    port->Open();
    EXPECT_TRUE(share->GetPort("COM5", 4800)->IsOpen()); // same rate: still open, shared
    TCommPort* again = share->GetPort("COM5", 9600);     // another rate: closed, rate set
    EXPECT_FALSE(again->IsOpen());
    EXPECT_EQ(again->GetBaudRate(), 9600u);
    SetSerialDevicePath(5, "");
    EXPECT_EQ(SerialDevicePath("COM5"), "/dev/ttyS4");
    EXPECT_EQ(SerialDevicePath("COM0"), "");
    EXPECT_EQ(SerialDevicePath("/dev/ttyUSB0"), "/dev/ttyUSB0");

    // An absolute device path is a port of its own, kept by the table.
    TCommPort* byPath = share->GetPort(pty.slavePath, 4800);
    EXPECT_EQ(byPath->GetName(), pty.slavePath);
    EXPECT_EQ(byPath, share->GetPort(pty.slavePath, 4800));
    share->GetPortNames(names);
    EXPECT_EQ(names.size(), 19u);
}

} // namespace
