/*
 * Builds, sends, reads and checks the "$name,fields*checksum" sentences exchanged with a Magellan
 * receiver. Send writes a sentence and, where one is needed, waits for an acknowledgement
 * repeating its checksum; Receive reads until a sentence passes, parses it and acknowledges it in
 * turn. The first Send that needs an acknowledgement runs the HANDON handshake, and a time-out can
 * make a later one repeat it. The handshake flag, the acknowledge mode and the open replay file
 * are static, so all messages share them whatever their port. Text is UTF-8 in memory and
 * Windows-1252 on the wire, and checksums are taken over the wire bytes.
 */
#include "gps/mgn_message.h"

#include "foundation/c_format.h"
#include "foundation/number_scan.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/trace.h"
#include "foundation/txt_file.h"
#include "gps/comm_port.h"
#include "gps/receiver_shared.h"
#include "platform/text_codec.h"

#include <QString>

#include <memory>

namespace {

constexpr int kDefaultTimeoutMs = 8 * 1000; // -1 asks for 8 seconds
constexpr const char* kReplayMarker = "<-----";

// Stays open between calls, so each replayed read goes on at the line after the last one.
// CloseReplay drops it, and the next read starts at the top again.
std::unique_ptr<TtxtFile>& ReplayFile() {
    static std::unique_ptr<TtxtFile> file;
    return file;
}

// The checksum written after the first "*" agrees with the text before it
// (from the first "$", so bytes of noise before the sentence do not count).
bool ChecksumAgrees(const std::string& text) {
    const std::size_t dollar = text.find('$');
    const std::size_t star = text.find('*', dollar == std::string::npos ? 0 : dollar);
    if (dollar == std::string::npos || star == std::string::npos || star + 3 > text.size()) return false;
    const std::string written = text.substr(star + 1, 2);
    const std::string computed =
        TMGNMessage::FormatChecksum(TMGNMessage::ComputeChecksum(text.substr(dollar)));
    // The digits are compared as text, so a unit writing "2a" still matches the computed "2A".
    return QString::fromLatin1(written.c_str()).toUpper().toStdString() == computed;
}

// The two characters after the first "*" read as "%02X"; 0 when they are not hex.
std::uint8_t WrittenChecksum(const std::string& text) {
    const std::size_t star = text.find('*');
    std::uint32_t value = 0;
    if (star == std::string::npos || !ScanHex32(text.substr(star + 1, 2), value)) return 0;
    return static_cast<std::uint8_t>(value & 0xFF);
}

bool SentenceComplete(const std::string& text) {
    const std::size_t star = text.find('*');
    // Five characters from the star on: the star itself, two checksum digits and the closing CR
    // LF. With the star at index 20 the sentence is complete at 25 bytes. Waiting for the line end
    // keeps those two bytes out of the next sentence.
    return star != std::string::npos && text.size() >= star + 5;
}

} // namespace

TMGNMessage::TMGNMessage(std::string word, std::string firstField) : name(std::move(word)) {
    fields.push_back(std::move(firstField));
}

// False until the handshake has run; ReceiveLive sets it back to false when a message that needs
// an acknowledgement times out.
bool& TMGNMessage::Initialized() {
    static bool initialized = false;
    return initialized;
}

bool& TMGNMessage::AcknowledgeMode() {
    static bool mode = true;
    return mode;
}

void TMGNMessage::CloseReplay() {
    ReplayFile().reset();
}

// An exclusive-or of the bytes up to the first star, leaving out "$". For "$AB*" that is 0x41 ^
// 0x42 = 0x03, written as "03".
std::uint8_t TMGNMessage::ComputeChecksum(const std::string& text) {
    std::uint8_t sum = 0;
    for (char c : text) {
        if (c == '*') break;
        if (c != '$') sum ^= static_cast<std::uint8_t>(c);
    }
    return sum;
}

std::string TMGNMessage::FormatChecksum(std::uint8_t checksum) {
    return qorUtil::FormatC("%02X", checksum);
}

