#include "gps/aprs_replay_lines.h"

#include "foundation/file_status.h"
#include "foundation/util_text.h"
#include "platform/text_codec.h"
#include "platform/text_ends.h"

#include <sys/stat.h>

#include <algorithm>

platform::TOutcome TReplayLines::Open(const std::string& name) {
    file_.Close();
    Line.clear();
    std::vector<char>().swap(buffer_);
    std::string().swap(pending_);
    position_ = 0;
    endHeld_ = false;
    cut_ = utf8_ = bigEndian_ = false;
    unit_ = 1;
    bytesRead_ = 0;
    const platform::TFileStatus status = file_.Open(name);
    if (status != platform::TFileStatus::Ok) return FileStatusOutcome(status, name, strid::CanNotOpen);
    unsigned char mark[3] = {};
    const std::int64_t n = std::max<std::int64_t>(file_.ReadAt(0, mark, sizeof mark), 0);
    bytesRead_ += n;
    bufferStart_ = 0;
    if (n >= 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
        utf8_ = true;
        bufferStart_ = 3;
    } else if (n >= 2 && ((mark[0] == 0xFE && mark[1] == 0xFF) || (mark[0] == 0xFF && mark[1] == 0xFE))) {
        unit_ = 2;
        bigEndian_ = mark[0] == 0xFE;
        bufferStart_ = 2;
    }
    return {};
}

bool TReplayLines::Shrunk() const {
    struct stat st {};
    return file_.IsOpen() && ::fstat(file_.Descriptor(), &st) == 0 &&
           static_cast<std::int64_t>(st.st_size) < bufferStart_ + static_cast<std::int64_t>(buffer_.size());
}

std::size_t TReplayLines::BytesHeld() const {
    return buffer_.capacity() + pending_.capacity() + Line.capacity();
}

// More of the file after what is held, the part already taken dropped first.
bool TReplayLines::Fill(std::int64_t& budget) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(position_));
    bufferStart_ += static_cast<std::int64_t>(position_);
    position_ = 0;
    const std::int64_t want = std::min(budget, kChunk);
    if (want <= 0) return false;
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + static_cast<std::size_t>(want));
    const std::int64_t n =
        file_.ReadAt(bufferStart_ + static_cast<std::int64_t>(kept), buffer_.data() + kept, want);
    buffer_.resize(kept + static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    if (n <= 0) return false;
    budget -= n;
    bytesRead_ += n;
    return true;
}

// count bytes from position_ into the line, as far as it may hold them.
void TReplayLines::Take(std::size_t count) {
    const std::size_t room = kMaxLine - std::min(kMaxLine, pending_.size());
    const std::size_t kept =
        std::min(count, room) / static_cast<std::size_t>(unit_) * static_cast<std::size_t>(unit_);
    pending_.append(buffer_.data() + position_, kept);
    if (kept < count) cut_ = true;
    position_ += count;
}

void TReplayLines::Deliver() {
    std::string_view bytes = pending_;
    if (unit_ == 2) {
        std::u16string units;
        units.reserve(bytes.size() / 2);
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]);
            const auto b = static_cast<unsigned char>(bytes[i + 1]);
            units.push_back(static_cast<char16_t>(bigEndian_ ? (a << 8 | b) : (b << 8 | a)));
        }
        Line = platform::Utf16ToUtf8(units);
    } else {
        // A line cut inside a character would no longer look like UTF-8.
        if (cut_ && !bytes.empty() && static_cast<unsigned char>(bytes.back()) >= 0x80) {
            std::size_t end = bytes.size();
            while (end > 0 && (static_cast<unsigned char>(bytes[end - 1]) & 0xC0) == 0x80)
                --end;
            if (end > 0 && static_cast<unsigned char>(bytes[end - 1]) >= 0xC0)
                bytes = bytes.substr(0, end - 1);
        }
        if (utf8_) {
            Line.clear();
            platform::AppendValidUtf8(bytes, Line);
        } else {
            Line = platform::DecodeUnmarkedLine(bytes);
        }
    }
    while (!Line.empty() && (Line.back() == '\r' || Line.back() == '\n'))
        Line.pop_back();
    pending_.clear();
    cut_ = false;
}

namespace {

// The code units held (bytes, or UTF-16 units in the file's byte order), as the
// line end rule reads them.
struct THeldUnits {
    const char* bytes;
    std::size_t count;
    std::size_t unit;
    bool bigEndian;

    std::size_t size() const { return count; }
    char16_t operator[](std::size_t i) const {
        if (unit == 1) return static_cast<unsigned char>(bytes[i]);
        const auto a = static_cast<unsigned char>(bytes[2 * i]);
        const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
        return static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    }
};

} // namespace

TReplayLines::TNext TReplayLines::Next(std::int64_t& budget) {
    if (!file_.IsOpen()) return TNext::End;
    const auto unit = static_cast<std::size_t>(unit_);
    for (;;) {
        const THeldUnits held{buffer_.data() + position_, (buffer_.size() - position_) / unit, unit,
                              bigEndian_};
        if (endHeld_) {
            // The rest of the line end of a line given: passed over once known.
            const std::size_t after = platform::AfterLineBreakIn(held, 0, false);
            if (after != std::string_view::npos) {
                position_ += after * unit;
                endHeld_ = false;
                continue;
            }
        } else {
            const std::size_t at = platform::FindLineBreakIn(held, 0);
            if (at == std::string_view::npos) {
                Take(held.size() * unit);
            } else {
                // The line's text ends here, whatever the units after the break
                // turn out to be: it is given now, and its line end held until
                // the rule can tell where it ends.
                Take(at * unit);
                endHeld_ = true;
                Deliver();
                return TNext::Line;
            }
        }
        if (budget <= 0) return TNext::Later;
        if (!Fill(budget)) return TNext::End;
    }
}

// What the rest of a line end held may still change is an empty line at most:
// no line's text waits for it.
bool TReplayLines::Unended() const {
    return !endHeld_ && (cut_ || !pending_.empty() || position_ < buffer_.size());
}

bool TReplayLines::TakeUnended() {
    const auto unit = static_cast<std::size_t>(unit_);
    const THeldUnits held{buffer_.data() + position_, (buffer_.size() - position_) / unit, unit, bigEndian_};
    if (endHeld_) {
        // The line end held, taken as the file's last: what it leaves (the second
        // CR of two) ends an empty line, whose own end stays held for what may
        // still be written.
        const std::size_t after = platform::AfterLineBreakIn(held, 0, true);
        if (after == held.size()) return false;
        position_ += after * unit;
        Line.clear();
        return true;
    }
    // A lone byte of a UTF-16 file is no unit.
    position_ = buffer_.size();
    const bool cut = cut_;
    Deliver();
    // Blanks after the last line end are no line.
    return cut || !qorUtil::TrimmedView(Line).empty();
}
