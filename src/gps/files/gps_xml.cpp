#include "gps/files/gps_xml.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_text.h"
#include "foundation/xml_text_escape.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <utility>

namespace {

// The bytes given to QXmlStreamReader at a time, and between two reports of progress.
constexpr std::int64_t kPiece = std::int64_t{1} << 20;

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

void TXmlScan::Reset() {
    prepared_ = false;
    plainAsked_ = false;
    reader_.clear();
    fed_ = 0;
    partStart_ = 0;
    window_.clear();
    window_.shrink_to_fit();
    windowStart_ = 0;
    windowFinal_ = false;
    plain_.reset();
    plainPart_ = TPlainXml::TPart::Other;
    pushedBack_ = false;
    cancelled_ = false;
    tooLong_ = false;
    sinceReport_ = 0;
    depth_ = 0;
    rootEnded_ = false;
}

platform::TOutcome TXmlScan::Open(const std::string& fileName, bool plain, platform::TProgress& progress) {
    Reset();
    if (platform::TOutcome opened = source_.OpenFile(fileName, progress); !opened) {
        cancelled_ = opened.WasCancelled();
        return opened;
    }
    plainAsked_ = plain;
    return {};
}

void TXmlScan::OpenBytes(const QByteArray& bytes, bool plain) {
    Reset();
    source_.OpenMemory(bytes, TXmlCoding::Bytes);
    plainAsked_ = plain;
}

void TXmlScan::OpenText(const std::string& utf8) {
    Reset();
    source_.OpenMemory(QByteArray::fromStdString(utf8), TXmlCoding::Utf8);
}

void TXmlScan::Restart() {
    const bool prepared = prepared_;
    Reset();
    // The encoding stays decided; the document is read again with QXmlStreamReader.
    prepared_ = prepared;
    fed_ = source_.Start();
}

bool TXmlScan::Prepare() {
    if (!source_.Decide(*progress_)) {
        cancelled_ = true;
        return false;
    }
    prepared_ = true;
    fed_ = source_.Start();
    if (!plainAsked_ || !source_.PlainReadable()) return true;
    plain_ = std::make_unique<TPlainXml>(std::string_view(), false);
    plain_->SetLongestPart(static_cast<std::size_t>(longestPart_));
    return Refill();
}

bool TXmlScan::Heard() {
    progress_->Report(plain_ ? static_cast<std::int64_t>(plain_->Offset()) : fed_, source_.FileSize());
    if (!progress_->Cancelled()) return true;
    cancelled_ = true;
    return false;
}

// The window holds LongestPart bytes ahead of the plain scanner, or the rest of
// the document: a part that runs past its end is longer than that, and the
// scanner gives up on it.
bool TXmlScan::Refill() {
    const std::int64_t size = source_.Size();
    std::size_t dropped = 0;
    const std::int64_t end = windowStart_ + static_cast<std::int64_t>(window_.size());
    if (end < size && static_cast<std::int64_t>(window_.size() - plain_->Position()) < longestPart_) {
        if (!Heard()) return false;
        dropped = plain_->Position();
        window_.erase(0, dropped);
        windowStart_ += static_cast<std::int64_t>(dropped);
        const std::size_t kept = window_.size();
        const std::int64_t want = std::min(size - end, 2 * longestPart_ - static_cast<std::int64_t>(kept));
        window_.resize(kept + static_cast<std::size_t>(want));
        const std::int64_t read = source_.Read(end, window_.data() + kept, want);
        window_.resize(kept + static_cast<std::size_t>(read));
        mostHeld_ = std::max(mostHeld_, static_cast<std::int64_t>(window_.size()));
        // A file cut while it is read ends where it was cut.
        windowFinal_ = read < want || windowStart_ + static_cast<std::int64_t>(window_.size()) >= size;
    } else if (end >= size) {
        windowFinal_ = true;
    }
    plain_->Move(window_, dropped, windowFinal_);
    return true;
}

TPlainXml::TPart TXmlScan::PlainNext() {
    if (plain_->NeedsBytes() && !Refill()) return TPlainXml::TPart::EndOfDocument;
    return plain_->Next();
}

// The pieces go to the scanner as it needs them: given a whole file of a
// million points it would first decode all of it into a second, wider copy.
bool TXmlScan::Feed() {
    if (fed_ >= source_.Size()) return false;
    QByteArray bytes;
    QString text;
    std::int64_t next = fed_;
    source_.Piece(fed_, kPiece, next, bytes, text);
    if (next <= fed_) return false;
    fed_ = next;
    if (!text.isEmpty())
        reader_.addData(text);
    else
        reader_.addData(bytes);
    return true;
}

void TXmlScan::RaiseTooLong() {
    tooLong_ = true;
    reader_.raiseError(QString::fromStdString(
        qorUtil::FormatC(LoadStr(strid::XmlPartTooLong).c_str(), static_cast<long long>(longestPart_))));
}

QXmlStreamReader::TokenType TXmlScan::ReadToken() {
    for (;;) {
        const QXmlStreamReader::TokenType token = reader_.readNext();
        if (token != QXmlStreamReader::Invalid) {
            partStart_ = reader_.characterOffset();
            return token;
        }
        if (reader_.error() != QXmlStreamReader::PrematureEndOfDocumentError) return token;
        // The reader holds a part whole until it ends: the characters since the last part.
        const std::int64_t held = reader_.characterOffset() - partStart_;
        mostHeld_ = std::max(mostHeld_, held);
        if (held > longestPart_) {
            RaiseTooLong();
            return QXmlStreamReader::Invalid;
        }
        if (!Heard() || !Feed()) return token;
    }
}

bool TXmlScan::Next(platform::TProgress& progress) {
    if (!NextPart(progress)) return false;
    // What follows the root element is no part of the document: no fault there
    // is damage (Failed). The plain scanner gives up on it, and the full reader decides.
    if (plain_) return true;
    if (IsStart()) {
        ++depth_;
    } else if (IsEnd() && --depth_ == 0) {
        rootEnded_ = true;
    }
    return true;
}

bool TXmlScan::NextPart(platform::TProgress& progress) {
    progress_ = &progress;
    if (cancelled_ || tooLong_) return false;
    if (!prepared_ && !Prepare()) return false;
    if (pushedBack_) {
        pushedBack_ = false;
        return true;
    }
    if (++sinceReport_ >= 4096) {
        sinceReport_ = 0;
        if (!Heard()) return false;
    }
    if (plain_) {
        plainPart_ = PlainNext();
        return !cancelled_ && plainPart_ != TPlainXml::TPart::EndOfDocument &&
               plainPart_ != TPlainXml::TPart::GaveUp;
    }
    const QXmlStreamReader::TokenType token = ReadToken();
    if (token == QXmlStreamReader::EndDocument || token == QXmlStreamReader::Invalid) return false;
    if (token == QXmlStreamReader::StartElement) attributes_ = reader_.attributes();
    return true;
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
    return plain_ ? std::string_view(window_).substr(plain_->Position()) : std::string_view();
}

std::int64_t TXmlScan::AheadOffset() const {
    return plain_ ? windowStart_ + static_cast<std::int64_t>(plain_->Position()) : fed_;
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
    plainPart_ = PlainNext();
    if (plainPart_ == TPlainXml::TPart::GaveUp || plainPart_ == TPlainXml::TPart::EndOfDocument) return {};
    if (plainPart_ != TPlainXml::TPart::Text) {
        pushedBack_ = true;
        return {};
    }
    std::string text = XmlUnescape(plain_->Text());
    plainPart_ = PlainNext();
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
        // Many parts may make one text as long as any part may be.
        if (text.size() > longestPart_) {
            RaiseTooLong();
            return {};
        }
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
