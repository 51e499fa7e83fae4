// The AGW engine client against direwolf serving the AGW interface on loopback:
// frames direwolf hears (packets made by gen_packets) reach our queue as
// monitored unproto frames, and our unproto frames (the position sender's
// reports among them) go out through direwolf.
#include "direwolf_engine.h"
#include "gps/agw_client.h"
#include "gps/agw_unproto_link.h"
#include "gps/files/gps_data.h"
#include "gps/position_sender.h"
#include "peer_wait.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <cstring>

class AgwDirewolf : public TDirewolfTest {};

TEST_F(AgwDirewolf, MonitoredFramesArriveAndUnprotoFramesGoOut) {
    TAgw* agw = TAgw::Get();
    std::strcpy(agw->ownCall, "F4TRV-9");
    agw->ownCallLength = 7;
    ASSERT_TRUE(engine->StartClient(*agw)) << engine->Output();
    EXPECT_GE(agw->portCount, 1); // direwolf answered the port list
    ASSERT_TRUE(engine->Feed(
        {"N0CALL>APRS,WIDE1-1:!4852.34N/00220.12E>Hello", "F4ABC-9>APRS:=4500.00N/00600.00E-Test"}));

    std::vector<std::string> heard;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::kPeerWaitMs);
    while (heard.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        char call[10];
        char data[800];
        int kind = 0, length = 0, port = -1;
        if (agw->GetFrame(call, data, kind, length, port)) {
            if (kind == 'U') heard.emplace_back(data, static_cast<std::size_t>(length));
            continue;
        }
        agw->Poll(50);
    }
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NE(heard[0].find("Fm N0CALL To APRS Via WIDE1-1"), std::string::npos) << heard[0];
    EXPECT_NE(heard[0].find("!4852.34N/00220.12E>Hello"), std::string::npos) << heard[0];
    EXPECT_NE(heard[1].find("Fm F4ABC-9 To APRS"), std::string::npos) << heard[1];

    // The position sender's report goes out through the client as the unproto link.
    InstallAgwUnprotoLink();
    TPositionSenderAgw sender("F4TRV-9");
    sender.dataType = TPositionSender::kAprs;
    TGPSWayPoint own;
    own.position.lat = DegreesToSemicircles(45.0);
    own.position.lon = DegreesToSemicircles(6.0);
    ASSERT_TRUE(sender.Send(own));
    EXPECT_TRUE(engine->WaitForOutput("F4TRV-9>APRS:!4500.00N/00600.00E")) << engine->Output();
    // A frame of our own text too, straight through the client.
    ASSERT_TRUE(agw->Send("APRS", ">Tervolen status", 'U', 0, 0));
    EXPECT_TRUE(engine->WaitForOutput("F4TRV-9>APRS:>Tervolen status")) << engine->Output();
    SetUnprotoLinkGetter(nullptr);
}
