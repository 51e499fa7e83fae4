#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_text.h"
#include "gps/aprs_sources.h"
#include "gps/receiver_shared.h"
#include "platform/text_codec.h"

#include <QString>

#include <random>
#include <string_view>

namespace {

constexpr std::string_view kAgwTraceFirstLine = "APRSMobileProviderAgw::APRSMobileProviderAgw";
constexpr std::string_view kParsingLine = "Parsing data for APRS";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && platform::SameAsciiNoCase(text.substr(0, prefix.size()), prefix);
}

bool IsBlank(std::string_view line) {
    return qorUtil::TrimmedView(line).empty();
}

} // namespace

APRSMobileProviderFile::APRSMobileProviderFile(const std::string& fileName, bool trace)
    : APRSMobileProvider(trace) {
    Draw = [engine = std::minstd_rand(std::random_device{}())]() mutable {
        return static_cast<int>(engine() & 0x7FFFFFFF);
    };
    Open(fileName);
}

APRSMobileProviderFile::~APRSMobileProviderFile() = default;

void APRSMobileProviderFile::Open(const std::string& fileName) {
    file_ = std::make_unique<TReplayLines>();
    status.clear();
    fileName_ = fileName;
    agwTrace_ = false;
    state_ = TState::Seeking;
    std::string().swap(packet_);
    passGave_ = false;
    endSeen_ = -1;
    if (fileName.empty()) {
        status = LoadStr(strid::UnspecifiedFile);
        return;
    }
    // Said where the window shows its state; nothing is polled from a file not opened.
    if (const platform::TOutcome opened = file_->Open(fileName); !opened) {
        status = opened.Message();
        return;
    }
    // The first data line (blank and comment lines passed over, up to a section
    // line) tells a trace of the AGW source.
    std::int64_t budget = kPollBytes;
    for (;;) {
        const TReplayLines::TNext next = file_->Next(budget);
        if (next == TReplayLines::TNext::Later || (next == TReplayLines::TNext::End && !file_->TakeUnended()))
            break;
        const std::string& line = file_->Line;
        if (IsBlank(line) || (line.starts_with(';') && !line.starts_with(";\u00A4"))) continue;
        agwTrace_ =
            QString::fromStdString(line).compare(
                QLatin1String(kAgwTraceFirstLine.data(), static_cast<qsizetype>(kAgwTraceFirstLine.size())),
                Qt::CaseInsensitive) == 0;
        break;
    }
    Rewind();
}

// Back to the first line (after any byte-order mark): the file opened again.
void APRSMobileProviderFile::Rewind() {
    state_ = TState::Seeking;
    std::string().swap(packet_);
    passGave_ = false;
    endSeen_ = -1;
    (void)file_->Open(fileName_);
}

// At the end of the file as far as it is written, what may still be being
// written (a line without its end, the packet line after a "Parsing data" line)
// waits until the file has not grown for kQuietMs (a writer's pieces may come
// further apart than two polls); true while it waits.
bool APRSMobileProviderFile::WaitsAtEnd(bool awaiting) {
    const std::int64_t now = GpsClock().NowMs();
    if (file_->ReadTo() != endSeen_) {
        endSeen_ = file_->ReadTo();
        grownAt_ = now;
    }
    return (awaiting || file_->Unended()) && now - grownAt_ < kQuietMs;
}

// The line the file ends inside, once it is no longer written: taken as its last line.
bool APRSMobileProviderFile::TakeUnended() {
    return !file_->Shrunk() && file_->TakeUnended();
}

void APRSMobileProviderFile::AtEnd() {
    if (passGave_ || file_->Shrunk()) Rewind();
}

bool APRSMobileProviderFile::AppendToPacket(const std::string& line) {
    std::size_t room = kMaxPacket - std::min(kMaxPacket, packet_.size());
    if (line.size() <= room) {
        packet_ += line;
        return true;
    }
    // Cut between two characters.
    while (room > 0 && (static_cast<unsigned char>(line[room]) & 0xC0) == 0x80)
        --room;
    packet_.append(line, 0, room);
    return false;
}

bool APRSMobileProviderFile::ParseHeld(TGPSWayPoint& record) {
    state_ = TState::Seeking;
    std::string packet;
    packet.swap(packet_);
    return ParsePacket(packet, record);
}

bool APRSMobileProviderFile::GetPosition(TGPSWayPoint& record) {
    if (!file_ || !file_->IsOpen()) return false;
    if (Draw() % 10 > 2) return false;
    std::int64_t budget = kPollBytes;
    return agwTrace_ ? ReadTrace(record, budget) : ReadPlain(record, budget);
}

// The line after each "Parsing data for APRS" line and the lines after it up to
// a blank line; the next "Parsing data" line ends a packet too, as it starts the
// next one (a packet whose parse traced no blank line must not swallow it).
bool APRSMobileProviderFile::ReadTrace(TGPSWayPoint& record, std::int64_t& budget) {
    for (;;) {
        const TReplayLines::TNext next = file_->Next(budget);
        if (next == TReplayLines::TNext::Later) return false;
        if (next == TReplayLines::TNext::End) {
            if (WaitsAtEnd(state_ == TState::Awaiting)) return false;
            if (!TakeUnended()) {
                if (state_ == TState::InPacket) return ParseHeld(record);
                AtEnd();
                return false;
            }
        }
        const std::string& line = file_->Line;
        const bool parsing = StartsWithNoCase(line, kParsingLine);
        switch (state_) {
        case TState::Seeking:
            if (parsing) state_ = TState::Awaiting;
            break;
        case TState::Awaiting:
            passGave_ = true;
            state_ = TState::InPacket;
            if (!AppendToPacket(line)) return ParseHeld(record);
            break;
        case TState::InPacket:
            if (IsBlank(line)) return ParseHeld(record);
            if (parsing) {
                const bool got = ParseHeld(record);
                state_ = TState::Awaiting;
                return got;
            }
            if (!AppendToPacket(line)) return ParseHeld(record);
            break;
        }
    }
}

bool APRSMobileProviderFile::ReadPlain(TGPSWayPoint& record, std::int64_t& budget) {
    for (int pass = 0; pass < 2; ++pass) {
        switch (file_->Next(budget)) {
        case TReplayLines::TNext::Line:
            passGave_ = true;
            return ParsePacket(qorUtil::Trimmed(file_->Line), record);
        case TReplayLines::TNext::Later:
            return false;
        case TReplayLines::TNext::End:
            if (WaitsAtEnd(false)) return false;
            if (TakeUnended()) {
                passGave_ = true;
                return ParsePacket(qorUtil::Trimmed(file_->Line), record);
            }
            if (!passGave_ && !file_->Shrunk()) return false;
            Rewind();
            break;
        }
    }
    return false;
}
