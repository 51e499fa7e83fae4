// The waypoint layouts proven against an independent host: gpsbabel's Garmin
// serial protocol. A small unit on a pseudo-terminal declares one waypoint
// layout in its protocol array; gpsbabel downloads the records we encode and
// writes them as GPX, and uploads GPX waypoints as records that we decode.
// The unit frames packets only as far as these two transfers need (DLE
// stuffing, checksum, an ACK for every packet it takes).
#include "gps/files/gps_data.h"
#include "gps/garmin_records.h"
#include "gps/garmin_waypoints.h"
#include "gps_link_support.h"
#include "peers.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

namespace {

using garmin::TBytes;
using testing_support::RunPeer;

constexpr std::uint8_t DLE = 0x10, ETX = 0x03;

TBytes Frame(std::uint8_t id, const TBytes& data) {
    TBytes body{id, static_cast<std::uint8_t>(data.size())};
    body.insert(body.end(), data.begin(), data.end());
    std::uint8_t sum = 0;
    for (std::uint8_t b : body)
        sum = static_cast<std::uint8_t>(sum + b);
    body.push_back(static_cast<std::uint8_t>(-sum));
    TBytes out{DLE};
    for (std::uint8_t b : body) {
        out.push_back(b);
        if (b == DLE) out.push_back(b);
    }
    out.push_back(DLE);
    out.push_back(ETX);
    return out;
}

class TPeerUnit {
public:
    TPeerUnit(std::uint16_t layout, std::vector<TBytes> records)
        : layout_(layout), records_(std::move(records)) {
        thread_ = std::thread([this] { Run(); });
    }
    ~TPeerUnit() {
        stop_ = true;
        thread_.join();
    }
    const std::string& Path() const { return pty_.slavePath; }
    // The waypoint records the host sent.
    std::vector<TBytes> Received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

private:
    void Send(std::uint8_t id, const TBytes& data) {
        const TBytes frame = Frame(id, data);
        ASSERT_EQ(write(pty_.master, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    }

    void Take(std::uint8_t id, const TBytes& data) {
        if (id == garmin::Pid_Ack || id == garmin::Pid_Nak) return;
        Send(garmin::Pid_Ack, garmin::WordData(id));
        if (id == garmin::Pid_Product_Rqst) {
            Send(garmin::Pid_Product_Data, garmin::WriteProductData({111, 301, "PEER"}));
            Send(garmin::Pid_Protocol_Array,
                 garmin::WriteProtocolArray({{'L', 1}, {'A', 10}, {'A', 100}, {'D', layout_}}));
        } else if (id == garmin::Pid_Command && data.size() >= 2 && data[0] == garmin::Cmnd_Transfer_Wpt) {
            Send(garmin::Pid_Records, garmin::WordData(static_cast<std::uint16_t>(records_.size())));
            for (const TBytes& r : records_)
                Send(garmin::Pid_Wpt_Data, r);
            Send(garmin::Pid_Xfer_Cmplt, garmin::WordData(garmin::Cmnd_Transfer_Wpt));
        } else if (id == garmin::Pid_Wpt_Data) {
            std::lock_guard<std::mutex> lock(mutex_);
            received_.push_back(data);
        }
    }

    // Unstuffs complete frames from the front of the buffer.
    void Parse(TBytes& buffer) {
        for (;;) {
            while (!buffer.empty() && buffer[0] != DLE)
                buffer.erase(buffer.begin());
            TBytes body;
            std::size_t i = 1;
            bool complete = false;
            while (i < buffer.size()) {
                if (buffer[i] != DLE) {
                    body.push_back(buffer[i++]);
                    continue;
                }
                if (i + 1 >= buffer.size()) break;
                if (buffer[i + 1] == ETX) {
                    complete = true;
                    i += 2;
                    break;
                }
                body.push_back(DLE);
                i += buffer[i + 1] == DLE ? 2 : 1;
            }
            if (!complete) return;
            std::uint8_t sum = 0;
            for (std::uint8_t b : body)
                sum = static_cast<std::uint8_t>(sum + b);
            if (body.size() < 3 || body[1] + 3u != body.size() || sum != 0) {
                // A host that closes the port discards the tail of what it was
                // writing: look for the next frame inside this one.
                buffer.erase(buffer.begin());
                continue;
            }
            buffer.erase(buffer.begin(), buffer.begin() + static_cast<long>(i));
            Take(body[0], TBytes(body.begin() + 2, body.end() - 1));
        }
    }

    void Run() {
        TBytes buffer;
        while (!stop_) {
            pollfd p{pty_.master, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            std::uint8_t chunk[512];
            const ssize_t n = read(pty_.master, chunk, sizeof chunk);
            if (n <= 0) continue;
            buffer.insert(buffer.end(), chunk, chunk + n);
            Parse(buffer);
        }
    }

    gps_link_test::TPtyPair pty_;
    std::uint16_t layout_;
    std::vector<TBytes> records_;
    std::mutex mutex_;
    std::vector<TBytes> received_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// What each layout carries besides the position. gpsbabel 1.8.0 neither
// fills nor reads the texts of D105 and D106 (it sends and shows empty names),
// so there only the position and the symbol are compared.
struct Carried {
    std::uint16_t layout;
    bool name, comment, altitude, symbol;
};
constexpr Carried kCarried[] = {
    {100, true, true, false, false},  {101, true, true, false, true},  {102, true, true, false, true},
    {103, true, true, false, false},  {104, true, true, false, true},  {105, false, false, false, true},
    {106, false, false, false, true}, {107, true, true, false, false}, {108, true, true, true, true},
    {109, true, true, true, true},    {110, true, true, true, true},   {150, true, true, true, false},
    {151, true, true, true, false},   {152, true, true, true, false},  {154, true, true, true, true},
    {155, true, true, true, true},
};

// One gpsbabel run per layout (its packet trace, -D 9, shows on a failure): it downloads the record we wrote
// (checked in the GPX it writes), then uploads what it read as a record of its own (checked by our reader
// against the same values).
TEST(GarminWayPointsPeer, GpsbabelReadsAndWritesEveryLayout) {
    REQUIRE_PEER("gpsbabel");
    TGPSWayPoint w;
    w.name = "CAIRN";
    w.comment = "SUMMIT";
    w.position = gps_link_test::Point(45.831, -6.865, 1234.0f);
    w.symbol = 18; // "Waypoint"
    for (const Carried& c : kCarried) {
        SCOPED_TRACE(c.layout);
        TPeerUnit unit(c.layout, {garmin::WriteWayPointAs(c.layout, w)});
        const std::string out = testing_support::TempFolder() + "down.gpx";
        const auto r = RunPeer("gpsbabel",
                               {"-D", "9", "-w", "-i", "garmin", "-f", unit.Path(), "-o", "gpx", "-F", out,
                                "-o", "garmin", "-F", unit.Path()},
                               {}, 30000);
        ASSERT_EQ(r.exitCode, 0) << r.err << r.out;

        TGPSFile data;
        ASSERT_TRUE(data.Load(out, true, nullptr, true).Ok());
        ASSERT_EQ(data.waypoints.size(), 1u);
        const std::string gpx = testing_support::ReadBytes(out);
        const auto received = unit.Received();
        ASSERT_EQ(received.size(), 1u);
        const auto back = garmin::ReadWayPointAs(c.layout, garmin::Pid_Wpt_Data, received[0]);
        ASSERT_TRUE(back.Ok()) << back.Message();

        const TGPSWayPoint& uploaded = back.Value();
        for (const TGPSWayPoint* got : {&std::as_const(data.waypoints[0]), &uploaded}) {
            SCOPED_TRACE(got == &uploaded ? "uploaded by gpsbabel" : "downloaded by gpsbabel");
            if (c.name) {
                EXPECT_EQ(got->name, "CAIRN");
            }
            // Within the rounding of the GPX degrees (9 decimals: about 0.01 semicircle) and the truncation.
            EXPECT_NEAR(got->position.lat, w.position.lat, 2.0);
            EXPECT_NEAR(got->position.lon, w.position.lon, 2.0);
            if (c.comment) {
                EXPECT_EQ(got->comment, "SUMMIT");
            }
            if (c.altitude) {
                EXPECT_NEAR(got->position.alt, 1234.0, 1e-3);
            } else {
                EXPECT_FALSE(IsAltitudeKnown(got->position.alt));
            }
        }
        if (c.symbol) {
            EXPECT_NE(gpx.find("<sym>Waypoint</sym>"), std::string::npos) << gpx;
            EXPECT_EQ(back.Value().symbol, 18);
        }
    }
}

} // namespace
