#pragma once
// The pull scanner that the XML readers of GPS files share: QXmlStreamReader over
// the file's text, with the file's encoding decided as for every text file (a
// byte-order mark, else the declaration, else UTF-8 when valid, else
// Windows-1252), one part of look-ahead for element texts, and progress.
// The file is read as it goes, a piece at a time, never whole: one part (a
// text, a tag, a comment) may take up to kLongestPart characters, and a longer
// one ends the reading as damage, so that memory stays bounded whatever the
// file holds; Stop is heard inside a long part too.
#include "gps/files/plain_xml.h"
#include "gps/files/xml_source.h"
#include "platform/outcome.h"
#include "platform/progress.h"

#include <QXmlStreamReader>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TXmlScan {
public:
    TXmlScan();
    ~TXmlScan();
    // Opens the file; the failure carries "Can not open '%s'". plain: a UTF-8
    // or ASCII document is first read with TPlainXml; when that gives up
    // (GaveUp), the caller drops what it read and starts again after Restart.
    // The padding that ends the file is looked at with Stop heard (progress).
    platform::TOutcome Open(const std::string& fileName, bool plain = false,
                            platform::TProgress& progress = platform::NoProgress());
    // The same for a document's bytes held in memory.
    void OpenBytes(const QByteArray& bytes, bool plain = false);
    bool GaveUp() const { return plain_ && plainPart_ == TPlainXml::TPart::GaveUp; }
    // Reads the document again from its start, with QXmlStreamReader (also
    // after a first look at its head, without opening it again).
    void Restart();
    // Reads from a text in memory (UTF-8).
    void OpenText(const std::string& utf8);

    // The characters that one part may take, a raw control character counting
    // as the six of its escape.
    static constexpr std::int64_t kLongestPart = std::int64_t{16} << 20;
    // For tests: a shorter bound, set before the first part.
    void SetLongestPart(std::int64_t characters) { longestPart_ = characters; }
    // The most held at once: bytes of the plain scanner's window, or characters
    // given to QXmlStreamReader for one part; for tests.
    std::int64_t MostHeld() const { return mostHeld_; }

    // The next part; false at the end of the document or at a syntax error
    // (the parts read until then stay read, as the readers want).
    bool Next(platform::TProgress& progress = platform::NoProgress());
    bool Cancelled() const { return cancelled_; }
    // The document is not well-formed XML (the parts before the fault were read).
    // What follows its root element is no part of it: a fault there is none.
    bool Failed() const { return !cancelled_ && reader_.hasError() && !rootEnded_; }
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
    // The document's bytes not read yet that are at hand (empty when none), and
    // where they start in the document.
    std::string_view Ahead() const;
    std::int64_t AheadOffset() const;
    // Right after a start tag: the element's text, surrounding blanks removed and
    // "\n" pairs turned into line breaks; empty when the next part is no text
    // (that part is then handed out by the next call of Next).
    std::string ReadText();

private:
    // Next, without looking at the root's end.
    bool NextPart(platform::TProgress& progress);
    bool Prepare();                          // the encoding decided, the first bytes at hand
    bool Feed();                             // the next piece to the reader; false when all are given
    bool Refill();                           // the plain scanner's window kept LongestPart ahead
    QXmlStreamReader::TokenType ReadToken(); // readNext, fed until it has a whole part
    bool Heard();                            // progress reported; false once Stop was pressed
    void RaiseTooLong();                     // a part longer than LongestPart ends the reading
    std::string ReadPlainText();
    TPlainXml::TPart PlainNext();
    void Reset();
    TXmlSource source_;
    bool prepared_ = false;
    bool plainAsked_ = false;
    QXmlStreamReader reader_;
    std::int64_t fed_ = 0;         // the source's bytes given to the reader
    std::int64_t partStart_ = 0;   // the reader's character offset at the end of its last part
    std::string window_;           // the plain scanner's bytes
    std::int64_t windowStart_ = 0; // where they start in the source
    bool windowFinal_ = false;     // they end the source
    std::int64_t longestPart_ = kLongestPart;
    std::int64_t mostHeld_ = 0;
    platform::TProgress* progress_ = &platform::NoProgress();
    mutable QXmlStreamAttributes attributes_;
    std::unique_ptr<TPlainXml> plain_;
    TPlainXml::TPart plainPart_ = TPlainXml::TPart::Other;
    bool pushedBack_ = false;
    bool cancelled_ = false;
    bool tooLong_ = false;
    int sinceReport_ = 0;
    std::int64_t depth_ = 0; // elements open
    bool rootEnded_ = false;
};

// Element text as the readers take it: surrounding blanks removed, then the
// program's own escapes read ("\n" is CR LF, see xml_text_escape.h). Entities are
// already resolved by the scanner.
std::string XmlUnescape(std::string_view text);
