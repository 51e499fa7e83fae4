#include "gps/files/gps_xml.h"

#include "foundation/c_format.h"
#include "foundation/file_status.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_text.h"
#include "foundation/xml_text_escape.h"
#include "platform/big_buffer.h"
#include "platform/regular_file.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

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

// True when the bytes are valid UTF-8 (pure ASCII included).
bool IsValidUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
        if (more < 0) return false;
        for (int k = 1; k <= more; ++k)
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

bool IsRawControl(unsigned c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// Control characters that XML cannot hold stand raw in files written before
// the program escaped them: they become that escape ("\u000C"), so the file
// reads whole and its texts get them back.
void EscapeRawControls(QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (std::none_of(p, p + bytes.size(), [](unsigned char c) { return IsRawControl(c); })) return;
    QByteArray out;
    out.reserve(bytes.size() + 64);
    for (const char c : std::as_const(bytes)) {
        if (IsRawControl(static_cast<unsigned char>(c)))
            out += QByteArray(qorUtil::FormatC("\\u%04X", static_cast<unsigned char>(c)).c_str());
        else
            out += c;
    }
    bytes = std::move(out);
}

void EscapeRawControls(QString& text) {
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return IsRawControl(c.unicode()); })) return;
    QString out;
    out.reserve(text.size() + 64);
    for (const QChar c : std::as_const(text)) {
        if (IsRawControl(c.unicode()))
            out += QString::fromStdString(qorUtil::FormatC("\\u%04X", c.unicode()));
        else
            out += c;
    }
    text = std::move(out);
}

char AsciiLower(char16_t c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// The element and attribute names the readers look for are ASCII: compared
// here without Qt's case folding unless the file's name is not ASCII.
bool SameName(QStringView fileName, const char* name) {
    std::size_t i = 0;
    for (const QChar c : fileName) {
        const char16_t u = c.unicode();
        if (u >= 0x80) return fileName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        if (name[i] == '\0' || AsciiLower(u) != AsciiLower(static_cast<unsigned char>(name[i]))) {
            // A later non-ASCII character could still fold to an ASCII one.
            for (const QChar rest : fileName)
                if (rest.unicode() >= 0x80)
                    return fileName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
            return false;
        }
        ++i;
    }
    return name[i] == '\0';
}

// The text as UTF-8 into out when it is all ASCII; false (out undefined) otherwise.
bool AsciiToString(QStringView text, std::string& out) {
    out.resize(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u >= 0x80) return false;
        out[static_cast<std::size_t>(i)] = static_cast<char>(u);
    }
    return true;
}

// Element and attribute names as TPlainXml reads them are ASCII.
bool SameAsciiName(std::string_view fileName, const char* name) {
    std::size_t i = 0;
    for (; i < fileName.size(); ++i)
        if (name[i] == '\0' || AsciiLower(static_cast<unsigned char>(fileName[i])) !=
                                   AsciiLower(static_cast<unsigned char>(name[i])))
            return false;
    return name[i] == '\0';
}

} // namespace

TXmlScan::TXmlScan() = default;
TXmlScan::~TXmlScan() = default;

