/*
 * Keeps one TCP link to the packet engine and turns its byte stream into a short queue of frames.
 * AGWStart calls Connect, which opens the socket, registers the call, turns monitoring on and asks
 * for the ports. Incoming bytes gather in input_, ReadAvailable cuts them into records, and
 * OnRecord queues those that are frames until GetFrame takes them. Outgoing frames pass from Send
 * to Write. The flag started, shared by these paths, says whether the link is usable; a loss is
 * marked by LinkLost and told to the user later by SayLinkLost.
 */
#include "gps/agw_client.h"

#include "foundation/trace.h"
#include "foundation/util_text.h"
#include "platform/string_false_alarms.h"
#include "platform/ui_provider.h"

#include <QTcpSocket>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// The server settings beside this pointer live outside the client, so they outlast Release and
// apply to the next client that Get creates.
TAgw* gInstance = nullptr;
std::string gHost = "127.0.0.1";
std::uint16_t gPort = 8000;
int gPortRequestTimeoutMs = TAgw::kPortRequestTimeoutMs;

// A longer path makes Send refuse a 'v' request.
constexpr int kMaxDigipeaters = 7;

// CallField returns exactly the 10 bytes that are copied, so the copy cannot read past the field.
void SetCall(TAgw::stframe& frame, const std::string& call) {
    const std::string field = agw::CallField(call);
    std::memcpy(frame.call, field.data(), sizeof frame.call);
    frame.call[sizeof frame.call - 1] = '\0';
}

// Data beyond 800 bytes is cut, and length tells what was kept. The bytes may contain zeros, so
// readers go by length and not by a terminator.
void SetData(TAgw::stframe& frame, const std::string& data) {
    const std::size_t n = std::min(data.size(), sizeof frame.data);
    std::memcpy(frame.data, data.data(), n);
    frame.length = static_cast<std::int32_t>(n);
}

} // namespace

TAgw* TAgw::Get() {
    if (!gInstance) gInstance = new TAgw();
    return gInstance;
}

// The destructor sets gInstance back to null, so a second Release does nothing and a later Get
// builds a fresh client.
void TAgw::Release() {
    delete gInstance;
}

void TAgw::SetServer(const std::string& host, std::uint16_t port) {
    gHost = host;
    gPort = port;
}

void TAgw::SetPortRequestTimeout(int ms) {
    gPortRequestTimeoutMs = ms;
}

TAgw::TAgw() = default;

TAgw::~TAgw() {
    if (gInstance == this) gInstance = nullptr;
    AGWStop();
    frames_.clear();
}

// A true return needs both the flag and a socket that is really connected; either one missing
// leads to a full new connection.
bool TAgw::AGWStart() {
    if (started && socket_ && socket_->state() == QAbstractSocket::ConnectedState) return true;
    SayLinkLost(); // before the link is tried again
    started = Connect();
    SayLinkLost(); // lost again while it started
    return started;
}

bool TAgw::Connect() {
    // Drops what is left of an earlier link. The input buffer goes too, since half a record from
    // the old stream would put the new one out of step.
    AGWStop();
    input_.clear();
    socket_ = std::make_unique<QTcpSocket>();
    QTcpSocket* socket = socket_.get();
    // The handlers capture this, while the socket can outlive the client through deleteLater;
    // AGWStop therefore cuts these connections before it lets the socket go.
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { ReadAvailable(); });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { LinkLost(); });
    socket->connectToHost(QString::fromStdString(gHost), gPort);
    if (!socket->waitForConnected(kConnectTimeoutMs)) {
        socket_.reset();
        return false;
    }
    // The own call is registered when the caller set one; then monitoring on.
    const std::string call(ownCall, strnlen(ownCall, sizeof ownCall));
    if (!call.empty() && !Write({.kind = 'X', .from = call})) return false;
    if (!Write({.kind = 'm'})) return false;
    // Set before the ports are asked for, because LinkLost ignores a loss while started is false.
    // If the link drops during the wait, LinkLost clears the flag and the return value below
    // reports the failure.
    started = true;
    RequestPorts();
    return started;
}

void TAgw::AGWStop() {
    if (socket_) {
        QTcpSocket* socket = socket_.get();
        // Disconnected first, so that abort does not come back through LinkLost and a deliberate
        // stop is not reported as a loss.
        QObject::disconnect(socket, nullptr, socket, nullptr);
        socket->abort();
        // Deleted later: this may run inside one of the socket's own signals.
        socket_.release()->deleteLater();
    }
    started = false;
    frames_.clear();
}

