#include "foundation/txt_file.h"

#include "foundation/c_format.h"
#include "foundation/file_status.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_messages.h"
#include "foundation/util_paths.h"
#include "foundation/util_text.h"
#include "foundation/write_permit.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "platform/text_codec.h"

#include <QDate>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

namespace {

constexpr std::size_t kReadChunk = 256 * 1024;

// Julian day of 1899-12-30, day 0 of the program's dates.
const qint64 kDayZero = QDate(1899, 12, 30).toJulianDay();

void StripLineEnd(std::string& s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
}

void StripLineEnd(std::string_view& s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
}

// platform::DecodeUnmarkedLine into line, reusing its storage: only the bytes
// beyond ASCII of a Windows-1252 line go through the converter.
void DecodeInto(std::string_view bytes, std::string& line) {
    // An ASCII start does not change whether the line looks like UTF-8.
    const std::size_t first = platform::AsciiPrefix(bytes);
    if (first == bytes.size() || platform::LooksLikeUtf8(bytes.substr(first))) {
        line.assign(bytes);
        return;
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

// "\n" as CR LF, appended to out.
void AppendWithCrLf(std::string_view text, std::string& out) {
    out.reserve(out.size() + text.size() + text.size() / 16);
    for (std::size_t lineEnd; (lineEnd = text.find('\n')) != std::string_view::npos;) {
        out.append(text.substr(0, lineEnd));
        out += "\r\n";
        text.remove_prefix(lineEnd + 1);
    }
    out.append(text);
}

bool IsSectionOf(const std::string& line, const char* name) {
    return line.starts_with('#') && (!*name || qorUtil::StartsWith(line, name) > 0);
}

// String id's text with name in it, as a failure.
platform::TOutcome FailureNaming(int id, const std::string& name) {
    return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(id).c_str(), name.c_str()));
}

// For the showing forms: the failure's text shown once; whether there was none.
bool ShownWhenFailed(const platform::TOutcome& outcome) {
    if (!outcome && !outcome.WasCancelled()) qorUtil::ShowMessageFmt("%s", outcome.Message().c_str());
    return outcome.Ok();
}

} // namespace

TtxtFile::TtxtFile() = default;

TtxtFile::~TtxtFile() {
    Close();
}

bool TtxtFile::IsOpen() const {
    return in_ || out_ || Target;
}

platform::TOutcome TtxtFile::OpenFile(const std::string& name, bool write, platform::TNameOrigin origin) {
    Close();
    FileName = name;
    IsUnicode = IsBigEndian = false;
    BomLength = 0;
    if (!write) {
        platform::TRegularFile file;
        const platform::TFileStatus status = file.Open(name);
        if (status != platform::TFileStatus::Ok) return FileStatusOutcome(status, name, strid::CanNotOpen);
        in_ = ::fdopen(file.Descriptor(), "rb");
        if (in_) file.Release();
        if (!in_) return FailureNaming(strid::CanNotOpen, name);
        return {};
    }
    if (platform::TOutcome permitted = MayWrite(name, origin); !permitted) return permitted;
    auto file = std::make_unique<platform::AtomicFile>(name, origin);
    if (!file->Open()) return SaveFailure(name, file->Error());
    out_ = std::move(file);
    utf8_ = false;
    translateLineEnds_ = true;
    return {};
}

platform::TOutcome TtxtFile::OpenToRead(const std::string& name) {
    if (platform::TOutcome opened = OpenFile(name, false, platform::TNameOrigin::User); !opened)
        return opened;
    while (buffer_.size() < 3 && FillBuffer()) {
    }
    const std::size_t n = buffer_.size();
    unsigned char mark[3] = {};
    std::copy_n(buffer_.begin(), std::min<std::size_t>(n, sizeof mark), mark);
    if (n >= 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
        BomLength = 3;
    } else if (n >= 2 && ((mark[0] == 0xFE && mark[1] == 0xFF) || (mark[0] == 0xFF && mark[1] == 0xFE))) {
        IsUnicode = true;
        IsBigEndian = mark[0] == 0xFE;
        BomLength = 2;
    }
    bufferPos_ = static_cast<std::size_t>(BomLength);
    scannedEnd_ = lastLineStart_ = BomLength;
    return {};
}

