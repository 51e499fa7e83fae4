// Reading of TtxtFile: lines through a buffer of its own, sections, positions.
#include "foundation/txt_file.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_text.h"
#include "platform/text_codec.h"
#include "platform/text_ends.h"

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

namespace {

constexpr std::size_t kReadChunk = 256 * 1024;

void StripLineEnd(std::string& s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
}

void StripLineEnd(std::string_view& s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
}

// platform::DecodeUnmarkedLine into line, reusing its storage: only the bytes
// beyond ASCII of a Windows-1252 line go through the converter. utf8File: the
// file is known for UTF-8 (by its mark or a line read before); a line cut
// inside a character (cut) then keeps UTF-8 without that character. A line
// read as UTF-8 makes the file known for it.
void DecodeInto(std::string_view bytes, std::string& line, bool& utf8File, bool cut) {
    // An ASCII start does not change whether the line looks like UTF-8.
    const std::size_t first = platform::AsciiPrefix(bytes);
    if (first == bytes.size()) {
        line.assign(bytes);
        return;
    }
    if (platform::LooksLikeUtf8(bytes.substr(first))) {
        utf8File = true;
        line.assign(bytes);
        return;
    }
    if (cut && utf8File) {
        const std::size_t whole = platform::WithoutCutSequence(bytes);
        if (whole < bytes.size() && platform::IsValidUtf8(bytes.substr(first, whole - first))) {
            line.assign(bytes.substr(0, whole));
            return;
        }
    }
    line.clear();
    while (!bytes.empty()) {
        std::size_t ascii = 0;
        while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80)
            ++ascii;
        line.append(bytes.substr(0, ascii));
        bytes.remove_prefix(ascii);
        std::size_t high = 0;
        while (high < bytes.size() && static_cast<unsigned char>(bytes[high]) >= 0x80)
            ++high;
        if (high) line += platform::Cp1252ToUtf8(bytes.substr(0, high));
        bytes.remove_prefix(high);
    }
}

// The bytes that the first limit characters of a line take as DecodeInto (or,
// cp1252Only, Windows-1252 alone) decodes it; its size when it holds no more.
// cut: the line goes on beyond these bytes, or the file ends inside it.
std::size_t CharactersPrefix(std::string_view bytes, std::size_t limit, bool cp1252Only, bool utf8File,
                             bool cut) {
    if (bytes.size() <= limit) return bytes.size(); // no more characters than bytes
    if (!cp1252Only) {
        std::string_view utf8 = bytes;
        if (cut && utf8File && !platform::IsValidUtf8(utf8))
            utf8 = bytes.substr(0, platform::WithoutCutSequence(bytes));
        if (platform::IsValidUtf8(utf8)) {
            const std::size_t prefix = platform::Utf8PrefixOfCharacters(utf8, limit);
            return prefix < utf8.size() ? prefix : bytes.size();
        }
    }
    return limit; // a byte a character
}

// The units of a line break, and the few after it that the line end rule
// looks at, of a UTF-16 file read unit by unit.
struct TPeekedUnits {
    char16_t units[3] = {};
    std::size_t count = 0;
    std::size_t size() const { return count; }
    char16_t operator[](std::size_t i) const { return units[i]; }
};

bool IsSectionOf(const std::string& line, const char* name) {
    return line.starts_with('#') && (!*name || qorUtil::StartsWith(line, name) > 0);
}

} // namespace

void TtxtFile::ResetReading() {
    std::vector<char>().swap(buffer_);
    bufferStart_ = 0;
    bufferPos_ = 0;
    sections_.clear();
    scannedEnd_ = lastLineStart_ = 0;
    crSearch_ = lfSearch_ = {};
    tooLong_ = utf8File_ = skipRest_ = lastLineCut_ = lastLineUnended_ = atEnd_ = cancelled_ = shrunk_ =
        false;
    damage_.clear();
}

bool TtxtFile::Stopped() {
    if (progress_ && !cancelled_ && progress_->Cancelled()) cancelled_ = true;
    return cancelled_;
}

