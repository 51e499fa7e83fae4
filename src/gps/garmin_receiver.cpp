// The Garmin receiver's capability negotiation and transfers.
#include "gps/garmin_receiver.h"

#include "foundation/c_format.h"
#include "foundation/number_format.h"
#include "gps/garmin_protocols.h"
#include "gps/garmin_records.h"
#include "gps/garmin_waypoints.h"
#include "gps/receiver_shared.h"

#include <cmath>

namespace {

// Callers pass a zero-based index, so the last of 10 items is asked as 9 of 10; the end of a
// transfer is reported apart, as Progress(101).
int PercentOf(std::size_t index, std::size_t count) {
    return qorUtil::Percent(static_cast<int>(index), static_cast<int>(count));
}

// Both coordinates at 0x7FFFFFFF: the receiver had no position for the point.
bool IsInvalidPosition(const TSemicircle& p) {
    constexpr double kNone = 2147483647.0;
    return std::abs(p.lat - kNone) < 1e-5 && std::abs(p.lon - kNone) < 1e-5;
}

} // namespace

TGPSGarmin::TGPSGarmin() : usb_(std::make_unique<TGRMUsb>()) {}

// Takes ownership of the transport. While port is null the messages go through it; once a port is
// set, the serial line is used instead.
TGPSGarmin::TGPSGarmin(std::unique_ptr<TGRMUsb> usb) : usb_(std::move(usb)) {}

// Each step has its own try, so a unit that no longer answers the stop command does not keep Close
// from running, and no exception leaves the destructor. The calls still reach this class's own
// methods, and usb_ is alive until the body ends.
TGPSGarmin::~TGPSGarmin() {
    try {
        if (realTime) StopRTPosition();
    } catch (...) {
        // The unit may be gone: nothing to tell at destruction.
    }
    // The delegate is still here when the stop above threw, or when its own start failed before
    // realTime was set.
    if (nmea_) nmea_->port = nullptr; // the port is not the delegate's to close
    try {
        Close();
    } catch (...) {
    }
    port = nullptr;
}

void TGPSGarmin::Close() {
    TGPS::Close();
    if (usb_) usb_->Close();
}

// Works on its own copy of the message, which lets StartTransfer send one const request twice.
void TGPSGarmin::Send(TGRMMessage message) {
    message.Send(port, usb_.get());
}

// The id set by the caller is the packet it hopes for; after the call the message holds what came,
// which may be another packet. Callers therefore look at the id, or hand it to a Read function
// that does.
void TGPSGarmin::Receive(TGRMMessage& message) {
    message.Receive(port, usb_.get());
}

void TGPSGarmin::SettleAfterStop() {
    GpsTrace("Stopped by the user: aborting the transfer\n");
    const TGRMMessage abort(garmin::Pid_Command, garmin::Cmnd_Abort_Transfer);
    try {
        // No handshake: its ACK may come among the packets the unit still sends.
        if (port)
            abort.Write(port);
        else
            abort.SendUsb(usb_.get());
    } catch (const TGPSMessage::EGPSMessageError&) {
    } catch (const TCommPort::ECommError&) {
    }
    // Reached even when the abort could not be written, since both error types are swallowed
    // above: packets still on their way must not be taken for the answer to the next command.
    if (port) TGRMMessage::Drain(port, kStoppedQuietMs, kStoppedLimitMs);
}