bool TtxtFile::OpenRead(const std::string& name) {
    return ShownWhenFailed(OpenToRead(name));
}

bool TtxtFile::Open(const std::string& name, const char* mode, platform::TNameOrigin origin) {
    const std::string_view m = mode ? mode : "";
    if (!m.starts_with('w')) return OpenRead(name);
    if (!ShownWhenFailed(OpenFile(name, true, origin))) return false;
    translateLineEnds_ = m.find('b') == std::string_view::npos;
    return true;
}

platform::TOutcome TtxtFile::OpenToWrite(const std::string& name, platform::TNameOrigin origin) {
    return OpenFile(name, true, origin);
}

bool TtxtFile::OpenWrite(const std::string& name, platform::TNameOrigin origin) {
    return ShownWhenFailed(OpenToWrite(name, origin));
}

void TtxtFile::OpenString(std::string& target) {
    Close();
    Target = &target;
}

platform::TOutcome TtxtFile::Save() {
    platform::TOutcome outcome;
    if (in_) std::fclose(in_);
    in_ = nullptr;
    ResetReading();
    if (out_) {
        Flush(true);
        if (lineTooLong_) {
            // What the reader would refuse is not written: the previous file stays.
            out_->Cancel();
            outcome = platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(strid::SaveLineTooLong).c_str(),
                                                                   FileName.c_str(),
                                                                   static_cast<long long>(kMaxWrittenLine)));
        } else if (!out_->Commit()) {
            outcome = SaveFailure(FileName, out_->Error());
        }
        out_.reset();
    }
    lineTooLong_ = false;
    writtenLine_ = 0;
    pending_.clear();
    Target = nullptr;
    FileName.clear();
    return outcome;
}

bool TtxtFile::Close() {
    return ShownWhenFailed(Save());
}

void TtxtFile::Discard() {
    if (out_) out_->Cancel();
    out_.reset();
    pending_.clear();
    Close();
}

// --- reading ---

void TtxtFile::ResetReading() {
    std::vector<char>().swap(buffer_);
    bufferStart_ = 0;
    bufferPos_ = 0;
    sections_.clear();
    scannedEnd_ = lastLineStart_ = 0;
    tooLong_ = skipRest_ = lastLineCut_ = lastLineUnended_ = atEnd_ = cancelled_ = false;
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
    if (::fstat(::fileno(in_), &st) == 0 && S_ISREG(st.st_mode)) {
        const long long left =
            static_cast<long long>(st.st_size) - (bufferStart_ + static_cast<long long>(kept));
        chunk =
            static_cast<std::size_t>(std::clamp<long long>(left + 1, 1, static_cast<long long>(kReadChunk)));
    }
    buffer_.resize(kept + chunk);
    const std::size_t n = std::fread(buffer_.data() + kept, 1, chunk, in_);
    buffer_.resize(kept + n);
    return n > 0;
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
    for (std::size_t unit = 1;; ++unit) {
        const int u = ReadUnit();
        if (u < 0) {
            lastLineUnended_ = any;
            if (!any || !LastLineMustEnd || qorUtil::Trimmed(platform::Utf16ToUtf8(units)).empty())
                return any;
            lastLineCut_ = true;
            return false;
        }
        if (unit % kReadChunk == 0 && Stopped()) return false;
        any = true;
        if (u == '\n') return true;
        if (u == '\r') {
            const long at = Tell();
            if (ReadUnit() != '\n') Seek(at);
            return true;
        }
        if (units.size() >= MaxLineLength) { // counted in characters here
            if (!CutLongLines) {
                tooLong_ = true;
                return false;
            }
            continue; // the rest of a cut line is passed over
        }
        units.push_back(static_cast<char16_t>(u));
    }
}