// Leaves the whole sentence in out and returns its checksum, which Send later compares with the
// acknowledgement. A prefix goes in front of the "$" followed by ">", and both count in the
// checksum.
std::uint8_t TMGNMessage::BuildSentence(std::string& out, const std::string* prefix) const {
    out = "$" + name;
    if (prefix) out = *prefix + ">" + out;
    for (const std::string& f : fields)
        out += "," + f;
    out += "*";
    // The checksum of the bytes that go on the wire and into the unit's files.
    const std::uint8_t checksum = ComputeChecksum(platform::Utf8ToCp1252(out));
    out += FormatChecksum(checksum) + "\r\n";
    return checksum;
}

// Only writes: no purge, no handshake and no wait for an answer, which is why Drain can use it in
// the middle of incoming data.
std::uint8_t TMGNMessage::Write(TCommPort& port, const std::string* prefix) const {
    CheckCancel();
    port.Open();
    std::string out;
    const std::uint8_t checksum = BuildSentence(out, prefix);
    const std::string bytes = platform::Utf8ToCp1252(out);
    port.WriteString(bytes);
    if (GPSTrace) {
        GpsTrace("-----> %s : ", port.GetName().c_str());
        qorUtil::TraceString(bytes);
    }
    return checksum;
}

void TMGNMessage::Send(TCommPort& port, const std::string* prefix) const {
    const std::string status =
        qorUtil::FormatC(LoadStr(strid::GpsSendingMessage).c_str(), GetDescription().c_str());
    if (!IsAck()) GPSStatusText(status);
    GpsTrace("%s\n", status.c_str());
    port.Open();
    // Bytes left from an earlier exchange would otherwise be read as the answer to this message.
    port.Purge();
    if (!Initialized() && NeedsAck()) InitCommunication(port);
    const std::uint8_t sent = Write(port, prefix);
    if (NeedsAck() && AcknowledgeMode()) {
        TMGNMessageAck reply;
        reply.name.clear();
        try {
            reply.Receive(port, -1);
        } catch (const EGPSMessageError& e) {
            // A cancel by the user keeps its own code; other message errors while waiting, such as
            // a time-out, are reported as a missing acknowledgement of this message.
            if (e.code == gps_error::UserCancel) throw;
            GpsTrace("****** Failed to receive ACK\n");
            throw EGPSMessageError(gps_error::AckMissing, GetDescription());
        }
        // The first field of the acknowledgement is the checksum in hex: a sentence sent with
        // "*3F" expects "PMGNCSM,3F". An UNABLE command in its place means the unit refused the
        // request.
        if (reply.name == "PMGNCSM") {
            const std::uint8_t acked = reply.GetAckChecksum();
            if (acked != sent) {
                GpsTrace("******  Ackowledgement is %d instead of %d!\n", acked, sent);
                throw EGPSMessageError(gps_error::BadAck, GetDescription());
            }
        } else if (reply.IsUnable()) {
            throw EGPSMessageError(gps_error::Unable, GetDescription());
        }
    }
    GpsTrace("%s\n",
             qorUtil::FormatC(LoadStr(strid::GpsMessageSent).c_str(), GetDescription().c_str()).c_str());
}

