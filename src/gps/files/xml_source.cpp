#include "gps/files/xml_source.h"

#include "foundation/c_format.h"
#include "foundation/file_status.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/files/gps_file_head.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Pieces of the whole document looked at to decide its encoding.
constexpr std::int64_t kLookPiece = std::int64_t{1} << 20;

// The encoding named in the XML declaration, lower-cased; empty when none.
std::string DeclaredEncoding(const QByteArray& bytes) {
    const QByteArray head = bytes.left(200);
    if (!head.startsWith("<?xml")) return {};
    const int end = head.indexOf("?>");
    const QByteArray decl = end > 0 ? head.left(end) : head;
    const int at = decl.indexOf("encoding");
    if (at < 0) return {};
    int i = at + 8;
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '='))
        ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) return {};
    const char quote = decl[i];
    const int close = decl.indexOf(quote, i + 1);
    if (close < 0) return {};
    return decl.mid(i + 1, close - i - 1).toLower().toStdString();
}

// The length of the bytes without a UTF-8 sequence cut at their end.
std::size_t WithoutCutSequence(std::string_view bytes) {
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto c = static_cast<unsigned char>(bytes[size - back]);
        if (c < 0x80) return size;
        if (c >= 0xC0) {
            const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            return length > back ? size - back : size;
        }
    }
    return size;
}

const std::array<char16_t, 256>& Cp1252Table() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[static_cast<std::size_t>(c)] =
                static_cast<char16_t>(platform::Cp1252ToCodePoint(static_cast<unsigned char>(c)));
        return t;
    }();
    return table;
}

} // namespace

QByteArray EscapeRawControls(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto controls = std::count_if(p, p + bytes.size(), IsRawControl);
    if (controls == 0) return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QByteArray out(static_cast<qsizetype>(bytes.size()) + 5 * controls, Qt::Uninitialized);
    char* o = out.data();
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (IsRawControl(u))
            o = WriteControlEscape(o, u);
        else
            *o++ = c;
    }
    return out;
}

platform::TOutcome TXmlSource::OpenFile(const std::string& fileName) {
    // Only a regular file: a FIFO or a device would hold the window for ever.
    if (const platform::TFileStatus status = file_.Open(fileName); status != platform::TFileStatus::Ok)
        return FileStatusOutcome(status, fileName, strid::CanNotOpen);
    // What cannot be XML text is refused before it is read.
    unsigned char head[4096];
    const std::int64_t headRead = file_.ReadAt(0, head, sizeof head);
    if (headRead > 0 && HeadHoldsZeroBytes(head, headRead))
        return platform::TOutcome::Failure(
            qorUtil::FormatC(LoadStr(strid::NotAFileOfType).c_str(), fileName.c_str(), "GPS"));
    size_ = file_.Size();
    inMemory_ = false;
    decided_ = false;
    return {};
}

void TXmlSource::OpenMemory(QByteArray bytes, TXmlCoding coding) {
    memory_ = std::move(bytes);
    inMemory_ = true;
    size_ = memory_.size();
    coding_ = coding;
    // A text in memory is UTF-8 whatever it declares; bytes are looked at as a file's.
    decided_ = coding == TXmlCoding::Utf8;
    plainReadable_ = false;
}

std::int64_t TXmlSource::Read(std::int64_t offset, char* out, std::int64_t count) const {
    if (offset >= size_ || count <= 0) return 0;
    count = std::min(count, size_ - offset);
    if (inMemory_) {
        std::copy_n(memory_.constData() + offset, count, out);
        return count;
    }
    const std::int64_t read = file_.ReadAt(offset, out, count);
    return read > 0 ? read : 0;
}