// Every transfer starts here, because the layouts and the supported commands depend on the list
// this fills. The order is fixed: NMEA test, product request, then the protocol array or, failing
// that, the built-in table looked up with the product data. The status callback may be empty.
void TGPSGarmin::InitProtocols(const TStatus& status) {
    if (port) {
        // IsInNMEAMode opens the port itself, so nothing has to reopen it after this Close.
        Close();
        if (IsInNMEAMode()) throw TGPSMessage::EGPSMessageError(gps_error::NmeaMode);
    }
    GpsTrace("InitProtocols Method\n");
    if (usb_) {
        // A packet left over from an earlier exchange would otherwise be read as the reply to the
        // product request.
        const std::size_t pending = usb_->DropPending();
        if (pending > 0) GpsTrace("Clear %d pending packets\n", static_cast<int>(pending));
    }
    GpsTrace("Sending product request\n");
    TGRMMessage product(garmin::Pid_Product_Data);
    try {
        Send(TGRMMessage(garmin::Pid_Product_Rqst));
        GpsTrace("Receiving product data\n");
        Receive(product);
    } catch (const TGPSMessage::EGPSMessageError& e) {
        // A unit that sends its sentences once a second may have been quiet when
        // looked at above: the sentences that came instead of a frame tell.
        if (port && e.code == gps_error::InvalidPacket && IsInNMEAMode())
            throw TGPSMessage::EGPSMessageError(gps_error::NmeaMode);
        throw;
    }
    // The link does not acknowledge product data by itself.
    if (port && port->InputCount() == 0) {
        GpsTrace("No bytes available : sending ack\n");
        Send(TGRMMessageAck(product.id));
    }
    if (status) status("Product data received...");
    std::vector<Protocol_Data_Type>& list = garmin::ProtocolList();
    // Cleared only now that product data has arrived: a unit that does not answer leaves the
    // earlier list in place, which TryInitProtocols counts on. The list is a reference to the
    // process-wide one, so every receiver object sees the change.
    list.clear();
    sendsProtocolArray_ = false;
    try {
        for (int i = 0;; ++i) {
            // This timeout is caught just below, so after 16 other packets the negotiation goes on
            // with the built-in table instead of failing.
            if (i == kMaxProtocolWait) throw TGPSMessage::EGPSMessageError(gps_error::TimeOut);
            GpsTrace("Trying to receive protocol array...\n");
            TGRMMessage array(garmin::Pid_Protocol_Array);
            Receive(array);
            if (array.id == garmin::Pid_Protocol_Array) {
                list = garmin::ReadProtocolArray(array.data);
                sendsProtocolArray_ = true;
                GpsTrace("OK! Protocol array received\n");
                if (status) status("Protocol array received :");
                break;
            }
            GpsTrace("Message is not protocol array, retry!\n");
        }
    } catch (const TGPSMessage::EGPSMessageError&) {
        GpsTrace("Exception! getting from specs...\n");
        garmin::TFieldReader r(product.data);
        // Product id and version are the first two words and must be read in this order. With
        // fewer than 4 bytes both stay 0, and the table is asked for product 0.
        const auto productId = static_cast<std::int16_t>(product.data.size() >= 4 ? r.GetWord() : 0);
        const auto version = static_cast<std::int16_t>(product.data.size() >= 4 ? r.GetWord() : 0);
        garmin::SetDefaultProtocols(productId, version);
        if (status) status("Protocol array from specs");
    }
    if (port) port->Flush();
    if (GPSTrace) {
        GpsTrace("Protocol list:\n");
        for (const Protocol_Data_Type& p : list)
            GpsTrace("%c%03d\n", p.tag, p.number);
    }
    if (status)
        for (const Protocol_Data_Type& p : list)
            status(qorUtil::FormatC("%c%03d", p.tag, p.number));
}

// Each failed receive or unexpected packet uses up one of the four tries; a user cancel ends them
// at once. Only protocol errors are retried, while an error of the port itself goes straight to
// the caller.
std::uint16_t TGPSGarmin::StartTransfer(std::uint16_t command) {
    const TGRMMessage request(garmin::Pid_Command, command);
    Send(request);
    for (int attempt = 1; attempt <= 4; ++attempt) {
        try {
            TGRMMessage records(garmin::Pid_Records);
            Receive(records);
            const std::uint16_t count = garmin::ReadRecordsCount(records.id, records.data).ValueOrThrow();
            GpsTrace("OK, TGRMMessageRecords received OK at try %d\n", attempt);
            return count;
        } catch (const TGPSMessage::EGPSMessageError& e) {
            if (e.code == gps_error::UserCancel || attempt == 4) throw;
            GpsTrace("!!! Error receiving number of packet: %d (%s). Try %d\n", e.code, e.detail.c_str(),
                     attempt);
            // After the first failure it only listens again, as the count may follow a stray
            // packet. After the second the command is sent once more, leaving tries 3 and 4 for
            // its answer.
            if (attempt == 2) {
                GpsTrace("Resending command 'transfert %d'\n", command);
                Send(request);
            }
        }
    }
    return 0; // not reached: the fourth failure is thrown
}