platform::TOutcome TXmlScan::Open(const std::string& fileName, bool plain) {
    // Only a regular file of a size memory can hold; a FIFO or a device would
    // hold the window for ever.
    platform::TRegularFile file;
    const std::int64_t limit = platform::MemoryForOneFile();
    if (const platform::TFileStatus status = file.Open(fileName, limit); status != platform::TFileStatus::Ok)
        return FileStatusOutcome(status, fileName, strid::CanNotOpen, limit);
    // A big file goes whole into memory that is quick to fill; the bytes then
    // stay there, also for QXmlStreamReader, which takes them a piece at a time.
    constexpr qint64 kBigFile = qint64{8} << 20;
    const qint64 size = file.Size();
    if (size >= kBigFile &&
        (buffer_ = std::make_unique<platform::TBigBuffer>(static_cast<std::size_t>(size)))->Data()) {
        const std::int64_t read = file.ReadAt(0, buffer_->Data(), size);
        bytes_ = QByteArray::fromRawData(buffer_->Data(), read > 0 ? read : 0);
    } else {
        bytes_.resize(size);
        const std::int64_t read = file.ReadAt(0, bytes_.data(), size);
        bytes_.resize(read > 0 ? read : 0);
    }
    total_ = bytes_.size();
    const auto* b = reinterpret_cast<const unsigned char*>(bytes_.constData());
    const bool utf16le = bytes_.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE;
    const bool utf16be = bytes_.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF;
    const bool utf8Bom = bytes_.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
    if (utf16le || utf16be) {
        // Decoded here: the declaration of a UTF-16 file names an encoding the text no longer has.
        std::u16string units;
        units.reserve(static_cast<std::size_t>(bytes_.size() / 2));
        for (qsizetype i = 2; i + 1 < bytes_.size(); i += 2)
            units.push_back(utf16le ? static_cast<char16_t>(b[i] | (b[i + 1] << 8))
                                    : static_cast<char16_t>((b[i] << 8) | b[i + 1]));
        text_ = QString::fromStdString(platform::Utf16ToUtf8(units));
        EscapeRawControls(text_);
        bytes_.clear();
        reader_.addData(text_);
        return {};
    }
    if (utf8Bom) {
        EscapeRawControls(bytes_);
        Feed();
        return {};
    }
    const std::string encoding = DeclaredEncoding(bytes_);
    const bool declaredUtf8 = encoding.empty() || encoding == "utf-8" || encoding == "utf8";
    // ASCII reads the same in every one of these encodings: the scanner takes
    // the bytes as they are (the program writes its GPX files so).
    const bool ascii = platform::AsciiPrefix(
                           std::string_view(bytes_.constData(), static_cast<std::size_t>(bytes_.size()))) ==
                       static_cast<std::size_t>(bytes_.size());
    if (((declaredUtf8 || encoding == "iso-8859-1") && ascii) || (declaredUtf8 && IsValidUtf8(bytes_))) {
        EscapeRawControls(bytes_);
        if (plain)
            plain_ = std::make_unique<TPlainXml>(
                std::string_view(bytes_.constData(), static_cast<std::size_t>(bytes_.size())));
        else
            Feed();
        return {};
    }
    // Windows-1252 (also for a declared ISO-8859-1, whose printable range it
    // holds), decoded in one pass: every character of the code page is one unit.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[static_cast<std::size_t>(b)] =
                static_cast<char16_t>(platform::Cp1252ToCodePoint(static_cast<unsigned char>(b)));
        return t;
    }();
    text_ = QString(bytes_.size(), Qt::Uninitialized);
    QChar* out = text_.data();
    for (qsizetype i = 0; i < bytes_.size(); ++i)
        out[i] = QChar(table[b[i]]);
    bytes_.clear();
    EscapeRawControls(text_);
    reader_.addData(text_);
    return {};
}

// The bytes go to the scanner a piece at a time: given a whole file of a
// million points it would first decode all of it into a second, wider copy.
bool TXmlScan::Feed() {
    constexpr qsizetype kPiece = qsizetype{1} << 20;
    if (fed_ >= bytes_.size()) return false;
    const qsizetype n = std::min(kPiece, bytes_.size() - fed_);
    reader_.addData(bytes_.mid(fed_, n));
    fed_ += n;
    return true;
}

QXmlStreamReader::TokenType TXmlScan::ReadToken() {
    for (;;) {
        const QXmlStreamReader::TokenType token = reader_.readNext();
        if (token != QXmlStreamReader::Invalid ||
            reader_.error() != QXmlStreamReader::PrematureEndOfDocumentError || !Feed())
            return token;
    }
}

void TXmlScan::Restart() {
    plain_.reset();
    pushedBack_ = false;
    sinceReport_ = 0;
    fed_ = 0;
    reader_.clear();
    Feed();
}

void TXmlScan::OpenText(const std::string& utf8) {
    text_ = QString::fromStdString(utf8);
    EscapeRawControls(text_);
    total_ = text_.size();
    reader_.addData(text_);
}

bool TXmlScan::Next(platform::TProgress& progress) {
    if (pushedBack_) {
        pushedBack_ = false;
        return true;
    }
    if (++sinceReport_ >= 4096) {
        sinceReport_ = 0;
        progress.Report(plain_ ? static_cast<qint64>(plain_->Offset()) : reader_.characterOffset(),
                        text_.isEmpty() ? total_ : text_.size());
        if (progress.Cancelled()) {
            cancelled_ = true;
            return false;
        }
    }
    if (plain_) {
        plainPart_ = plain_->Next();
        return plainPart_ != TPlainXml::TPart::EndOfDocument && plainPart_ != TPlainXml::TPart::GaveUp;
    }
    for (;;) {
        const QXmlStreamReader::TokenType token = ReadToken();
        if (token == QXmlStreamReader::EndDocument || token == QXmlStreamReader::Invalid) return false;
        if (token == QXmlStreamReader::StartElement) attributes_ = reader_.attributes();
        return true;
    }
}

