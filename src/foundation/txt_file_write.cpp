// Writing of TtxtFile: the code page chosen as the text comes, CR LF line ends.
#include "foundation/txt_file.h"

#include "foundation/c_format.h"
#include "platform/atomic_file.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <cstdarg>

namespace {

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

} // namespace

bool TtxtFile::EncodeForFile(std::string_view utf8, bool fileStart, std::string& bytes) const {
    if (FixedCp1252) {
        bytes += platform::Utf8ToCp1252(utf8);
        return true;
    }
    return platform::AppendCp1252ReadingBack(utf8, fileStart, bytes);
}

// The file is written in Windows-1252 until a character that the code page lacks
// comes, or a line whose bytes the readers would take for other text; then what
// was written is converted into a fresh file that goes on in UTF-8 after a
// byte-order mark, so that one file never mixes the two.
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
    // A piece ends at a line end, so that its lines are judged whole.
    if (!utf8_ && !EncodeForFile(text, !wrote_, encoded)) {
        StartAgainInUtf8();
        encoded.clear();
    }
    if (utf8_) platform::AppendValidUtf8(text, encoded);
    MeasureLines(encoded);
    if (translateLineEnds_) {
        std::string bytes;
        AppendWithCrLf(encoded, bytes);
        out_->Write(bytes); // a failure surfaces at Commit
    } else {
        out_->Write(encoded);
    }
    wrote_ = wrote_ || !encoded.empty();
    pending_.erase(0, cut);
}

// The lines as the reader will split them (at every CR and LF), in characters
// as it counts them: a byte of Windows-1252 is one, a UTF-8 sequence one.
void TtxtFile::MeasureLines(std::string_view encoded) {
    for (const char c : encoded) {
        if (c == '\n' || c == '\r') {
            lineCharacters_ = 0;
            continue;
        }
        if (utf8_ && (static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
        longestLine_ = std::max(longestLine_, ++lineCharacters_);
    }
}

bool TtxtFile::LineTooLong() const {
    return longestLine_ > kMaxLineLength;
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