// The negotiation reads product data too but hands none of it on, so it is requested a second time
// here.
bool TGPSGarmin::GetProductData(int& productId, std::string& version, std::string& description) {
    return Guard([&] {
               InitProtocols(nullptr);
               Send(TGRMMessage(garmin::Pid_Product_Rqst));
               TGRMMessage product(garmin::Pid_Product_Data);
               Receive(product);
               const garmin::TProductData data =
                   garmin::ReadProductData(product.id, product.data).ValueOrThrow();
               productId = data.productId;
               version = qorUtil::FormatC("%.2f", data.SoftwareVersion());
               description = data.description;
               // A unit that sent its protocol array during the negotiation sends it again after
               // every product data (always on USB); left unread, it would answer the next command.
               if (!port || sendsProtocolArray_) {
                   // The three results are already set, so an error while taking this packet off
                   // the link does not turn the call into a failure.
                   try {
                       TGRMMessage array(garmin::Pid_Protocol_Array);
                       Receive(array);
                   } catch (const TGPSMessage::EGPSMessageError&) {
                   } catch (const TCommPort::ECommError&) {
                   }
               }
           })
        .Ok();
}

// Reads packets until the unit declares the transfer complete. A header packet opens a new track
// and each point goes to the last track opened, so the order of arrival alone decides which track
// a point belongs to.
platform::TOutcome TGPSGarmin::getLog(std::vector<TGPSTrack>& tracks) {
    GpsTrace("TGPSGarmin::getLog\n");
    Progress(0);
    Item("");
    return Guard([&] {
        InitProtocols(nullptr);
        const std::uint16_t n = StartTransfer(garmin::Cmnd_Transfer_Trk);
        Item(qorUtil::FormatC("%d log point%s :", n, Plural(n)));
        // Emptied only once the unit has announced its count: a failed negotiation leaves the
        // caller's tracks as they were, while a later failure leaves the part received so far.
        tracks.clear();
        std::size_t records = 0;
        std::size_t pointNumber = 0;
        int errors = 0;
        for (;;) {
            TGRMMessage packet(garmin::Pid_Trk_Data);
            try {
                Receive(packet);
            } catch (const TGPSMessage::EGPSMessageError& e) {
                // Asking again with a NAK belongs to the serial line; on USB the first error ends
                // the download.
                if (e.code == gps_error::UserCancel || !port) throw;
                // The counter covers the whole download and is not reset by a good packet: three
                // errors are answered with a NAK, the fourth is thrown.
                if (++errors > kMaxNaks) {
                    GpsTrace("!!! Two much NAK sent !!!\n");
                    throw;
                }
                GpsTrace("### Sending a NAK...\n");
                Send(TGRMMessage(garmin::Pid_Nak));
                continue;
            }
            if (packet.id == garmin::Pid_Xfer_Cmplt) {
                // Fewer records than announced: the unit ended the transfer early.
                if (records < n)
                    throw TGPSMessage::EGPSMessageError(gps_error::InvalidTrackData, packet.GetDescription());
                std::size_t total = 0;
                for (const TGPSTrack& t : tracks)
                    total += t.points.size();
                Progress(101);
                Item(qorUtil::FormatC("Ok, total %d point%s, %d LOG%s", static_cast<int>(total),
                                      Plural(total), static_cast<int>(tracks.size()), Plural(tracks.size())));
                return;
            }
            // Headers and points both count towards the announced number. With 50 announced, 1
            // header and 49 points complete the transfer, but 1 header and 48 points make it fail
            // above.
            ++records;
            if (packet.id == garmin::Pid_Trk_Hdr) {
                TGPSTrack track;
                track.name = garmin::ReadTrackName(packet.data);
                Item("Track header : " + track.name);
                tracks.push_back(std::move(track));
                continue;
            }
            // Outside the inner try: a packet that arrives intact but cannot be read as a point
            // ends the download without a NAK.
            const TSemicircle point = garmin::ReadTrackPoint(packet.id, packet.data).ValueOrThrow();
            if (IsInvalidPosition(point)) {
                GpsTrace("Not a valid position\n");
            } else {
                // A unit may send points with no header before them; they go into an unnamed
                // track.
                if (tracks.empty()) tracks.emplace_back();
                tracks.back().points.push_back(point);
                Item(FormatSemicircle(point));
            }
            // Counts points without a position as well, since they are part of the announced
            // number; progress moves on every tenth point.
            if (pointNumber % 10 == 0) Progress(PercentOf(pointNumber, n));
            ++pointNumber;
        }
    });
}