// Appends the next chunk of the file, first dropping the part already read when
// it is half the buffer or more; the file stays at bufferStart_ + buffer_.size().
bool TtxtFile::FillBuffer() {
    if (!in_) return false;
    if (bufferPos_ > 0 && bufferPos_ >= buffer_.size() / 2) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(bufferPos_));
        bufferStart_ += static_cast<long>(bufferPos_);
        bufferPos_ = 0;
    }
    const std::size_t kept = buffer_.size();
    // No more than what a regular file still holds, and a byte to meet its end:
    // the room of a chunk is zero-filled, which for a small file cost more than
    // all the reading.
    std::size_t chunk = kReadChunk;
    struct stat st {};
    const bool regular = ::fstat(::fileno(in_), &st) == 0 && S_ISREG(st.st_mode);
    if (regular) {
        const long long left =
            static_cast<long long>(st.st_size) - (bufferStart_ + static_cast<long long>(kept));
        chunk =
            static_cast<std::size_t>(std::clamp<long long>(left + 1, 1, static_cast<long long>(kReadChunk)));
    }
    buffer_.resize(kept + chunk);
    const std::size_t n = std::fread(buffer_.data() + kept, 1, chunk, in_);
    buffer_.resize(kept + n);
    // The end came before the size the file had at open: it was cut while read.
    if (n == 0 && regular && bufferStart_ + static_cast<long long>(kept) < sizeAtOpen_) shrunk_ = true;
    return n > 0;
}

long long TtxtFile::BytesRead() const {
    return in_ ? Tell() : 0;
}

long TtxtFile::Tell() const {
    return bufferStart_ + static_cast<long>(bufferPos_);
}

void TtxtFile::Seek(long offset) {
    atEnd_ = false;
    if (offset >= bufferStart_ && offset <= bufferStart_ + static_cast<long>(buffer_.size())) {
        bufferPos_ = static_cast<std::size_t>(offset - bufferStart_);
        return;
    }
    std::fseek(in_, offset, SEEK_SET);
    buffer_.clear();
    bufferStart_ = offset;
    bufferPos_ = 0;
}

int TtxtFile::ReadByte() {
    if (bufferPos_ == buffer_.size() && !FillBuffer()) return -1;
    return static_cast<unsigned char>(buffer_[bufferPos_++]);
}

int TtxtFile::ReadUnit() {
    const int a = ReadByte();
    if (a < 0) return -1;
    const int b = ReadByte();
    if (b < 0) return -1;
    return IsBigEndian ? (a << 8 | b) : (b << 8 | a);
}

// One UTF-16 line ending at LF, CR LF or CR; false at end of file with nothing read.
bool TtxtFile::ReadUtf16Line(std::u16string& units) {
    units.clear();
    bool any = false;
    std::size_t characters = 0;
    bool beyond = false; // the line came cut to MaxLineLength characters
    const long start = Tell();
    for (std::size_t unit = 1;; ++unit) {
        const int u = ReadUnit();
        if (u < 0) {
            if (!any) return false;
            if (beyond) { // the head of a line too long, whatever it holds
                lastLineUnended_ = true;
                return true;
            }
            // The end mark and blanks after the last line end are no line.
            const std::size_t mark = platform::EndMarkStart(std::u16string_view(units));
            const bool marked = mark < units.size();
            units.resize(mark);
            if (qorUtil::Trimmed(platform::Utf16ToUtf8(units)).empty()) return false;
            lastLineUnended_ = !marked;
            if (marked || !LastLineMustEnd) return true;
            lastLineCut_ = true;
            return false;
        }
        if (unit % kReadChunk == 0 && Stopped()) return false;
        any = true;
        if (u == '\n' || u == '\r') {
            // The units after the break that the rule looks at, then back to where
            // the line end ends: one rule for bytes and UTF-16 (text_ends.h).
            const long at = Tell();
            TPeekedUnits peeked;
            peeked.units[peeked.count++] = static_cast<char16_t>(u);
            bool final = false;
            std::size_t after = std::string_view::npos;
            while ((after = platform::AfterLineBreakIn(peeked, 0, final)) == std::string_view::npos) {
                const int next = ReadUnit();
                if (next < 0)
                    final = true;
                else
                    peeked.units[peeked.count++] = static_cast<char16_t>(next);
            }
            Seek(at + 2 * static_cast<long>(after - 1));
            return true;
        }
        if (beyond) continue; // the rest of a cut line is passed over
        // A character is a unit, or the two of a surrogate pair; counted whole
        // (an end mark and blanks included), a line too long is damage
        // whatever it holds.
        const bool pairEnd = (u & 0xFC00) == 0xDC00 && !units.empty() && (units.back() & 0xFC00) == 0xD800;
        if (!pairEnd && characters == MaxLineLength) {
            if (!CutLongLines) {
                tooLong_ = true;
                Seek(start); // a read again meets the same line, as in a file of bytes
                return false;
            }
            beyond = true;
            continue;
        }
        characters += pairEnd ? 0 : 1;
        units.push_back(static_cast<char16_t>(u));
    }
}