bool TXmlSource::Decide(platform::TProgress& progress) {
    if (decided_) return true;
    QByteArray head(static_cast<qsizetype>(std::min<std::int64_t>(size_, 200)), Qt::Uninitialized);
    head.resize(static_cast<qsizetype>(Read(0, head.data(), head.size())));
    const auto* b = reinterpret_cast<const unsigned char*>(head.constData());
    plainReadable_ = false;
    decided_ = true;
    if (head.size() >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        coding_ = b[0] == 0xFF ? TXmlCoding::Utf16Le : TXmlCoding::Utf16Be;
        return true;
    }
    coding_ = TXmlCoding::Bytes;
    if (head.startsWith("\xEF\xBB\xBF")) return true;
    const std::string encoding =
        DeclaredEncoding(EscapeRawControls(std::string_view(head.constData(), head.size())));
    const bool declaredUtf8 = encoding.empty() || encoding == "utf-8" || encoding == "utf8";
    // ASCII reads the same in every one of these encodings: the scanner takes
    // the bytes as they are (the program writes its GPX files so).
    bool ascii = true, valid = declaredUtf8;
    if (declaredUtf8 || encoding == "iso-8859-1") {
        std::string piece;
        std::int64_t at = 0;
        while (at < size_ && (ascii || valid)) {
            if (progress.Cancelled()) {
                decided_ = false;
                return false;
            }
            const std::size_t carried = piece.size();
            piece.resize(carried + static_cast<std::size_t>(std::min(kLookPiece, size_ - at)));
            const std::int64_t read =
                Read(at, piece.data() + carried, static_cast<std::int64_t>(piece.size() - carried));
            if (read <= 0) break;
            piece.resize(carried + static_cast<std::size_t>(read));
            at += read;
            const std::string_view view(piece);
            const std::size_t whole = at < size_ ? WithoutCutSequence(view) : view.size();
            ascii = ascii && platform::AsciiPrefix(view) == view.size();
            valid = valid && platform::IsValidUtf8(view.substr(0, whole));
            piece.erase(0, whole);
        }
        valid = valid && piece.empty();
    } else {
        ascii = false;
    }
    plainReadable_ = ((declaredUtf8 || encoding == "iso-8859-1") && ascii) || (declaredUtf8 && valid);
    // Windows-1252 otherwise (also for a declared ISO-8859-1, whose printable
    // range it holds, and for bytes that are no UTF-8 whatever the declaration says).
    if (!plainReadable_) coding_ = TXmlCoding::Cp1252;
    return true;
}

void TXmlSource::Piece(std::int64_t offset, std::int64_t count, std::int64_t& next, QByteArray& bytes,
                       QString& text) const {
    bytes.clear();
    text.clear();
    std::string raw(static_cast<std::size_t>(std::max<std::int64_t>(0, std::min(count, size_ - offset))),
                    '\0');
    raw.resize(static_cast<std::size_t>(Read(offset, raw.data(), static_cast<std::int64_t>(raw.size()))));
    next = offset + static_cast<std::int64_t>(raw.size());
    const bool last = next >= size_;
    switch (coding_) {
    case TXmlCoding::Bytes:
        bytes = EscapeRawControls(raw);
        return;
    case TXmlCoding::Cp1252: {
        const QByteArray escaped = EscapeRawControls(raw);
        const auto& table = Cp1252Table();
        text.resize(escaped.size());
        QChar* out = text.data();
        for (const char c : escaped)
            *out++ = QChar(table[static_cast<unsigned char>(c)]);
        return;
    }
    case TXmlCoding::Utf8: {
        const std::size_t whole = last ? raw.size() : WithoutCutSequence(raw);
        next = offset + static_cast<std::int64_t>(whole);
        const QByteArray escaped = EscapeRawControls(std::string_view(raw).substr(0, whole));
        text = QString::fromUtf8(escaped);
        return;
    }
    case TXmlCoding::Utf16Le:
    case TXmlCoding::Utf16Be: {
        // A last odd byte is no unit; a high surrogate waits for its pair.
        std::size_t usable = raw.size() & ~std::size_t{1};
        std::u16string units;
        units.reserve(usable / 2);
        const auto* b = reinterpret_cast<const unsigned char*>(raw.data());
        const bool le = coding_ == TXmlCoding::Utf16Le;
        for (std::size_t i = 0; i < usable; i += 2)
            units.push_back(le ? static_cast<char16_t>(b[i] | (b[i + 1] << 8))
                               : static_cast<char16_t>((b[i] << 8) | b[i + 1]));
        if (!last && !units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) {
            units.pop_back();
            usable -= 2;
        }
        if (!last) next = offset + static_cast<std::int64_t>(usable);
        text = QString::fromUtf8(EscapeRawControls(platform::Utf16ToUtf8(units)));
        return;
    }
    }
}
