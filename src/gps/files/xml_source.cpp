#include "gps/files/xml_source.h"

#include "foundation/c_format.h"
#include "foundation/file_status.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/files/gps_file_head.h"
#include "platform/text_codec.h"
#include "platform/text_ends.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Pieces of the whole document looked at to decide its encoding.
constexpr std::int64_t kLookPiece = std::int64_t{1} << 20;

// Pieces of the padding after a document looked at.
constexpr std::int64_t kPaddingPiece = std::int64_t{64} << 10;

bool IsUtf16Mark(const unsigned char* b, std::int64_t count) {
    return count >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF));
}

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

// Whether the bytes hold an XML document whose root element ends: its
// structure is ASCII in every encoding a head of bytes may have, each byte is
// taken as one character.
bool HoldsWholeDocument(const unsigned char* bytes, std::int64_t count) {
    QXmlStreamReader reader(QString::fromLatin1(EscapeRawControls(
        std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count)))));
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            if (--depth == 0) return true;
            break;
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
    return false;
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

platform::TOutcome TXmlSource::OpenFile(const std::string& fileName, platform::TProgress& progress) {
    // Only a regular file: a FIFO or a device would hold the window for ever.
    if (const platform::TFileStatus status = file_.Open(fileName); status != platform::TFileStatus::Ok)
        return FileStatusOutcome(status, fileName, strid::CanNotOpen);
    unsigned char head[4096];
    const std::int64_t headRead = file_.ReadAt(0, head, sizeof head);
    size_ = file_.Size();
    inMemory_ = false;
    decided_ = false;
    utf16_ = 0;
    if (IsUtf16Mark(head, headRead)) utf16_ = head[0] == 0xFF ? 1 : 2;
    // A zero byte is no XML text. Before it, a whole document is the file's data,
    // whatever follows; zero bytes and other padding to the end are no data. Else
    // the file is read as far as its document goes, as a file whose first zero
    // byte comes later is: a document cut there is damaged where it was cut, and
    // what was read is kept.
    if (const std::int64_t zero = headRead > 0 ? FirstZeroByte(head, headRead) : -1; zero >= 0) {
        const std::int64_t data = DataEnd(zero);
        if (data > 0 && HoldsWholeDocument(head, data)) {
            size_ = data;
            return {};
        }
        // Nothing but padding before it: no document, refused from its head.
        if (data == 0)
            return platform::TOutcome::Failure(
                qorUtil::FormatC(LoadStr(strid::NotAFileOfType).c_str(), fileName.c_str(), "GPS"));
        if (PaddingFrom(zero, progress))
            size_ = zero;
        else if (progress.Cancelled())
            return platform::TOutcome::Cancelled();
    }
    size_ = DataEnd(size_, progress);
    if (size_ < 0) return platform::TOutcome::Cancelled();
    return {};
}

char32_t TXmlSource::UnitAt(const unsigned char* b) const {
    if (utf16_ == 0) return b[0];
    return utf16_ == 1 ? static_cast<char32_t>(b[0] | (b[1] << 8))
                       : static_cast<char32_t>((b[0] << 8) | b[1]);
}

bool TXmlSource::PaddingFrom(std::int64_t from, platform::TProgress& progress) const {
    const std::int64_t size = FileSize();
    std::string piece(static_cast<std::size_t>(kPaddingPiece), '\0');
    for (std::int64_t at = from; at < size;) {
        progress.Report(at, size);
        if (progress.Cancelled()) return false;
        const std::int64_t read = RawRead(at, piece.data(), std::min(kPaddingPiece, size - at));
        if (read <= 0) break; // cut while read: what is left was padding
        const auto* b = reinterpret_cast<const unsigned char*>(piece.data());
        if (std::any_of(b, b + read, [](unsigned char c) { return !platform::IsPadding(c); })) return false;
        at += read;
    }
    return true;
}

std::int64_t TXmlSource::DataEnd(std::int64_t end, platform::TProgress& progress) const {
    const std::int64_t unit = utf16_ ? 2 : 1;
    const std::int64_t start = utf16_ ? 2 : 0;
    unsigned char last = 0;
    // A last odd byte of UTF-16 is no unit: padding when zero.
    if (utf16_ && (end - start) % 2 != 0) {
        if (RawRead(end - 1, reinterpret_cast<char*>(&last), 1) != 1 || last != 0) return end;
        --end;
    }
    std::string piece(static_cast<std::size_t>(kPaddingPiece), '\0');
    const std::int64_t whole = end;
    while (end > start) {
        progress.Report(whole - end, whole);
        if (progress.Cancelled()) return -1;
        const std::int64_t count = std::min(kPaddingPiece, end - start);
        if (RawRead(end - count, piece.data(), count) != count) return end;
        const auto* b = reinterpret_cast<const unsigned char*>(piece.data());
        for (std::int64_t at = count - unit; at >= 0; at -= unit) {
            if (!platform::IsPadding(UnitAt(b + at))) return end - count + at + unit;
        }
        end -= count;
    }
    return end;
}

void TXmlSource::OpenMemory(QByteArray bytes, TXmlCoding coding) {
    memory_ = std::move(bytes);
    inMemory_ = true;
    utf16_ = 0;
    size_ = DataEnd(memory_.size());
    coding_ = coding;
    // A text in memory is UTF-8 whatever it declares; bytes are looked at as a file's.
    decided_ = coding == TXmlCoding::Utf8;
    plainReadable_ = false;
}

std::int64_t TXmlSource::Read(std::int64_t offset, char* out, std::int64_t count) const {
    if (offset >= size_ || count <= 0) return 0;
    return RawRead(offset, out, std::min(count, size_ - offset));
}

std::int64_t TXmlSource::RawRead(std::int64_t offset, char* out, std::int64_t count) const {
    if (inMemory_) {
        count = std::min<std::int64_t>(count, memory_.size() - offset);
        if (count <= 0) return 0;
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
            const std::size_t whole = at < size_ ? platform::WithoutCutSequence(view) : view.size();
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
        const std::size_t whole = last ? raw.size() : platform::WithoutCutSequence(raw);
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