// A line ends after LF; the last one may end without. A line longer than
// MaxLineLength ends the reading, or comes cut with CutLongLines.
bool TtxtFile::ReadByteLine(std::string_view& bytes) {
    while (skipRest_) {
        if (Stopped()) return false;
        const void* lineEnd = bufferPos_ < buffer_.size() ? std::memchr(buffer_.data() + bufferPos_, '\n',
                                                                        buffer_.size() - bufferPos_)
                                                          : nullptr;
        if (lineEnd) {
            bufferPos_ = static_cast<std::size_t>(static_cast<const char*>(lineEnd) - buffer_.data()) + 1;
            skipRest_ = false;
        } else {
            bufferPos_ = buffer_.size();
            if (!FillBuffer()) return false;
        }
    }
    std::size_t searchFrom = bufferPos_;
    std::size_t end = 0;
    bool unended = false; // the file ends inside the line
    for (;;) {
        const char* base = buffer_.data();
        const void* lineEnd = searchFrom < buffer_.size()
                                  ? std::memchr(base + searchFrom, '\n', buffer_.size() - searchFrom)
                                  : nullptr;
        if (lineEnd) {
            end = static_cast<std::size_t>(static_cast<const char*>(lineEnd) - base) + 1;
            break;
        }
        const std::size_t searched = buffer_.size() - bufferPos_;
        if (searched > MaxLineLength) { // too long already: no need to read on
            end = buffer_.size();
            break;
        }
        if (Stopped()) return false;
        if (!FillBuffer()) {
            if (bufferPos_ == buffer_.size()) return false;
            end = buffer_.size();
            unended = true;
            break;
        }
        searchFrom = bufferPos_ + searched;
    }
    std::string_view line(buffer_.data() + bufferPos_, end - bufferPos_);
    // A CR is the start of a CR LF line end: the line before it is whole.
    unended = unended && !line.ends_with('\r');
    lastLineUnended_ = unended;
    std::string_view text = line;
    StripLineEnd(text);
    if (unended && LastLineMustEnd && text.size() <= MaxLineLength && !qorUtil::Trimmed(text).empty()) {
        lastLineCut_ = true;
        return false;
    }
    if (text.size() <= MaxLineLength) {
        bytes = line;
        bufferPos_ = end;
        return true;
    }
    if (!CutLongLines) {
        tooLong_ = true;
        return false;
    }
    bytes = line.substr(0, MaxLineLength);
    bufferPos_ += MaxLineLength;
    skipRest_ = true;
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
        DecodeInto(bytes, Line);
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
    if (!damage_.empty()) return platform::TOutcome::Failure(damage_);
    return {};
}

bool TtxtFile::IsComment() const {
    return Line.starts_with(';') && !Line.starts_with(";\u00A4");
}