// Brackets the records between their count and the completion packet, which repeats the command of
// the transfer. If the body throws, neither the completion packet nor Progress(101) follows.
void TGPSGarmin::SendRecordsAndComplete(std::uint16_t count, std::uint16_t command,
                                        const std::function<void()>& body) {
    Send(TGRMMessage(garmin::Pid_Records, count));
    body();
    Send(TGRMMessage(garmin::Pid_Xfer_Cmplt, command));
    Progress(101);
}

platform::TOutcome TGPSGarmin::WriteTrack(const std::vector<TGPSTrack>& tracks) {
    Progress(0);
    Item("");
    return Guard([&] {
        InitProtocols(nullptr);
        const bool headers = garmin::HasProtocol('A', 301) || garmin::HasProtocol('A', 302);
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const TGPSTrack& track = tracks[i];
            const std::size_t n = track.points.size();
            // Each track is a transfer of its own with its own count and completion, so progress
            // starts over for every track.
            SendRecordsAndComplete(static_cast<std::uint16_t>(n), garmin::Cmnd_Transfer_Trk, [&] {
                if (headers) {
                    Item("Track header : " + track.name);
                    Send(
                        TGRMMessage(garmin::Pid_Trk_Hdr,
                                    garmin::WriteTrackHeader(track.name, static_cast<std::uint16_t>(i + 1))));
                }
                Item(qorUtil::FormatC("%d log point%s", static_cast<int>(n), Plural(n)));
                for (std::size_t j = 0; j < n; ++j) {
                    Send(TGRMMessage(garmin::Pid_Trk_Data, garmin::WriteTrackPoint(track.points[j])));
                    Progress(PercentOf(j, n));
                    Item(FormatSemicircle(track.points[j]));
                }
            });
        }
        Item("Ok.");
    });
}

// Unlike tracks, all routes travel in a single transfer. Either A200 or A201 is enough; A201 adds
// a link record after each waypoint.
platform::TOutcome TGPSGarmin::SendRoutes(const std::vector<TGpsRoute>& routes, int firstRouteNumber) {
    Progress(0);
    Item("");
    return Guard([&] {
        InitProtocols(nullptr);
        const bool a201 = garmin::HasProtocol('A', 201);
        if (!garmin::HasProtocol('A', 200) && !a201)
            throw TGPSMessage::EGPSMessageError(gps_error::UnsupportedProtocol);
        std::size_t w = 0;
        for (const TGpsRoute& r : routes)
            w += r.waypoints.size();
        Item(qorUtil::FormatC("%d waypoint%s :", static_cast<int>(w), Plural(w)));
        // One header per route, one record per waypoint, and one link per waypoint with A201. Two
        // routes holding 5 waypoints together make 5 + 2 = 7 records, or 10 + 2 = 12 with links,
        // matching what the loops below send.
        const std::size_t records = (a201 ? 2 * w : w) + routes.size();
        if (routes.size() > 1) Item(qorUtil::FormatC("Nb. routes : %d", static_cast<int>(routes.size())));
        SendRecordsAndComplete(static_cast<std::uint16_t>(records), garmin::Cmnd_Transfer_Rte, [&] {
            auto number = static_cast<std::uint8_t>(firstRouteNumber);
            // Runs on across the routes, unlike the loop over each route's waypoints, so progress
            // covers the whole transfer.
            std::size_t k = 0;
            for (const TGpsRoute& route : routes) {
                const std::size_t count = route.waypoints.size();
                Item(
                    qorUtil::FormatC("Route %d, %d point%s", number, static_cast<int>(count), Plural(count)));
                Send(TGRMMessage(garmin::Pid_Rte_Hdr,
                                 garmin::WriteRouteHeader(number, route.name).ValueOrThrow()));
                for (const TGPSWayPoint& wp : route.waypoints) {
                    Send(TGRMMessage(garmin::Pid_Rte_Wpt_Data,
                                     garmin::WriteWayPoint(wp, garmin::Pid_Rte_Wpt_Data).ValueOrThrow()));
                    if (a201) Send(TGRMMessage(garmin::Pid_Rte_Link_Data, garmin::WriteRouteLink()));
                    Progress(PercentOf(k++, w));
                    Item(FormatGPSWayPoint(wp));
                }
                number = static_cast<std::uint8_t>(number + 1);
            }
        });
        Item("Ok.");
    });
}

