#pragma once
// The bytes of an XML document of GPS data, read a piece at a time from a file
// (never gathered whole: a file may hold gigabytes) or from memory, with its
// encoding decided as for every text file, and each piece made ready for
// QXmlStreamReader.
#include "gps/files/xml_controls.h"
#include "platform/outcome.h"
#include "platform/progress.h"
#include "platform/regular_file.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

// How the pieces reach the scanner.
enum class TXmlCoding {
    Bytes,   // UTF-8 (or ASCII) bytes as they are: QXmlStreamReader decodes them
    Utf8,    // a UTF-8 text in memory, given as text whatever its declaration says
    Utf16Le, // after a byte-order mark, decoded here: the declaration names an
    Utf16Be, //   encoding the text no longer has
    Cp1252,  // Windows-1252, decoded here one byte a character
};

class TXmlSource {
public:
    // A regular file; the failure carries "Can not open '%s'". What cannot be XML
    // text (zero bytes in its head) is refused before it is read, unless the
    // bytes before them hold a whole document: what follows its root is then no
    // part of it, whatever it is. The padding that ends a file (NUL bytes, the
    // end mark, blanks) is no part of the document: a file that holds nothing
    // else is refused too. The padding is looked at a piece at a time, Stop
    // heard between pieces (a cancelled outcome).
    platform::TOutcome OpenFile(const std::string& fileName,
                                platform::TProgress& progress = platform::NoProgress());
    void OpenMemory(QByteArray bytes, TXmlCoding coding);

    // The document's size: up to the padding that ends the file.
    std::int64_t Size() const { return size_; }
    // The file's (or the bytes') whole size, padding included: what progress counts to.
    std::int64_t FileSize() const { return inMemory_ ? memory_.size() : file_.Size(); }
    // Where the document's text starts: after the byte-order mark of UTF-16.
    std::int64_t Start() const {
        return coding_ == TXmlCoding::Utf16Le || coding_ == TXmlCoding::Utf16Be ? 2 : 0;
    }
    // Up to count bytes from offset; the count read (short only at the end).
    std::int64_t Read(std::int64_t offset, char* out, std::int64_t count) const;

    // The encoding: a byte-order mark, else the declaration, else UTF-8 when the
    // whole document is, else Windows-1252. A document in memory was given its
    // own. The bytes are looked at a piece at a time, Stop heard between pieces
    // (false when it was pressed).
    bool Decide(platform::TProgress& progress);
    TXmlCoding Coding() const { return coding_; }
    // The UTF-8 or ASCII bytes may also be read by the plain scanner.
    bool PlainReadable() const { return plainReadable_; }

    // The next piece of the document from offset, as the scanner takes it:
    // control characters that XML cannot hold are given as the program's escape
    // ("\u000C"), so that the file reads whole and its texts get them back. A
    // character cut at the end of the piece waits for the next one. Empty at the
    // end; next: where the following piece starts.
    void Piece(std::int64_t offset, std::int64_t count, std::int64_t& next, QByteArray& bytes,
               QString& text) const;

private:
    // Read whatever the document's size.
    std::int64_t RawRead(std::int64_t offset, char* out, std::int64_t count) const;
    // The character at b: a byte, or a UTF-16 unit of the file's order.
    char32_t UnitAt(const unsigned char* b) const;
    // Whether all from offset from to the end is padding, looked at a piece at a time.
    // A cancelled look (progress) is no padding.
    bool PaddingFrom(std::int64_t from, platform::TProgress& progress) const;
    // Where the data end that the padding before end follows, looked at a piece
    // at a time from end backward; -1 when the look was cancelled (progress).
    std::int64_t DataEnd(std::int64_t end, platform::TProgress& progress = platform::NoProgress()) const;

    platform::TRegularFile file_;
    QByteArray memory_;
    bool inMemory_ = false;
    std::int64_t size_ = 0;
    TXmlCoding coding_ = TXmlCoding::Bytes;
    bool decided_ = false;
    bool plainReadable_ = false;
    int utf16_ = 0; // 1 little-endian, 2 big-endian (by the byte-order mark)
};

// The bytes with each raw control given as the program's escape ("\u000C").
QByteArray EscapeRawControls(std::string_view bytes);