void TMGNMessage::Receive(TCommPort& port, int timeout) {
    GpsTrace("%s\n",
             qorUtil::FormatC(LoadStr(strid::GpsReceivingMessage).c_str(), GetDescription().c_str()).c_str());
    port.Open();
    if (timeout == -1)
        timeout = kDefaultTimeoutMs;
    else
        GpsTrace("TMGNMessage::ReceiveBuffer : Special time-out : %d\n", timeout);
    // Fixed once, before the loop, so sentences dropped for a bad checksum do not prolong the
    // wait.
    const std::int64_t deadline = GpsClock().NowMs() + timeout;
    std::string text;
    std::uint8_t checksum = 0;
    for (;;) {
        text.clear();
        // When the replay file cannot be opened, the same pass goes on to the port. A complete
        // replayed sentence with a wrong checksum is skipped and the next line is tried, while an
        // incomplete one ends the loop, or the end of the file would loop forever.
        if (!GetOptions().MagellanSimuFile.empty() && ReceiveReplay(port, text, checksum)) {
            if (!SentenceComplete(text) || ChecksumAgrees(text))
                break; // the end of the replay gives what it has
        } else {
            checksum = ReceiveLive(port, text, deadline, timeout);
            if (ChecksumAgrees(text)) break;
        }
        GpsTrace("\nCheck-sum error: sentence ignored\n");
    }
    SetSentence(platform::Cp1252ToUtf8(text));
    // Comes after the loop, so a sentence dropped for its checksum is never acknowledged. The
    // checksum sent back is the one written in the sentence, not one computed here.
    if (NeedsAck() && AcknowledgeMode()) TMGNMessageAck("PMGNCSM", FormatChecksum(checksum)).Send(port);
    const std::string status = qorUtil::FormatC(LoadStr(strid::GpsMessageReceived).c_str(),
                                                GetDescription().c_str(), port.GetName().c_str());
    if (!IsAck()) GPSStatusText(status);
    GpsTrace("%s\n", status.c_str());
}

// Gives one raw sentence and the checksum written in it, without comparing that checksum, parsing
// the fields or acknowledging. A caller that needs those steps uses Receive.
std::uint8_t TMGNMessage::ReceiveBuffer(TCommPort& port, std::string& text, int timeout) {
    text.clear();
    std::uint8_t checksum = 0;
    if (!GetOptions().MagellanSimuFile.empty() && ReceiveReplay(port, text, checksum)) return checksum;
    if (timeout == -1) timeout = kDefaultTimeoutMs;
    return ReceiveLive(port, text, GpsClock().NowMs() + timeout, timeout);
}

std::uint8_t TMGNMessage::ReceiveLive(TCommPort& port, std::string& text, std::int64_t deadline,
                                      int timeout) {
    TGpsClock& clock = GpsClock();
    // With the default 8000 ms the trace notes the half-way point after 4000 ms, once per call.
    const std::int64_t half = deadline - timeout / 2;
    bool halfTraced = false;
    bool header = false;
    for (;;) {
        CheckCancel();
        const std::int64_t now = clock.NowMs();
        if (GPSTrace && !halfTraced && now >= half) {
            halfTraced = true;
            GpsTrace("Half time-out reached... (time-out value is %d)\n", timeout);
        }
        if (now >= deadline) {
            // The unit may have left the dialogue, so the next Send that needs an acknowledgement
            // starts with the handshake again.
            if (NeedsAck()) Initialized() = false;
            throw EGPSMessageError(gps_error::TimeOut, GetDescription());
        }
        std::uint32_t waiting = port.BytesWaiting();
        if (waiting == 0) {
            clock.SleepMs(10);
            continue;
        }
        // Returns as soon as a sentence is complete, leaving the bytes after it in the port for
        // the next call.
        while (waiting-- > 0) {
            const std::uint8_t byte = port.ReadByte();
            if (!header) {
                header = true;
                // Written once per call, before the first byte. ReceiveReplay looks for this same
                // marker and " : ", so a change of the format here has to be made there too.
                GpsTrace("%s %s : ", "<-----", port.GetName().c_str());
            }
            if (GPSTrace) qorUtil::TraceChar(byte);
            text += static_cast<char>(byte);
            if (SentenceComplete(text)) {
                GpsTrace("\nCheck-sum detected : %s\n", text.substr(text.find('*') + 1, 2).c_str());
                return WrittenChecksum(text);
            }
            // Without this limit, a stream that never holds a star would grow the text until the
            // deadline.
            if (text.size() > kMaxSentence)
                throw EGPSMessageError(gps_error::MessageTooLong, GetDescription());
        }
    }
}