// The socket's signal comes from the event loop, between the callers' polls: the
// loss is only marked here, and said by the next call of a caller (start, poll,
// send), which runs where its messages go to a status line rather than a box.
void TAgw::LinkLost() {
    // A connection attempt that failed, or a link already stopped, is not a loss to report.
    if (!started) return;
    started = false;
    lostUnsaid_ = true;
    qorUtil::Trace("TAgw: link to the AGW Packet Engine lost\n");
}

void TAgw::SayLinkLost() {
    if (!lostUnsaid_) return;
    // Cleared before the message is shown, so that a call arriving while the message is up does
    // not show it again.
    lostUnsaid_ = false;
    platform::Ui().ShowMessage("AGW32.DLL", "Disconnected From Packet Engine.\n Program Enters Idle Mode !",
                               platform::MessageIcon::Information);
}

// Sends one record synchronously. A false return also clears started, which makes the next
// AGWStart connect anew.
bool TAgw::Write(const agw::TRecord& record) {
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) {
        started = false;
        return false;
    }
    const std::string bytes = agw::EncodeRecord(record);
    const qint64 written = socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size())) {
        started = false;
        return false;
    }
    // The socket's write only fills its buffer; this loop waits until the buffer is empty. The
    // time limit holds for each wait, so a slow link that keeps moving may take longer in total.
    while (socket_->bytesToWrite() > 0)
        if (!socket_->waitForBytesWritten(kWriteTimeoutMs)) {
            started = false;
            return false;
        }
    return true;
}

void TAgw::Poll(int waitMs) {
    // Lets the socket take in data without the event loop. The wait emits readyRead, so
    // ReadAvailable may already have run, and even stopped the client, before the call below; that
    // call copes with an empty or missing socket.
    if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) socket_->waitForReadyRead(waitMs);
    ReadAvailable();
    SayLinkLost();
}

void TAgw::ReadAvailable() {
    if (!socket_) return;
    const QByteArray bytes = socket_->readAll();
    input_.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // TCP keeps no record boundaries, so a read may end in the middle of a record. With 60 bytes
    // holding a record of 36 + 5, used becomes 41 and the remaining 19 bytes, less than a header,
    // wait in input_ for the next read.
    std::size_t used = 0;
    for (;;) {
        const agw::TDecoded decoded = agw::DecodeRecord(std::string_view(input_).substr(used));
        if (decoded.status == agw::TDecodeStatus::NeedMore) break;
        if (decoded.status == agw::TDecodeStatus::Broken) {
            // Nothing after an impossible length can be framed again: drop the link,
            // and tell the user as of any other loss.
            qorUtil::Trace("TAgw: record length beyond bounds, link closed\n");
            input_.clear();
            // Has to come before AGWStop, which clears started: LinkLost would then return early
            // and the loss would go untold.
            LinkLost();
            AGWStop();
            return;
        }
        used += decoded.consumed;
        OnRecord(decoded.record);
        if (!socket_) return; // the record handler stopped the client
    }
    input_.erase(0, used);
}

// Sorts a record by its kind. 'G' updates the port list and queues nothing, connection notices
// become 'c' or 'd', other known kinds keep their letter, and unknown kinds are dropped.
STRING_FALSE_ALARMS_OFF
void TAgw::OnRecord(const agw::TRecord& record) {
    stframe frame;
    frame.port = record.port;
    switch (record.kind) {
    case 'G': {
        // "count;name;name;..." answers the port list request.
        portsAnswered_ = true;
        std::vector<std::string> fields;
        std::string field;
        for (char c : record.data.substr(0, 1999)) {
            if (c == '\0') break;
            if (c == ';') {
                fields.push_back(field);
                field.clear();
            } else {
                field += c;
            }
        }
        // Keeps a last name that has no semicolon after it; a closing semicolon adds no empty
        // field.
        if (!field.empty()) fields.push_back(field);
        if (fields.empty()) return;
        // "2;First;Second" gives portCount 2 and both names. The count comes from the engine, so
        // it is held to 0..100, and the loop below also stops at the names really sent.
        portCount = std::clamp(std::atoi(fields[0].c_str()), 0, kMaxPorts);
        portNames.clear();
        for (int i = 1; i <= portCount && i < static_cast<int>(fields.size()); ++i)
            portNames.push_back(fields[static_cast<std::size_t>(i)].substr(0, kMaxPortName));
        if (portNames.empty()) portNames.push_back("No Server Connection !");
        return;
    }
    case 'C':
    case 'd': {
        // Connect and disconnect notices name the remote station in their fifth word.
        const std::vector<std::string> words = qorUtil::SplitWords(record.data);
        if (words.size() < 5) return;
        // The text decides between the two notices, not the record's kind.
        frame.kind = record.data.find("*** DISCONNECTED") != std::string::npos ? 'd' : 'c';
        SetCall(frame, words[4]);
        SetData(frame, record.data);
        break;
    }
    case 'D':
        frame.kind = 'D';
        SetCall(frame, record.from);
        SetData(frame, record.data);
        break;
    case 'I':
    case 'S':
    case 'T':
    case 'U':
        // Monitored frames leave call empty; the stations stand in the text itself.
        frame.kind = record.kind;
        SetData(frame, record.data);
        break;
    case 'H':
        if (record.from.empty() || record.from[0] == ' ') return;
        frame.kind = 'H';
        SetCall(frame, record.from);
        SetData(frame, record.data);
        break;
    default:
        return;
    }
    PushFrame(frame);
}
STRING_FALSE_ALARMS_ON

