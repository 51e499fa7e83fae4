#include "foundation/txt_file.h"

#include "foundation/c_format.h"
#include "foundation/string_table.h"
#include "foundation/util_messages.h"
#include "foundation/util_paths.h"
#include "foundation/util_text.h"
#include "platform/atomic_file.h"
#include "platform/text_codec.h"

#include <QDate>
#include <QFileInfo>

#include <sys/stat.h>

#include <cmath>
#include <cstdarg>
#include <cstdlib>

namespace {

constexpr int kCannotSave = 30001;
constexpr int kCannotOpen = 30002;

// Julian day of 1899-12-30, day 0 of the program's dates.
const qint64 kDayZero = QDate(1899, 12, 30).toJulianDay();

void StripLineEnd(std::string& s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
}

} // namespace

TtxtFile::TtxtFile() = default;

TtxtFile::~TtxtFile() {
    Close();
}

bool TtxtFile::IsOpen() const {
    return in_ || out_ || Target;
}

bool TtxtFile::Open(const std::string& name, const char* mode, int messageId) {
    Close();
    FileName = name;
    IsUnicode = IsBigEndian = false;
    BomLength = 0;
    const std::string m = mode ? mode : "";
    bool opened = false;
    if (m.starts_with('r')) {
        struct stat st {};
        // A folder opens as a stream on Linux but reads nothing: refuse it here.
        if (::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) in_ = std::fopen(name.c_str(), "rb");
        opened = in_ != nullptr;
    } else if (m.starts_with('w')) {
        auto file = std::make_unique<platform::AtomicFile>(name);
        if (file->Open()) {
            out_ = std::move(file);
            translateLineEnds_ = m.find('b') == std::string::npos;
            opened = true;
        }
    }
    if (!opened) qorUtil::ShowMessageFmt(LoadStr(messageId).c_str(), name.c_str());
    return opened;
}

bool TtxtFile::OpenRead(const std::string& name) {
    if (!Open(name, "rb", kCannotOpen)) return false;
    unsigned char mark[3] = {};
    const std::size_t n = std::fread(mark, 1, sizeof mark, in_);
    if (n >= 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
        BomLength = 3;
    } else if (n >= 2 && ((mark[0] == 0xFE && mark[1] == 0xFF) || (mark[0] == 0xFF && mark[1] == 0xFE))) {
        IsUnicode = true;
        IsBigEndian = mark[0] == 0xFE;
        BomLength = 2;
    }
    std::fseek(in_, BomLength, SEEK_SET);
    return true;
}

bool TtxtFile::OpenWrite(const std::string& name) {
    return Open(name, "wt", kCannotSave);
}

void TtxtFile::OpenString(std::string& target) {
    Close();
    Target = &target;
}

bool TtxtFile::Close() {
    bool ok = true;
    if (in_) std::fclose(in_);
    in_ = nullptr;
    if (out_) {
        Flush(true);
        ok = out_->Commit();
        out_.reset();
        if (!ok) qorUtil::ShowMessageFmt(LoadStr(kCannotSave).c_str(), FileName.c_str());
    }
    pending_.clear();
    Target = nullptr;
    FileName.clear();
    return ok;
}

// --- reading ---

int TtxtFile::ReadUnit() {
    const int a = std::fgetc(in_);
    if (a == EOF) return -1;
    const int b = std::fgetc(in_);
    if (b == EOF) return -1;
    return IsBigEndian ? (a << 8 | b) : (b << 8 | a);
}

// One UTF-16 line ending at LF, CR LF or CR; false at end of file with nothing read.
bool TtxtFile::ReadUtf16Line(std::u16string& units) {
    units.clear();
    bool any = false;
    for (;;) {
        const int u = ReadUnit();
        if (u < 0) return any;
        any = true;
        if (u == '\n') return true;
        if (u == '\r') {
            const long at = std::ftell(in_);
            if (ReadUnit() != '\n') std::fseek(in_, at, SEEK_SET);
            return true;
        }
        units.push_back(static_cast<char16_t>(u));
    }
}

bool TtxtFile::ReadLine() {
    if (!in_) return false;
    if (IsUnicode) {
        std::u16string units;
        if (!ReadUtf16Line(units)) return false;
        Line = platform::Utf16ToUtf8(units);
    } else {
        char* buffer = nullptr;
        std::size_t capacity = 0;
        const ssize_t n = ::getline(&buffer, &capacity, in_);
        if (n < 0) {
            std::free(buffer);
            return false;
        }
        std::string bytes(buffer, static_cast<std::size_t>(n));
        std::free(buffer);
        StripLineEnd(bytes);
        Line = platform::DecodeUnmarkedLine(bytes);
    }
    StripLineEnd(Line);
    return true;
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
        std::fseek(in_, BomLength, SEEK_SET);
        if (!ReadLine()) return false;
    }
    for (;;) {
        if (Line.starts_with('#') && (!*name || qorUtil::StartsWith(Line, name) > 0)) return true;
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
    if (in_) position_ = std::ftell(in_);
}

void TtxtFile::RestorePos() {
    if (in_) std::fseek(in_, position_, SEEK_SET);
}

// --- writing ---

std::string TtxtFile::EncodeForFile(std::string_view utf8) const {
    return platform::Utf8ToCp1252(utf8);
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
    const std::string encoded = EncodeForFile(std::string_view(pending_).substr(0, cut));
    pending_.erase(0, cut);
    std::string bytes;
    if (translateLineEnds_) {
        bytes.reserve(encoded.size() + encoded.size() / 16);
        for (char c : encoded) {
            if (c == '\n') bytes += '\r';
            bytes += c;
        }
    }
    const std::string& data = translateLineEnds_ ? bytes : encoded;
    out_->Write(data); // a failure surfaces at Commit
}

void TtxtFile::Write(std::string_view text) {
    if (Target) {
        Target->append(text);
    } else if (out_) {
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
    const std::string s(text);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    if (std::sscanf(s.c_str(), "%d %d %d %d:%d:%d", &y, &mo, &d, &h, &mi, &sec) < 3) return 0.0;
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