// The first b at or after from in the buffer (npos when none), remembering
// what was searched: a line of a file without b does not search all that is
// ahead of it again.
std::size_t TtxtFile::FindByte(char b, TByteSearch& search, std::size_t from) const {
    const long at = bufferStart_ + static_cast<long>(from);
    const long end = bufferStart_ + static_cast<long>(buffer_.size());
    // What was found stays true of the file, but a position given back may have
    // emptied the buffer since: a find past its end is none in it.
    if (at >= search.from && search.found >= at)
        return search.found < end ? static_cast<std::size_t>(search.found - bufferStart_)
                                  : std::string_view::npos;
    const long start = at >= search.from && search.found < 0 ? std::max(at, search.to) : at;
    const void* hit = start < end ? std::memchr(buffer_.data() + (start - bufferStart_), b,
                                                static_cast<std::size_t>(end - start))
                                  : nullptr;
    search.from = at;
    search.found = hit ? bufferStart_ + (static_cast<const char*>(hit) - buffer_.data()) : -1;
    search.to = hit ? search.found + 1 : std::max(end, start);
    return hit ? static_cast<std::size_t>(search.found - bufferStart_) : std::string_view::npos;
}

std::size_t TtxtFile::FindLineBreak(std::size_t from) {
    return std::min(FindByte('\r', crSearch_, from), FindByte('\n', lfSearch_, from));
}

// A line ends as text_ends.h says; the last one may end without. A line of more
// than MaxLineLength characters, as ReadLine decodes it, ends the reading, or
// comes cut to them with CutLongLines. Its bytes are bounded by the most that
// many characters take in the file (four in UTF-8, one in a file fixed to
// Windows-1252), and every byte that is no UTF-8 continuation starts a
// character however the line is decoded: a line without end is known for too
// long within its first megabytes, whatever it holds (NUL bytes, blanks).
bool TtxtFile::ReadByteLine(std::string_view& bytes) {
    while (skipRest_) {
        if (Stopped()) return false;
        const std::size_t lineBreak = FindLineBreak(bufferPos_);
        if (lineBreak != std::string_view::npos) {
            const std::string_view all(buffer_.data(), buffer_.size());
            const std::size_t after = platform::AfterLineBreak(all, lineBreak, false);
            if (after != std::string_view::npos) {
                bufferPos_ = after;
                skipRest_ = false;
                break;
            }
            bufferPos_ = lineBreak; // the buffer ends inside the line end: more may follow
        } else {
            bufferPos_ = buffer_.size();
        }
        if (!FillBuffer()) {
            if (lineBreak == std::string_view::npos) {
                bufferPos_ = buffer_.size();
                return false;
            }
            bufferPos_ = platform::AfterLineBreak({buffer_.data(), buffer_.size()}, bufferPos_, true);
            skipRest_ = false;
        }
    }
    const bool cp1252Only = FixedCp1252 && !utf8File_;
    const std::size_t mostBytes = (cp1252Only ? 1 : kMaxBytesPerCharacter) * MaxLineLength;
    std::size_t searchFrom = bufferPos_;
    std::size_t end = 0;
    bool unended = false;                // the file ends inside the line
    bool beyond = false;                 // the line is too long before its end is seen
    std::size_t counted = 0, starts = 0; // bytes of the line looked at, and the characters they start
    for (;;) {
        const std::size_t lineBreak = FindLineBreak(searchFrom);
        if (lineBreak != std::string_view::npos) {
            const std::string_view all(buffer_.data(), buffer_.size());
            end = platform::AfterLineBreak(all, lineBreak, false);
            if (end != std::string_view::npos) break;
            searchFrom = lineBreak; // the buffer ends inside the line end: more may follow
        } else {
            searchFrom = buffer_.size();
        }
        const std::size_t searched = searchFrom - bufferPos_;
        for (; bufferPos_ + counted < buffer_.size(); ++counted)
            starts += (static_cast<unsigned char>(buffer_[bufferPos_ + counted]) & 0xC0) != 0x80;
        // Too long already, a line end of up to three bytes and a character cut
        // at the end of the buffer aside: no need to read on.
        if (counted > mostBytes + 3 || starts > MaxLineLength + 3) {
            end = buffer_.size();
            beyond = true;
            break;
        }
        if (Stopped()) return false;
        if (!FillBuffer()) {
            if (bufferPos_ == buffer_.size()) return false;
            unended = lineBreak == std::string_view::npos;
            // At the end of the file what follows the break is its line end.
            end = unended ? buffer_.size()
                          : platform::AfterLineBreak({buffer_.data(), buffer_.size()}, bufferPos_ + searched,
                                                     true);
            break;
        }
        searchFrom = bufferPos_ + searched;
    }
    std::string_view line(buffer_.data() + bufferPos_, end - bufferPos_);
    std::string_view text = line;
    StripLineEnd(text);
    // Measured whole, an end mark and blanks included: a line too long is damage
    // whatever it holds.
    const std::size_t whole = CharactersPrefix(text, MaxLineLength, cp1252Only, utf8File_, unended || beyond);
    if (beyond || whole < text.size()) {
        if (!CutLongLines) {
            tooLong_ = true;
            return false;
        }
        lastLineUnended_ = unended;
        bytes = line.substr(0, whole);
        bufferPos_ += whole;
        skipRest_ = true;
        return true;
    }
    if (unended) {
        // The end mark and blanks after the last line end are no line.
        const std::size_t mark = platform::EndMarkStart(line);
        if (qorUtil::TrimmedView(line.substr(0, mark)).empty()) {
            bufferPos_ = end;
            return false;
        }
        unended = mark == line.size();
        line = line.substr(0, mark);
    }
    lastLineUnended_ = unended;
    if (unended && LastLineMustEnd) {
        lastLineCut_ = true;
        return false;
    }
    bytes = line;
    bufferPos_ = end;
    return true;
}