// One sentence of the trace file named by option MagellanSimuFile: the bytes after
// "<-----", the port name and " : " on a line. False when the file cannot be opened
// (its message is shown and the port is used).
bool TMGNMessage::ReceiveReplay(TCommPort& port, std::string& text, std::uint8_t& checksum) {
    (void)port;
    std::unique_ptr<TtxtFile>& file = ReplayFile();
    if (!file) {
        auto opened = std::make_unique<TtxtFile>();
        if (!opened->OpenRead(GetOptions().MagellanSimuFile)) return false;
        file = std::move(opened);
    }
    checksum = 0;
    for (;;) {
        CheckCancel();
        // The text is still as the caller passed it, because a line with the marker returns from
        // the loop below. Receive gets an empty text here and stops.
        if (!file->ReadDataLine()) return true; // the end: what was read so far
        const std::string& line = file->Line;
        if (line.rfind(kReplayMarker, 0) != 0) continue;
        const std::size_t colon = line.find(" : ", std::char_traits<char>::length(kReplayMarker));
        if (colon == std::string::npos) continue;
        // The trace file is read as UTF-8; the checksum was made over Windows-1252 bytes and would
        // not agree for accented letters without this conversion.
        const std::string bytes = platform::Utf8ToCp1252(line.substr(colon + 3));
        GpsTrace("%s %s : ", kReplayMarker, port.GetName().c_str());
        for (char c : bytes) {
            if (GPSTrace) qorUtil::TraceChar(static_cast<unsigned char>(c));
            text += c;
            if (SentenceComplete(text)) {
                checksum = WrittenChecksum(text);
                GpsTrace("\nCheck-sum detected : %s, computed : %02X\n",
                         text.substr(text.find('*') + 1, 2).c_str(), ComputeChecksum(text));
                return true;
            }
        }
        // A marked line without a complete sentence hands over what it holds, with checksum 0; it
        // is not joined with the next line.
        return true;
    }
}

// Brings line and unit to a known state: old input is purged, the replay rewound, the acknowledge
// mode switched on and HANDON sent. Only then is an acknowledgement looked for, with a short wait
// of 500 ms.
void TMGNMessage::InitCommunication(TCommPort& port) {
    GPSStatusItem("GPS com. init...");
    GpsTrace("---------- Communication initialization\n");
    GpsTrace("Magellan module version : %s\n", "5.0");
    port.Open();
    port.Purge();
    CloseReplay();
    GpsTrace("Clearing Magellan input buffer: sending '$$'\n");
    port.WriteString("$$\r\n");
    if (port.BytesWaiting() > 0) port.Purge();
    AcknowledgeMode() = true;
    TMGNMessageCommand("HANDON").Send(port);
    TMGNMessageAck ack;
    ack.name.clear();
    try {
        ack.Receive(port, 500);
        if (ack.name != "PMGNCSM") GpsTrace("Warning : received message is not an ack\n");
    } catch (const EGPSMessageError& e) {
        // Units need not acknowledge HANDON: its silence is no failure.
        if (e.code == gps_error::UserCancel) throw;
        GpsTrace("Normal error while trying to receive ack after 'handon'\n");
    }
    // Set last, so a handshake broken off by a cancel or a port error does not count as done.
    Initialized() = true;
    GpsTrace("---------- Initialization done\n");
}

// Answers what the unit is still sending, so that it can finish after a transfer was stopped. It
// ends after quietMs without a byte or after limitMs in all: with 300 and 5000, a unit sending
// every 100 ms is answered for five seconds. Message and port errors, a cancel included, end it
// early without reaching the caller, who gets the count so far.
int TMGNMessage::Drain(TCommPort& port, int quietMs, int limitMs) {
    TGpsClock& clock = GpsClock();
    const std::int64_t start = clock.NowMs();
    std::int64_t heard = start;
    std::string text;
    int acknowledged = 0;
    GpsTrace("Draining the line...\n");
    try {
        port.Open();
        for (std::int64_t now = start; now - heard < quietMs && now - start < limitMs; now = clock.NowMs()) {
            CheckCancel(); // window events go on; a second Stop ends the wait
            if (port.BytesWaiting() == 0) {
                clock.SleepMs(10);
                continue;
            }
            heard = clock.NowMs();
            while (port.BytesWaiting() > 0) {
                text += static_cast<char>(port.ReadByte());
                // Unlike ReceiveLive, overlong input is no error here: it is thrown away and
                // collecting starts afresh.
                if (text.size() > kMaxSentence) text.clear();
                if (!SentenceComplete(text)) continue;
                TMGNMessage sentence;
                sentence.SetSentence(platform::Cp1252ToUtf8(text));
                // Acknowledgements are not answered themselves, and a damaged sentence gets no
                // reply. Write is used rather than Send, whose purge would discard sentences still
                // waiting.
                if (ChecksumAgrees(text) && sentence.name != "PMGNCSM" && AcknowledgeMode()) {
                    TMGNMessageAck("PMGNCSM", FormatChecksum(WrittenChecksum(text))).Write(port);
                    ++acknowledged;
                }
                text.clear();
            }
        }
    } catch (const EGPSMessageError&) {
    } catch (const TCommPort::ECommError&) {
        // The line is gone: nothing is left to drain.
    }
    GpsTrace("Line drained: %d sentence(s) acknowledged\n", acknowledged);
    return acknowledged;
}

