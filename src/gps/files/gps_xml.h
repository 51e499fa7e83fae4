#pragma once
// The pull scanner that the XML readers of GPS files share: QXmlStreamReader over
// the file's text, with the file's encoding decided as for every text file (a
// byte-order mark, else the declaration, else UTF-8 when valid, else
// Windows-1252), one part of look-ahead for element texts, and progress.
#include "gps/files/plain_xml.h"
#include "platform/outcome.h"
#include "platform/progress.h"

#include <QXmlStreamReader>

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class TBigBuffer;
}

class TXmlScan {
public:
    TXmlScan();
    ~TXmlScan();
    // Opens the file; the failure carries "Can not open '%s'". plain: a UTF-8
    // or ASCII document is first read with TPlainXml; when that gives up
    // (GaveUp), the caller drops what it read and starts again after Restart.
    platform::TOutcome Open(const std::string& fileName, bool plain = false);
    // The same for a document's bytes held in memory.
    void OpenBytes(const QByteArray& bytes, bool plain = false);
    bool GaveUp() const { return plain_ && plainPart_ == TPlainXml::TPart::GaveUp; }
    // Reads the document again from its start, with QXmlStreamReader (also
    // after a first look at its head, without opening it again).
    void Restart();
    // Reads from a text in memory (UTF-8).
    void OpenText(const std::string& utf8);

    // The next part; false at the end of the document or at a syntax error
    // (the parts read until then stay read, as the readers want).
    bool Next(platform::TProgress& progress = platform::NoProgress());
    bool Cancelled() const { return cancelled_; }
    // The document is not well-formed XML (the parts before the fault were read).
    bool Failed() const { return !cancelled_ && reader_.hasError(); }
    // After Failed: the message that names the source, the line of the fault and
    // what is wrong there, and says that what was read before is kept.
    std::string DamageMessage(const std::string& source) const;
    bool IsStart() const {
        return plain_ ? plainPart_ == TPlainXml::TPart::Start
                      : reader_.tokenType() == QXmlStreamReader::StartElement;
    }
    bool IsEnd() const {
        return plain_ ? plainPart_ == TPlainXml::TPart::End
                      : reader_.tokenType() == QXmlStreamReader::EndElement;
    }
    // The element name of the part (qualified, as written), compared without regard to case.
    bool NameIs(const char* name) const;
    std::string Name() const;
    // The attribute of the current start tag with that name (case ignored), the
    // program's own escapes read; empty when absent.
    std::string Attribute(const char* name) const;
    const QXmlStreamAttributes& Attributes() const;
    // The document's bytes not read yet, when they are at hand (empty otherwise).
    std::string_view Ahead() const;
    // Right after a start tag: the element's text, surrounding blanks removed and
    // "\n" pairs turned into line breaks; empty when the next part is no text
    // (that part is then handed out by the next call of Next).
    std::string ReadText();

private:
    void Decode(bool plain);                 // bytes_ to the reader, its encoding decided
    bool Feed();                             // the next piece of bytes_; false when all are given
    QXmlStreamReader::TokenType ReadToken(); // readNext, fed until it has a whole part
    std::string ReadPlainText();
    QXmlStreamReader reader_;
    std::unique_ptr<platform::TBigBuffer> buffer_; // the bytes of a big file
    QByteArray bytes_;
    qsizetype fed_ = 0;
    QString text_;
    mutable QXmlStreamAttributes attributes_;
    std::unique_ptr<TPlainXml> plain_;
    TPlainXml::TPart plainPart_ = TPlainXml::TPart::Other;
    bool pushedBack_ = false;
    bool cancelled_ = false;
    qint64 total_ = 0;
    int sinceReport_ = 0;
};

// Element text as the readers take it: surrounding blanks removed, then the
// program's own escapes read ("\n" is CR LF, see xml_text_escape.h). Entities are
// already resolved by the scanner.
std::string XmlUnescape(std::string_view text);