bool TtxtFile::ReadLine() {
    if (!in_ || cancelled_) return false;
    const long start = Tell();
    lastLineUnended_ = false;
    atEnd_ = false;
    if (IsUnicode) {
        std::u16string units;
        if (!ReadUtf16Line(units)) {
            atEnd_ = !tooLong_ && !cancelled_;
            return false;
        }
        Line = platform::Utf16ToUtf8(units);
    } else {
        std::string_view bytes;
        if (!ReadByteLine(bytes)) {
            atEnd_ = !tooLong_ && !cancelled_;
            return false;
        }
        StripLineEnd(bytes);
        if (FixedCp1252 && !utf8File_)
            Line = platform::Cp1252ToUtf8(bytes);
        else
            DecodeInto(bytes, Line, utf8File_, lastLineUnended_ || skipRest_);
    }
    StripLineEnd(Line);
    if (start == scannedEnd_) {
        if (Line.starts_with('#')) sections_.push_back({start, Line});
        lastLineStart_ = start;
        scannedEnd_ = Tell();
    }
    return true;
}

platform::TOutcome TtxtFile::Damage() const {
    if (tooLong_)
        return platform::TOutcome::Failure(qorUtil::FormatC(
            LoadStr(strid::LineTooLong).c_str(), FileName.c_str(), static_cast<long long>(MaxLineLength)));
    if (lastLineCut_)
        return platform::TOutcome::Failure(
            qorUtil::FormatC(LoadStr(strid::LastLineCut).c_str(), FileName.c_str()));
    if (shrunk_)
        return platform::TOutcome::Failure(
            qorUtil::FormatC(LoadStr(strid::FileShrankWhileRead).c_str(), FileName.c_str()));
    if (!damage_.empty()) return platform::TOutcome::Failure(damage_);
    return {};
}

bool TtxtFile::IsBlank() const {
    return qorUtil::TrimmedView(Line).empty();
}

bool TtxtFile::IsComment() const {
    return Line.starts_with(';') && !Line.starts_with(";\u00A4");
}

bool TtxtFile::ReadDataLine() {
    while (ReadLine()) {
        if (Line.starts_with('#')) return false;
        if (IsBlank() || IsComment()) continue;
        return true;
    }
    return false;
}

bool TtxtFile::FindSection(const char* name, bool rewind) {
    if (!in_ || !name) return false;
    if (rewind) {
        for (const SectionLine& section : sections_) {
            if (IsSectionOf(section.text, name)) {
                Seek(section.offset);
                return ReadLine();
            }
        }
        // None of the sections known matches: go on from the last line known (the
        // first line when none is), which leaves the file's last line in Line at the end.
        Seek(lastLineStart_);
        if (!ReadLine()) return false;
    }
    for (;;) {
        if (IsSectionOf(Line, name)) return true;
        if (!ReadLine()) return false;
    }
}

std::string TtxtFile::ReadMultiLine() {
    std::string text;
    while (ReadLine() && !Line.starts_with('#')) {
        text += Line;
        text += "\r\n";
    }
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.pop_back();
    return text;
}

void TtxtFile::SavePos() {
    if (in_) position_ = Tell();
}

void TtxtFile::RestorePos() {
    if (in_) Seek(position_);
}
