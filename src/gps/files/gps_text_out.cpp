#include "gps/files/gps_text_out.h"

#include "foundation/c_format.h"
#include "foundation/number_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/write_permit.h"
#include "foundation/xml_writer.h"
#include "platform/atomic_file.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <functional>

namespace {

// "\n" as CR LF, appended to out.
void AppendCrLf(std::string_view text, std::string& out) {
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            out.append(text.substr(start));
            break;
        }
        out.append(text.substr(start, end - start));
        out.append("\r\n");
        start = end + 1;
    }
}

// Writes head, then text converted piece by piece: convert appends the bytes of
// a piece to out. Pieces end before a byte that starts a character, so no
// UTF-8 sequence is cut.
void WritePieces(platform::AtomicFile& file, std::string_view head, std::string_view text,
                 const std::function<void(std::string_view, std::string&)>& convert) {
    std::string bytes(head);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(at + TGpsFileOut::kPiece, text.size());
        while (end < text.size() && end > at + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        convert(text.substr(at, end - at), bytes);
        file.Write(bytes);
        bytes.clear();
        at = end;
    }
    if (!bytes.empty()) file.Write(bytes);
}

// Valid UTF-8 as TxmlWriter::AppendLatin1Xml writes it, then with CR LF.
void AppendLatin1XmlCrLf(std::string_view utf8, std::string& out) {
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t ascii = platform::AsciiPrefix(utf8.substr(i));
        AppendCrLf(utf8.substr(i, ascii), out);
        i += ascii;
        if (i >= utf8.size()) break;
        char32_t cp;
        std::size_t length = platform::DecodeUtf8(utf8, i, cp);
        if (length == 0) { // the callers checked the text: never met
            length = 1;
            cp = 0xFFFD;
        }
        i += length;
        if (cp >= 0xA0 && cp <= 0xFF) {
            out += static_cast<char>(cp);
        } else {
            out += "&#";
            qorUtil::AppendInt(out, static_cast<long long>(cp));
            out += ';';
        }
    }
}

} // namespace

TGpsFileOut::TGpsFileOut(const std::string& fileName, TKind kind, platform::TNameOrigin origin)
    : fileName_(fileName), kind_(kind), permit_(MayWrite(fileName, origin)),
      file_(std::make_unique<platform::AtomicFile>(fileName, origin)), opened_(permit_ && file_->Open()) {}

TGpsFileOut::~TGpsFileOut() = default;

// XML: valid UTF-8 decodes alike alone and within the whole text, whichever
// of the two conversions of Finish the whole text would have taken. Text:
// ASCII is the same bytes in both encodings Finish may choose.
void TGpsFileOut::Flush(std::string& text) {
    if (!opened_ || holding_) return;
    if (kind_ == Xml ? !platform::IsValidUtf8(text) : platform::AsciiPrefix(text) != text.size()) {
        holding_ = true;
        return;
    }
    bytes_.clear();
    if (kind_ == Xml)
        AppendLatin1XmlCrLf(text, bytes_);
    else
        AppendCrLf(text, bytes_);
    file_->Write(bytes_);
    written_ = written_ || !bytes_.empty();
    text.clear();
}

void TGpsFileOut::FinishXml(std::string_view rest) {
    if (platform::IsValidUtf8(rest)) {
        WritePieces(*file_, {}, rest, AppendLatin1XmlCrLf);
        return;
    }
    // Broken bytes are replaced as the XML writer replaces them, the text whole.
    std::string bytes;
    TxmlWriter::AppendLatin1Xml(rest, bytes);
    std::string withCrLf;
    AppendCrLf(bytes, withCrLf);
    file_->Write(withCrLf);
}

void TGpsFileOut::FinishText(std::string_view rest) {
    // What Flush wrote is ASCII: the rest's first line is judged alone as well.
    if (platform::Cp1252ReadsBack(rest, !written_)) {
        WritePieces(*file_, {}, rest, [](std::string_view piece, std::string& out) {
            std::string bytes;
            platform::AppendCp1252Exact(piece, bytes);
            AppendCrLf(bytes, out);
        });
        return;
    }
    // UTF-8 after all: the ASCII written so far goes behind the byte-order mark.
    std::string_view head = platform::kUtf8Bom;
    if (written_) {
        file_->Rewrite(head, [](std::string_view piece) { return std::string(piece); });
        head = {};
    }
    WritePieces(*file_, head, rest, [](std::string_view piece, std::string& out) {
        std::string bytes;
        platform::AppendValidUtf8(piece, bytes);
        AppendCrLf(bytes, out);
    });
}

platform::TOutcome TGpsFileOut::Finish(std::string_view rest) {
    if (!permit_) return permit_;
    if (!opened_) return SaveFailure(fileName_, file_->Failure());
    if (kind_ == Xml)
        FinishXml(rest);
    else
        FinishText(rest);
    if (!file_->Commit()) return SaveFailure(fileName_, file_->Failure());
    return {};
}

platform::TOutcome SaveGpsText(const std::string& fileName, std::string_view utf8,
                               platform::TNameOrigin origin) {
    return TGpsFileOut(fileName, TGpsFileOut::Text, origin).Finish(utf8);
}

platform::TOutcome SaveGpsXml(const std::string& fileName, std::string_view utf8,
                              platform::TNameOrigin origin) {
    return TGpsFileOut(fileName, TGpsFileOut::Xml, origin).Finish(utf8);
}
