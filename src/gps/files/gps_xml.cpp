#include "gps/files/gps_xml.h"

#include "foundation/c_format.h"
#include "foundation/file_status.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_text.h"
#include "foundation/xml_text_escape.h"
#include "gps/files/gps_file_head.h"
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

bool IsRawControl(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// Control characters that XML cannot hold stand raw in files written before
// the program escaped them: they become that escape ("\u000C"), so the file
// reads whole and its texts get them back. The bytes are ASCII-compatible
// (UTF-8 or Windows-1252), in which a control is its own byte.
void EscapeRawControls(QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto controls = std::count_if(p, p + bytes.size(), IsRawControl);
    if (controls == 0) return;
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray out(bytes.size() + 5 * controls, Qt::Uninitialized);
    char* o = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char c = p[i];
        if (IsRawControl(c)) {
            *o++ = '\\';
            *o++ = 'u';
            *o++ = '0';
            *o++ = '0';
            *o++ = kHex[c >> 4];
            *o++ = kHex[c & 0xF];
        } else {
            *o++ = static_cast<char>(c);
        }
    }
    bytes = std::move(out);
}

// The element and attribute names the readers look for are ASCII: compared
// here without Qt's case folding unless the file's name is not ASCII.
bool SameName(QStringView fileName, const char* name) {
    std::size_t i = 0;
    for (const QChar c : fileName) {
        const char16_t u = c.unicode();
        if (u >= 0x80) return fileName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        if (name[i] == '\0' ||
            platform::AsciiLower(u) != platform::AsciiLower(static_cast<unsigned char>(name[i]))) {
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
    // What cannot be XML text is refused before it is read whole.
    unsigned char head[4096];
    const std::int64_t headRead = file.ReadAt(0, head, sizeof head);
    if (headRead > 0 && HeadHoldsZeroBytes(head, headRead))
        return platform::TOutcome::Failure(
            qorUtil::FormatC(LoadStr(strid::NotAFileOfType).c_str(), fileName.c_str(), "GPS"));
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
    Decode(plain);
    return {};
}

void TXmlScan::OpenBytes(const QByteArray& bytes, bool plain) {
    bytes_ = bytes;
    Decode(plain);
}

void TXmlScan::Decode(bool plain) {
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
        QByteArray utf8 = QByteArray::fromStdString(platform::Utf16ToUtf8(units));
        EscapeRawControls(utf8);
        text_ = QString::fromUtf8(utf8);
        bytes_.clear();
        reader_.addData(text_);
        return;
    }
    EscapeRawControls(bytes_);
    b = reinterpret_cast<const unsigned char*>(bytes_.constData());
    if (utf8Bom) {
        Feed();
        return;
    }
    const std::string encoding = DeclaredEncoding(bytes_);
    const bool declaredUtf8 = encoding.empty() || encoding == "utf-8" || encoding == "utf8";
    const std::string_view view(bytes_.constData(), static_cast<std::size_t>(bytes_.size()));
    // ASCII reads the same in every one of these encodings: the scanner takes
    // the bytes as they are (the program writes its GPX files so).
    const bool ascii = platform::AsciiPrefix(view) == view.size();
    if (((declaredUtf8 || encoding == "iso-8859-1") && ascii) ||
        (declaredUtf8 && platform::IsValidUtf8(view))) {
        if (plain)
            plain_ = std::make_unique<TPlainXml>(view);
        else
            Feed();
        return;
    }
    // Windows-1252 (also for a declared ISO-8859-1, whose printable range it
    // holds, and for bytes that are no UTF-8 whatever the declaration says),
    // decoded in one pass: every character of the code page is one unit.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[static_cast<std::size_t>(c)] =
                static_cast<char16_t>(platform::Cp1252ToCodePoint(static_cast<unsigned char>(c)));
        return t;
    }();
    text_ = QString(bytes_.size(), Qt::Uninitialized);
    QChar* out = text_.data();
    for (qsizetype i = 0; i < bytes_.size(); ++i)
        out[i] = QChar(table[b[i]]);
    bytes_.clear();
    reader_.addData(text_);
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
    cancelled_ = false;
    fed_ = 0;
    reader_.clear();
    // A text decoded whole (UTF-16, Windows-1252, the clipboard's) is given again whole.
    if (!text_.isEmpty())
        reader_.addData(text_);
    else
        Feed();
}

void TXmlScan::OpenText(const std::string& utf8) {
    QByteArray bytes = QByteArray::fromStdString(utf8);
    EscapeRawControls(bytes);
    text_ = QString::fromUtf8(bytes);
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
    return plain_ ? platform::SameAsciiNoCase(plain_->Name(), name) : SameName(reader_.qualifiedName(), name);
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
            if (platform::SameAsciiNoCase(a.name, name))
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