bool TtxtFile::ReadDataLine() {
    while (ReadLine()) {
        if (Line.starts_with('#')) return false;
        if (Line.empty() || IsComment()) continue;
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

// --- writing ---

bool TtxtFile::EncodeForFile(std::string_view utf8, std::string& bytes) const {
    return platform::AppendCp1252Exact(utf8, bytes);
}

// The file is written in Windows-1252 until a character that the code page lacks
// comes; then what was written is converted into a fresh file that goes on
// in UTF-8 after a byte-order mark, so that one file never mixes the two.
void TtxtFile::StartAgainInUtf8() {
    // A failure surfaces at Commit.
    out_->Rewrite(platform::kUtf8Bom, [](std::string_view bytes) { return platform::Cp1252ToUtf8(bytes); });
    utf8_ = true;
}

// Passes the written text on to the file up to its last line end (all of it when
// asked), so that no character is ever split between two conversions.
void TtxtFile::Flush(bool all) {
    if (!out_ || pending_.empty()) return;
    std::size_t cut = pending_.size();
    if (!all) {
        const std::size_t lineEnd = pending_.rfind('\n');
        if (lineEnd == std::string::npos) return;
        cut = lineEnd + 1;
    }
    const std::string_view text = std::string_view(pending_).substr(0, cut);
    std::string encoded;
    if (!utf8_ && !EncodeForFile(text, encoded)) {
        StartAgainInUtf8();
        encoded.clear();
    }
    if (utf8_) platform::AppendValidUtf8(text, encoded);
    if (translateLineEnds_) {
        std::string bytes;
        AppendWithCrLf(encoded, bytes);
        out_->Write(bytes); // a failure surfaces at Commit
    } else {
        out_->Write(encoded);
    }
    pending_.erase(0, cut);
}

void TtxtFile::Write(std::string_view text) {
    if (Target) {
        Target->append(text);
    } else if (out_) {
        for (std::string_view rest = text;;) {
            const std::size_t lineEnd = rest.find('\n');
            writtenLine_ += lineEnd == std::string_view::npos ? rest.size() : lineEnd;
            if (writtenLine_ > kMaxWrittenLine) lineTooLong_ = true;
            if (lineEnd == std::string_view::npos) break;
            writtenLine_ = 0;
            rest.remove_prefix(lineEnd + 1);
        }
        pending_.append(text);
        if (pending_.size() >= 16384) Flush(false);
    }
}

void TtxtFile::Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = qorUtil::VFormatC(format, args);
    va_end(args);
    Write(text);
}

void TtxtFile::WriteComment(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = qorUtil::VFormatC(format, args);
    va_end(args);
    Write("; ");
    Write(text);
}

void TtxtFile::WriteMultiLine(std::string_view text) {
    std::string plain;
    plain.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        plain += text[i];
    }
    plain += '\n';
    Write(plain);
}

void TtxtFile::WriteDateTime(double dateTime) {
    Write(FormatDateTime(dateTime));
}

// --- helpers ---

std::string TtxtFile::AbsolutePath(const std::string& path) const {
    return qorUtil::ExpandRelativePath(path, FileName);
}

double TtxtFile::ParseDateTime(std::string_view text) {
    // sscanf needs a terminated string; a date field fits the stack.
    char small[64];
    std::string large;
    const char* s = small;
    if (text.size() < sizeof small) {
        std::memcpy(small, text.data(), text.size());
        small[text.size()] = '\0';
    } else {
        large.assign(text);
        s = large.c_str();
    }
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    if (std::sscanf(s, "%d %d %d %d:%d:%d", &y, &mo, &d, &h, &mi, &sec) < 3) return 0.0;
    if (y < 1000) y += 2000;
    const QDate date(y, mo, d);
    if (!date.isValid() || h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59) return 0.0;
    const double days = static_cast<double>(date.toJulianDay() - kDayZero);
    const double time = (h * 3600.0 + mi * 60.0 + sec) / 86400.0;
    // Before day 0 the time of day counts away from zero, as the date format has it.
    return days < 0 ? days - time : days + time;
}

std::string TtxtFile::FormatDateTime(double dateTime) {
    if (!std::isfinite(dateTime) || std::fabs(dateTime) > 3e6) dateTime = 0.0;
    const double days = std::trunc(dateTime);
    long long ms = std::llround(std::fabs(dateTime - days) * 86400000.0);
    if (ms >= 86400000LL) ms = 86400000LL - 1000;
    const QDate date = QDate::fromJulianDay(static_cast<qint64>(days) + kDayZero);
    const long long sec = ms / 1000;
    return qorUtil::FormatC("%04d %02d %02d %02lld:%02lld:%02lld", date.year(), date.month(), date.day(),
                            sec / 3600, sec / 60 % 60, sec % 60);
}

std::string TtxtFile::FindImageFile(const std::string& name) {
    static const char* const extensions[] = {".jpg", ".jpeg", ".bmp", ".gif", ".png", ".tif", ".tiff"};
    std::string base = name;
    for (int round = 0; round < 2; ++round) {
        base = qorUtil::RemoveExtension(base);
        for (const char* ext : extensions) {
            for (const std::string& e :
                 {std::string(ext), QString::fromLatin1(ext).toUpper().toStdString()}) {
                const std::string candidate = base + e;
                if (QFileInfo(QString::fromStdString(candidate)).isFile()) return candidate;
            }
        }
    }
    return {};
}