std::string TXmlScan::DamageMessage(const std::string& source) const {
    return qorUtil::FormatC(LoadStr(strid::XmlDamaged).c_str(), source.c_str(),
                            static_cast<long long>(reader_.lineNumber()),
                            reader_.errorString().toStdString().c_str());
}

bool TXmlScan::NameIs(const char* name) const {
    return plain_ ? SameAsciiName(plain_->Name(), name) : SameName(reader_.qualifiedName(), name);
}

std::string_view TXmlScan::Ahead() const {
    return plain_ ? std::string_view(bytes_.constData(), static_cast<std::size_t>(bytes_.size()))
                        .substr(plain_->Offset())
                  : std::string_view();
}

std::string TXmlScan::Name() const {
    return plain_ ? std::string(plain_->Name()) : reader_.qualifiedName().toString().toStdString();
}

const QXmlStreamAttributes& TXmlScan::Attributes() const {
    if (plain_) {
        attributes_.clear();
        for (const TPlainXml::TAttribute& a : plain_->Attributes())
            attributes_.append(QString::fromUtf8(a.name.data(), static_cast<qsizetype>(a.name.size())),
                               QString::fromStdString(a.value));
    }
    return attributes_;
}

std::string TXmlScan::Attribute(const char* name) const {
    if (plain_) {
        for (const TPlainXml::TAttribute& a : plain_->Attributes())
            if (SameAsciiName(a.name, name))
                return a.value.find('\\') == std::string::npos ? a.value : UnescapeXmlText(a.value, false);
        return {};
    }
    for (const QXmlStreamAttribute& a : attributes_)
        if (SameName(a.qualifiedName(), name)) {
            std::string text;
            if (AsciiToString(a.value(), text))
                return text.find('\\') == std::string::npos ? text : UnescapeXmlText(text, false);
            return UnescapeXmlText(a.value().toString().toStdString(), false);
        }
    return {};
}

// Adjacent character data is one part of TPlainXml.
std::string TXmlScan::ReadPlainText() {
    plainPart_ = plain_->Next();
    if (plainPart_ == TPlainXml::TPart::GaveUp || plainPart_ == TPlainXml::TPart::EndOfDocument) return {};
    if (plainPart_ != TPlainXml::TPart::Text) {
        pushedBack_ = true;
        return {};
    }
    std::string text = XmlUnescape(plain_->Text());
    plainPart_ = plain_->Next();
    if (plainPart_ != TPlainXml::TPart::GaveUp) pushedBack_ = true;
    return text;
}

std::string TXmlScan::ReadText() {
    if (pushedBack_) return {};
    if (plain_) return ReadPlainText();
    const QXmlStreamReader::TokenType token = ReadToken();
    if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument) return {};
    if (token != QXmlStreamReader::Characters) {
        if (token == QXmlStreamReader::StartElement) attributes_ = reader_.attributes();
        pushedBack_ = true;
        return {};
    }
    // Nearly always one part of ASCII, taken without a QString.
    std::string ascii;
    const bool isAscii = AsciiToString(reader_.text(), ascii);
    QString text = isAscii ? QString() : reader_.text().toString();
    // Character data may come in several parts (CDATA sections, entity boundaries).
    bool parts = false;
    while (ReadToken() == QXmlStreamReader::Characters) {
        if (!parts && isAscii) text = QString::fromLatin1(ascii.data(), static_cast<qsizetype>(ascii.size()));
        parts = true;
        text += reader_.text();
    }
    if (reader_.tokenType() != QXmlStreamReader::Invalid) {
        if (reader_.tokenType() == QXmlStreamReader::StartElement) attributes_ = reader_.attributes();
        pushedBack_ = true;
    }
    if (isAscii && !parts) return XmlUnescape(ascii);
    return XmlUnescape(text.toStdString());
}

std::string XmlUnescape(std::string_view text) {
    std::string trimmed = qorUtil::Trimmed(text);
    if (trimmed.find('\\') == std::string::npos) return trimmed;
    return UnescapeXmlText(trimmed, true);
}