// The A100 test has to follow InitProtocols, which fills the list it consults. An empty list
// answers false here, so the body is not run.
platform::TOutcome TGPSGarmin::WaypointTransfer(const std::function<void()>& body) {
    Progress(0);
    Item("");
    return Guard([&] {
        InitProtocols(nullptr);
        if (!garmin::HasProtocol('A', 100))
            throw TGPSMessage::EGPSMessageError(gps_error::UnsupportedProtocol);
        body();
    });
}

platform::TOutcome TGPSGarmin::SendWaypoints(const std::vector<TGPSWayPoint>& waypoints) {
    return WaypointTransfer([&] {
        const auto n = static_cast<std::uint16_t>(waypoints.size());
        Item(qorUtil::FormatC("%d point%s :", n, Plural(n)));
        SendRecordsAndComplete(n, garmin::Cmnd_Transfer_Wpt, [&] {
            for (std::size_t i = 0; i < n; ++i) {
                Send(TGRMMessage(garmin::Pid_Wpt_Data, garmin::WriteWayPoint(waypoints[i]).ValueOrThrow()));
                Progress(PercentOf(i, n));
                Item(FormatGPSWayPoint(waypoints[i]));
            }
        });
        Item("Ok.");
    });
}

// Reads exactly the announced number of packets. There is no NAK as in getLog: the first bad
// packet ends the transfer, and the waypoints read before it stay in the caller's vector.
platform::TOutcome TGPSGarmin::ReadWaypoints(std::vector<TGPSWayPoint>& waypoints) {
    return WaypointTransfer([&] {
        const std::uint16_t n = StartTransfer(garmin::Cmnd_Transfer_Wpt);
        const std::string text = qorUtil::FormatC("%d Waypoint%s", n, Plural(n));
        Item(text);
        GpsTrace("%s\n", text.c_str());
        // Appended as received: a transfer that ends early leaves no blank waypoints.
        waypoints.clear();
        for (std::size_t i = 0; i < n; ++i) {
            TGRMMessage packet(garmin::Pid_Wpt_Data);
            Receive(packet);
            waypoints.push_back(garmin::ReadWayPoint(packet.id, packet.data).ValueOrThrow());
            Progress(PercentOf(i, n));
            Item(FormatGPSWayPoint(waypoints.back()));
            GpsTrace("%s\n", FormatGPSWayPoint(waypoints.back()).c_str());
        }
        // The completion packet has to be taken off the link even though its content is not used;
        // left there, it would meet the next command's Receive.
        TGRMMessage end(garmin::Pid_Xfer_Cmplt);
        Receive(end);
        Progress(101);
        Item("Ok.");
        GpsTrace("All waypoints received\n");
    });
}

// Sent without negotiation, and no reply packet is awaited afterwards.
platform::TOutcome TGPSGarmin::PowerOff() {
    return Guard([&] { Send(TGRMMessage(garmin::Pid_Command, garmin::Cmnd_Turn_Off_Pwr)); });
}

// Errors reach the caller here, unlike in TryInitProtocols.
void TGPSGarmin::ShowProtocols() {
    InitProtocols(OnStatusItem);
}

void TGPSGarmin::TryInitProtocols() {
    try {
        InitProtocols(nullptr);
    } catch (const TGPSMessage::EGPSMessageError&) {
        // The capabilities learnt before answer.
    } catch (const TCommPort::ECommError&) {
    }
}

// Not a cheap getter: each call negotiates with the unit again, which closes the serial port first
// and drops pending USB packets. Do not call it in the middle of a transfer. If the unit does not
// answer, the result rests on the list already held.
int TGPSGarmin::MaxWaypointNameLength() {
    TryInitProtocols();
    return garmin::GetWaypointNameLength();
}

// Negotiates on each call, as MaxWaypointNameLength does.
int TGPSGarmin::GetSymbolSet() {
    TryInitProtocols();
    return garmin::GetWaypointSymbolSet();
}

// Has to run before TGPS::Create(0) is asked for a Garmin receiver. The factory builds a new
// object each time, with its own USB transport.
void InstallGarminReceiver() {
    TGPS::SetGarminFactory([] { return std::make_unique<TGPSGarmin>(); });
}