// Splits at commas up to the star and keeps empty fields: "$PMGNWPL,1,,3*" gives the name PMGNWPL
// and the fields "1", "" and "3". Anything before the "$" is ignored, and a sentence without a
// comma has a name and no fields.
void TMGNMessage::ParseFields(const std::string& text) {
    const std::size_t dollar = text.find('$');
    const std::size_t start = dollar == std::string::npos ? 0 : dollar + 1;
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.find('*', start);
    fields.clear();
    name = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (end != std::string::npos && end < text.size()) {
        const std::size_t from = end + 1;
        if (text[end] == '*') break;
        std::size_t next = text.find(',', from);
        if (next == std::string::npos) next = text.find('*', from);
        if (next == std::string::npos) break; // a last field not closed by "*" is dropped
        fields.push_back(text.substr(from, next - from));
        GpsTrace("Parsed : '%s'\n", fields.back().c_str());
        end = next;
    }
}

bool TMGNMessage::IsEnd() const {
    return name == "PMGNCMD" && !fields.empty() && fields[0] == "END";
}

bool TMGNMessage::IsUnable() const {
    return name == "PMGNCMD" && !fields.empty() && fields[0] == "UNABLE";
}

// A sentence without fields gives 0, which then counts as the acknowledged checksum.
std::uint8_t TMGNMessage::GetAckChecksum() const {
    std::uint32_t value = 0;
    if (!fields.empty()) ScanHex32(fields[0], value);
    return static_cast<std::uint8_t>(value & 0xFF);
}

// Three fields are the least a version answer must have; GetSoftwareVersion reads the second and
// gives 0 when there is none.
void TMGNMessage::CheckProductData() const {
    if (name != "PMGNVER" || fields.size() < 3)
        throw EGPSMessageError(gps_error::InvalidProductData, GetDescription());
}

float TMGNMessage::GetSoftwareVersion() const {
    double v = 0.0;
    if (fields.size() > 1) ScanDouble(fields[1], v);
    return static_cast<float>(v);
}

bool TMGNMessage::IsTrackData() const {
    return fields.size() >= 4 && name == "PMGNTRK";
}

// The name is the ninth field, while IsTrackData asks for four only, so a track point may well
// come without one.
std::string TMGNMessage::GetTrackName() const {
    return fields.size() >= 9 ? fields[8] : std::string();
}

bool TMGNMessage::IsWayPointData() const {
    return fields.size() >= 4 && name == "PMGNWPL";
}

bool TMGNMessage::IsRTPosition() const {
    return name == "GPGLL" || name == "GPGGA" || name == "GPRMC";
}

std::string TMGNMessageCommand::GetDescription() const {
    return qorUtil::FormatC("%s %s", name.c_str(), fields.empty() ? "" : fields[0].c_str());
}

// HANDON has to be listed: InitCommunication sends it through Send while Initialized may still be
// false, and a HANDON needing an acknowledgement would start the handshake again from within
// itself.
bool TMGNMessageCommand::NeedsAck() const {
    return command != "HANDON" && command != "HANDOFF" && command != "TOFF";
}