void TAgw::PushFrame(const stframe& frame) {
    frames_.push_back(frame);
    while (frames_.size() > kQueueSize)
        frames_.pop_front();
}

bool TAgw::PopFrame(stframe& frame) {
    if (frames_.empty()) return false;
    frame = frames_.front();
    frames_.pop_front();
    return true;
}

bool TAgw::GetFrame(char* call, char* data, int& kind, int& length, int& port) {
    Poll();
    stframe frame;
    if (!PopFrame(frame)) return false;
    std::memcpy(call, frame.call, sizeof frame.call);
    kind = frame.kind;
    // PushFrame is public and takes frames as they are, so the length is bounded here before it
    // sizes the copy.
    length = std::clamp(frame.length, 0, static_cast<std::int32_t>(sizeof frame.data));
    port = frame.port;
    std::memcpy(data, frame.data, static_cast<std::size_t>(length));
    return true;
}

void TAgw::RequestPorts() {
    portCount = 0;
    portNames.assign(1, "No Server Connection !");
    if (!socket_) return;
    // Reset before the request, so that only an answer arriving from now on ends the wait.
    portsAnswered_ = false;
    if (!Write({.kind = 'G'})) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(gPortRequestTimeoutMs);
    // Other records may come in before the answer, so one wait is not enough. Each wait emits
    // readyRead, which leads to OnRecord and sets portsAnswered_; the time left is computed anew
    // each round to keep the total within the deadline.
    while (!portsAnswered_ && socket_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !socket_->waitForReadyRead(static_cast<int>(left.count()))) break;
    }
    // A missing answer only warns; the link is not stopped for it.
    if (!portsAnswered_)
        platform::Ui().ShowMessage(
            "AGWDLL32", "Error " + std::to_string(socket_ ? static_cast<int>(socket_->error()) : -1),
            platform::MessageIcon::Warning);
}

bool TAgw::Send(const char* to, const char* data, int kind, int length, int port) {
    // The port must fit the single header byte it is sent in.
    if (port < 0 || port > 255 || length < 0) return false;
    Poll(); // notices a link the engine closed since the last call
    const char* text = data ? data : "";
    // Length 0 means a zero-terminated text. Data with zero bytes inside needs its length given.
    const std::size_t n = length == 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    agw::TRecord record;
    record.port = static_cast<std::uint8_t>(port);
    record.from = std::string(ownCall, strnlen(ownCall, sizeof ownCall));
    record.to = to ? to : "";
    switch (kind) {
    case 'U':
        record.kind = 'M';
        record.pid = 0xF0;
        record.data.assign(text, n);
        break;
    case 'D':
        record.kind = 'D';
        record.pid = 0xF0;
        record.data.assign(text, n);
        break;
    case 'c':
        record.kind = 'C';
        break;
    case 'd':
        record.kind = 'd';
        break;
    case 'v': {
        // "to" holds the target, then the digipeaters.
        std::string list = record.to;
        std::replace(list.begin(), list.end(), ',', ' ');
        const std::vector<std::string> calls = qorUtil::SplitWords(list);
        if (calls.empty() || calls.size() - 1 > static_cast<std::size_t>(kMaxDigipeaters)) return false;
        record.kind = 'v';
        record.to = calls[0];
        // The data is a count byte, then 10 bytes per digipeater: "DEST,VIA1,VIA2" gives the count
        // 2 and 21 bytes. A target alone is sent with the count 0.
        record.data.assign(1, static_cast<char>(calls.size() - 1));
        for (std::size_t i = 1; i < calls.size(); ++i)
            record.data += agw::CallField(calls[i]);
        break;
    }
    case 'P':
        for (const std::string& name : portNames) {
            stframe frame;
            frame.kind = 'P';
            // The added zero is counted in the frame's length, so a reader of the copied bytes
            // finds the name terminated.
            SetData(frame, name + '\0');
            PushFrame(frame);
        }
        return true;
    default:
        return false;
    }
    const bool sent = Write(record);
    SayLinkLost(); // the engine gone while the record went out
    return sent;
}
