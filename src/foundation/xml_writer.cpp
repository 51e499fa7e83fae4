#include "foundation/xml_writer.h"

#include "foundation/c_format.h"
#include "foundation/xml_text_escape.h"
#include "platform/string_false_alarms.h"
#include "platform/text_codec.h"

#include <QString>

#include <algorithm>

namespace {

STRING_FALSE_ALARMS_OFF
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}
STRING_FALSE_ALARMS_ON

bool SameName(const std::string& a, const std::string& b) {
    // Names are nearly always ASCII: compared here without building QStrings.
    if (platform::AsciiPrefix(a) == a.size() && platform::AsciiPrefix(b) == b.size())
        return platform::SameAsciiNoCase(a, b);
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// Whether the escapes and the entities would change the text: a backslash,
// a control character, the start of U+FFFE/U+FFFF or a markup character.
bool NeedsEscape(std::string_view s) {
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        // 0x7F and 0xC2 (which leads the C1 controls) for BlankControls
        if (u < 0x20 || u == 0x7F || u == 0xC2 || u == 0xEF || c == '\\' || c == '&' || c == '<' ||
            c == '>' || c == '"')
            return true;
    }
    return false;
}

// A control character other than a tab or a line end, which no page may hold
// (HTML has no reference for it either: browsers drop it or show it as a
// fault, and readers stop at it), is a blank in HTML, as a NUL is in the text export.
// That is C0 but tab and line ends, DEL, and C1 (U+0080 to U+009F, which a
// Windows-1252 page would otherwise show as the characters of those bytes).
std::string BlankControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0x7F) {
            out += ' ';
        } else if (u == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out += ' ';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

constexpr std::string_view kSpaces = "                                                                ";

} // namespace

std::string EscapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string EscapeHtmlText(std::string_view text) {
    static constexpr std::string_view kBreak = "<br>";
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0;;) {
        const std::size_t next = text.find(kBreak, at);
        out += BlankControls(EscapeMarkup(
            text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at)));
        if (next == std::string_view::npos) return out;
        out += kBreak;
        at = next + kBreak.size();
    }
}

// Ended by an exception, the document is dropped rather than closed and saved cut.
TxmlWriter::~TxmlWriter() {
    if (WriterEndedByException()) {
        Discard();
        return;
    }
    CloseAll();
    Close();
}

bool TxmlWriter::Open(const std::string& name, bool html, platform::TNameOrigin origin) {
    elements_.clear();
    attributes_.clear();
    HasText = false;
    OpenTag.clear();
    html_ = html;
    if (!OpenWrite(name, origin)) return false;
    Write(html ? "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
               : "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>");
    return true;
}

bool TxmlWriter::OpenString(std::string& target, bool html) {
    elements_.clear();
    attributes_.clear();
    HasText = false;
    OpenTag.clear();
    html_ = html;
    TtxtFile::OpenString(target);
    Write(html ? "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
               : "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>");
    return true;
}

// The file declares ISO-8859-1 (HTML pages are read as Windows-1252): in XML the
// characters of Windows-1252 outside ISO-8859-1 (0x80 to 0x9F) and those it lacks
// are written as character references, so that every reader sees the same text.
bool TxmlWriter::EncodeForFile(std::string_view utf8, bool /*fileStart*/, std::string& out) const {
    if (html_) {
        out += platform::Utf8ToCp1252(utf8, platform::Unmappable::XmlRef);
        return true;
    }
    AppendLatin1Xml(utf8, out);
    return true;
}

void TxmlWriter::AppendLatin1Xml(std::string_view utf8, std::string& out) {
    out.reserve(out.size() + utf8.size());
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        char32_t cp = it->unicode();
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        if (cp <= 0x7F || (cp >= 0xA0 && cp <= 0xFF))
            out += static_cast<char>(cp);
        else
            out += qorUtil::FormatC("&#%u;", static_cast<unsigned>(cp));
    }
}

void TxmlWriter::WriteIndent(std::size_t depth) {
    for (std::size_t n = depth > 1 ? 2 * (depth - 1) : 0; n > 0;) {
        const std::size_t part = std::min(n, kSpaces.size());
        Write(kSpaces.substr(0, part));
        n -= part;
    }
}

void TxmlWriter::AddAttribute(const std::string& name, const std::string& value) {
    for (auto& [n, v] : attributes_) {
        if (SameName(n, name)) {
            v += "; " + value;
            return;
        }
    }
    attributes_.emplace_back(name, value);
}

void TxmlWriter::AddAttributeInt(const std::string& name, int value) {
    AddAttribute(name, std::to_string(value));
}

void TxmlWriter::StartElement(const std::string& name) {
    if (!OpenTag.empty() && !HasText) Write(">");
    HasText = false;
    OpenTag = name;
    elements_.push_back(name);
    Write("\n");
    WriteIndent(elements_.size());
    Write("<");
    Write(name);
    for (const auto& [n, v] : attributes_) {
        Write(" ");
        Write(n);
        Write("=\"");
        Write(!NeedsEscape(v) ? v
              : html_         ? BlankControls(EscapeMarkup(v))
                              : EscapeMarkup(EscapeXmlText(v, false)));
        Write("\"");
    }
    attributes_.clear();
}

void TxmlWriter::EndElement() {
    if (elements_.empty()) return;
    const std::string& name = elements_.back();
    if (OpenTag != name) {
        Write("\n");
        WriteIndent(elements_.size());
    }
    if (OpenTag == name && !HasText) {
        Write("/>");
    } else {
        Write("</");
        Write(name);
        Write(">");
    }
    elements_.pop_back();
    HasText = false;
    OpenTag.clear();
}

// In HTML "<br>" stays a line break and CR LF becomes a visible "\n"; in XML
// "<br>" is text like any other and what XML cannot hold takes our own escapes.
std::string TxmlWriter::Escape(const std::string& text) const {
    if (!NeedsEscape(text)) return text;
    if (!html_) return EscapeMarkup(EscapeXmlText(text, true));
    std::string s = EscapeHtmlText(text);
    ReplaceAll(s, "\r\n", "\\n");
    return s;
}

void TxmlWriter::Text(const std::string& text) {
    WriteContent(Escape(text));
}

void TxmlWriter::Markup(const std::string& markup) {
    WriteContent(markup);
}

void TxmlWriter::WriteContent(const std::string& content) {
    if (!OpenTag.empty() && !HasText) {
        Write(">");
    } else {
        Write("\n");
        WriteIndent(elements_.size());
        Write("  ");
    }
    HasText = true;
    Write(content);
}

// A comment written while a start tag is open closes it first, so that the
// comment stands as a child; the element then ends with a closing tag.
void TxmlWriter::Comment(const std::string& text) {
    if (!OpenTag.empty() && !HasText) {
        Write(">");
        OpenTag.clear();
    }
    std::string body = text;
    // "--" may not stand inside an XML comment.
    if (!html_)
        while (body.find("--") != std::string::npos)
            ReplaceAll(body, "--", "- -");
    Write("\n");
    WriteIndent(elements_.size());
    Write("  <!-- " + body + " -->");
}

void TxmlWriter::CloseAll() {
    while (!elements_.empty())
        EndElement();
}
