/*
 * Reads a simple subset of XML in one forward pass and hands out one part per call of Next: a
 * start, an end, text, something else, or the end of the document. Whatever falls outside the
 * subset, broken or just unusual, makes it give up for good, so that a full reader can take the
 * document instead. Next chooses between Markup and CharacterData, which move the shared position
 * at_ through bytes_. Start tags push onto open_, prefixMarks_ and prefixes_, and ends unwind them
 * together. The name, attributes and text describe the latest parts and are overwritten by later
 * ones, so a caller takes them before going on.
 */
#include "gps/files/plain_xml.h"

#include "gps/files/xml_controls.h"
#include "platform/text_codec.h"

#include <algorithm>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Narrower than XML itself: a name with letters beyond ASCII ends in giving up. The colon is left
// out because ReadName counts it separately.
bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The characters a document may hold beyond ASCII; the C1 controls, U+FFFE
// and U+FFFF are left to the full reader.
bool IsPlainCharacter(char32_t cp) {
    return (cp >= 0xA0 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Sets prefix just when there is a colon: "a:b" gives "a", while a plain name leaves prefix as it
// was.
bool IsPrefixedName(std::string_view name, std::string_view& prefix) {
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) return false;
    prefix = name.substr(0, colon);
    return true;
}

bool IsReservedNamespace(std::string_view uri) {
    return uri == "http://www.w3.org/XML/1998/namespace" || uri == "http://www.w3.org/2000/xmlns/";
}

} // namespace

// The flag is permanent, as Next tests it first. Returning the part lets a caller record the
// failure and leave in one statement.
TPlainXml::TPart TPlainXml::GiveUp() {
    gaveUp_ = true;
    return TPart::GaveUp;
}

// Tells whether anything was skipped, since some places require a blank and others merely allow
// it.
bool TPlainXml::SkipBlanks() {
    const std::size_t from = at_;
    while (at_ < bytes_.size() && IsBlank(bytes_[at_]))
        ++at_;
    return at_ > from;
}

// A name of ASCII letters, digits, "_", "-" and ".", with at most one colon
// between two such parts.
bool TPlainXml::ReadName(std::string_view& name) {
    // Each turn reads one part and needs a name start, so ":a", "a:" and "a:1" fail, and a second
    // colon fails as in "a:b:c". On failure at_ is not put back, which does no harm because the
    // callers give up.
    const std::size_t from = at_;
    bool colon = false;
    for (;;) {
        if (at_ >= bytes_.size() || !IsNameStart(bytes_[at_])) return false;
        while (at_ < bytes_.size() && IsNameChar(bytes_[at_]))
            ++at_;
        if (at_ < bytes_.size() && bytes_[at_] == ':') {
            if (colon) return false;
            colon = true;
            ++at_;
            continue;
        }
        break;
    }
    name = bytes_.substr(from, at_ - from);
    return true;
}

// At "&": a predefined entity or a character reference, appended to out.
bool TPlainXml::ReadReference(std::string& out) {
    const std::size_t end = bytes_.find(';', at_);
    // The longest form accepted, "&#x" with seven digits, has its ";" 10 bytes after the "&".
    if (end == std::string_view::npos || end - at_ > 12) return false;
    const std::string_view ref = bytes_.substr(at_ + 1, end - at_ - 1);
    at_ = end + 1;
    if (ref == "lt") {
        out += '<';
    } else if (ref == "gt") {
        out += '>';
    } else if (ref == "amp") {
        out += '&';
    } else if (ref == "quot") {
        out += '"';
    } else if (ref == "apos") {
        out += '\'';
    } else if (ref.size() >= 2 && ref[0] == '#') {
        // A small x marks hexadecimal; with "X" the letter is taken for a decimal digit and
        // refused.
        const bool hex = ref[1] == 'x';
        const std::string_view digits = ref.substr(hex ? 2 : 1);
        // Seven hexadecimal digits stay below 2 to the power of 28, so cp cannot overflow before
        // its range is checked.
        if (digits.empty() || digits.size() > 7) return false;
        char32_t cp = 0;
        for (const char c : digits) {
            int v;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            else
                return false;
            // "&#x41;" gives 4 * 16 + 1 = 65, the letter A.
            cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(v);
        }
        // Of the control characters, tab, line feed and carriage return may be written as
        // references. Surrogates fail in IsPlainCharacter.
        if (!(cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp < 0x7F) || IsPlainCharacter(cp)))
            return false;
        platform::AppendUtf8(out, cp);
    } else {
        return false;
    }
    return true;
}

// At a byte beyond ASCII: one whole, shortest-form UTF-8 character, appended.
bool TPlainXml::ReadUtf8(std::string& out) {
    char32_t cp;
    const std::size_t length = platform::DecodeUtf8(bytes_, at_, cp);
    // On failure neither at_ nor out has changed.
    if (length == 0 || !IsPlainCharacter(cp)) return false;
    out.append(bytes_.substr(at_, length));
    at_ += length;
    return true;
}

// The characters up to end, which only need to be characters.
bool TPlainXml::SkipCharacters(std::size_t end) {
    // ReadUtf8 needs somewhere to append; the text itself is not used. The end has to lie on an
    // ASCII byte, as it does for both callers, because a longer character is stepped over whole.
    std::string ignored;
    while (at_ < end) {
        if (static_cast<unsigned char>(bytes_[at_]) < 0x80) {
            ++at_;
        } else if (!ReadUtf8(ignored)) {
            return false;
        }
    }
    return true;
}

bool TPlainXml::IsDeclarationAt(std::size_t at) const {
    // Holds just at offset 0 of the document, base_ included. The blank after "<?xml" tells a
    // declaration from an instruction whose name merely begins with xml, such as
    // "<?xml-stylesheet".
    return base_ + at == 0 && bytes_.starts_with("<?xml") && bytes_.size() > 5 && IsBlank(bytes_[5]);
}

bool TPlainXml::PrefixDeclared(std::string_view prefix) const {
    // The list holds the declarations of the elements still open, so an inner tag may use a prefix
    // declared further out.
    return std::find(prefixes_.begin(), prefixes_.end(), prefix) != prefixes_.end();
}

TPlainXml::TPart TPlainXml::Next() {
    if (gaveUp_) return TPart::GaveUp;
    if (done_) return TPart::EndOfDocument;
    // An empty element such as "<a/>" gives Start on one call and End on the next, with no bytes
    // read for the End. The unwinding has to match that of EndTag.
    if (pendingEnd_) {
        pendingEnd_ = false;
        open_.pop_back();
        prefixes_.resize(prefixMarks_.back());
        prefixMarks_.pop_back();
        return TPart::End;
    }
    if (!started_) {
        // The start of the document is a part, its declaration when it has one.
        started_ = true;
        // Without a declaration this part takes no bytes. With one, control goes on to Markup,
        // which reads it and returns the same kind of part.
        if (!IsDeclarationAt(0)) return TPart::Other;
    }
    if (open_.empty()) {
        // Outside the root: blanks only, which are no part.
        SkipBlanks();
        if (at_ >= bytes_.size()) {
            // Running out of bytes is a proper end when a root element was read and final_ is set;
            // otherwise the document is incomplete.
            if (!rootSeen_ || !final_) return GiveUp();
            done_ = true;
            return TPart::EndOfDocument;
        }
        if (bytes_[at_] != '<') return GiveUp();
        return Markup();
    }
    // An element is still open here, so the end of the bytes cannot be the end of the document.
    if (at_ >= bytes_.size()) return GiveUp();
    const std::size_t start = at_;
    // A CDATA section begins with "<" but is text, so it goes to CharacterData, which can join it
    // with the text around it.
    const TPart part =
        bytes_[at_] == '<' && !bytes_.substr(at_).starts_with("<![CDATA[") ? Markup() : CharacterData();
    // Inside the root, a part that took more than longest_ bytes is refused even though it was
    // read well.
    return part != TPart::GaveUp && at_ - start > longest_ ? GiveUp() : part;
}

TPlainXml::TPart TPlainXml::Markup() {
    const std::string_view rest = bytes_.substr(at_);
    // The order of the tests matters: "<!--" has to come before "<!", which refuses what else
    // begins that way, such as a document type. An "<?xml" later in the document falls to
    // Instruction, which rejects that target.
    if (rest.starts_with("<?")) {
        if (IsDeclarationAt(at_)) return Declaration() ? TPart::Other : GiveUp();
        return Instruction() ? TPart::Other : GiveUp();
    }
    if (rest.starts_with("<!--")) return Comment() ? TPart::Other : GiveUp();
    if (rest.starts_with("</")) return EndTag();
    if (rest.starts_with("<!")) return GiveUp();
    return StartTag();
}

// <?xml version="1.0" [encoding="UTF-8"|"ISO-8859-1"] [standalone="yes"|"no"]?>
bool TPlainXml::Declaration() {
    at_ += 5;
    const char* keys[] = {"version", "encoding", "standalone"};
    int key = 0;
    // key is the first keyword still allowed, and the search for a name moves it forward, so the
    // order is fixed while encoding may be left out. With version and then standalone it goes 0,
    // 1, 2, 3; an encoding after that finds key at 3 and fails.
    for (;;) {
        const bool blank = SkipBlanks();
        if (bytes_.substr(at_).starts_with("?>")) {
            at_ += 2;
            // At least the version must have been read.
            return key > 0;
        }
        if (!blank) return false;
        std::string_view name;
        if (!ReadName(name) || (key == 0 && name != "version")) return false;
        while (key < 3 && name != keys[key])
            ++key;
        if (key == 3) return false;
        SkipBlanks();
        if (at_ >= bytes_.size() || bytes_[at_] != '=') return false;
        ++at_;
        SkipBlanks();
        if (at_ >= bytes_.size() || (bytes_[at_] != '"' && bytes_[at_] != '\'')) return false;
        // The value ends at the same kind of quote that opened it.
        const std::size_t close = bytes_.find(bytes_[at_], at_ + 1);
        if (close == std::string_view::npos) return false;
        const std::string_view value = bytes_.substr(at_ + 1, close - at_ - 1);
        at_ = close + 1;
        // Encoding names are compared without regard to case; the version and
        // standalone values are exact words.
        const bool good = key == 0   ? value == "1.0"
                          : key == 1 ? platform::SameAsciiNoCase(value, "utf-8") ||
                                           platform::SameAsciiNoCase(value, "iso-8859-1")
                                     : value == "yes" || value == "no";
        if (!good) return false;
        ++key;
    }
}

bool TPlainXml::Comment() {
    const std::size_t body = at_ + 4;
    // The first "--" has to be the one that closes the comment, so "<!-- a -- b -->" and a comment
    // ending in "--->" both fail.
    const std::size_t end = bytes_.find("--", body);
    if (end == std::string_view::npos || end + 2 >= bytes_.size() || bytes_[end + 2] != '>') return false;
    at_ = body;
    if (!SkipCharacters(end)) return false;
    at_ = end + 3;
    return true;
}

bool TPlainXml::Instruction() {
    at_ += 2;
    std::string_view target;
    if (!ReadName(target) || target.find(':') != std::string_view::npos) return false;
    if (platform::SameAsciiNoCase(target, "xml")) return false;
    const std::size_t end = bytes_.find("?>", at_);
    if (end == std::string_view::npos) return false;
    // Something after the target must be parted from it by a blank; "<?a?>" with nothing after it
    // is accepted.
    if ((end > at_ && !IsBlank(bytes_[at_])) || !SkipCharacters(end)) return false;
    at_ = end + 2;
    return true;
}

TPlainXml::TPart TPlainXml::StartTag() {
    if (open_.empty() && rootSeen_) return GiveUp(); // a second root
    ++at_;
    std::string_view name;
    if (!ReadName(name)) return GiveUp();
    attributes_.clear();
    // Remembers how many prefixes were in force before this tag. With two in force and one
    // declared here the list grows to three, and the end tag cuts it back to two. The mark is
    // pushed even when the tag declares nothing, because each end pops one.
    prefixMarks_.push_back(prefixes_.size());
    bool defaultDeclared = false;
    for (;;) {
        const bool blank = SkipBlanks();
        if (at_ >= bytes_.size()) return GiveUp();
        if (bytes_[at_] == '>' || bytes_.substr(at_).starts_with("/>")) break;
        // A blank before the closing ">" is optional, but attributes must be parted by one:
        // a="1"b="2" is refused.
        if (!blank) return GiveUp();
        TAttribute attribute;
        if (!ReadName(attribute.name)) return GiveUp();
        SkipBlanks();
        if (at_ >= bytes_.size() || bytes_[at_] != '=') return GiveUp();
        ++at_;
        SkipBlanks();
        if (at_ >= bytes_.size() || (bytes_[at_] != '"' && bytes_[at_] != '\'')) return GiveUp();
        const char quote = bytes_[at_++];
        std::string& value = attribute.value;
        // Copies a run of ordinary bytes at once, then deals with the single byte that stopped it,
        // until the closing quote.
        for (;;) {
            const std::size_t from = at_;
            while (at_ < bytes_.size()) {
                const char c = bytes_[at_];
                if (c == quote || c == '&' || c == '<' || IsBlank(c) ||
                    static_cast<unsigned char>(c) >= 0x80 || IsRawControl(static_cast<unsigned char>(c)))
                    break;
                ++at_;
            }
            value.append(bytes_.substr(from, at_ - from));
            if (at_ >= bytes_.size()) return GiveUp();
            const char c = bytes_[at_];
            if (c == quote) {
                ++at_;
                break;
            }
            if (c == '<') return GiveUp();
            if (c == '&') {
                if (!ReadReference(value)) return GiveUp();
            } else if (IsRawControl(static_cast<unsigned char>(c))) {
                AppendControlEscape(value, static_cast<unsigned char>(c));
                ++at_;
            } else if (IsBlank(c)) {
                // Blanks written as such read as spaces, a line end as one.
                value += ' ';
                // A carriage return and line feed together become one space. A line end written as
                // "&#10;" comes through ReadReference and stays a line end.
                at_ += c == '\r' && at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '\n' ? 2 : 1;
            } else if (!ReadUtf8(value)) {
                return GiveUp();
            }
        }
        // Namespace declarations are no attributes.
        std::string_view prefix;
        if (attribute.name == "xmlns") {
            if (defaultDeclared || IsReservedNamespace(value)) return GiveUp();
            defaultDeclared = true;
        } else if (IsPrefixedName(attribute.name, prefix) && prefix == "xmlns") {
            // Skips "xmlns:". The search for duplicates starts at this tag's mark, so a prefix may
            // be declared again inside an element that already has it, but not twice in one tag.
            const std::string_view declared = attribute.name.substr(6);
            if (value.empty() || declared == "xml" || declared == "xmlns" || IsReservedNamespace(value) ||
                std::find(prefixes_.begin() + static_cast<std::ptrdiff_t>(prefixMarks_.back()),
                          prefixes_.end(), declared) != prefixes_.end())
                return GiveUp();
            prefixes_.emplace_back(declared);
        } else {
            attributes_.push_back(std::move(attribute));
        }
    }
    // Names are checked once every declaration of the tag is known. Two
    // attributes with one local name could share a namespace: left to the
    // full reader.
    std::string_view prefix;
    if (IsPrefixedName(name, prefix) && !PrefixDeclared(prefix)) return GiveUp();
    for (std::size_t i = 0; i < attributes_.size(); ++i) {
        const std::string_view a = attributes_[i].name;
        if (IsPrefixedName(a, prefix) && !PrefixDeclared(prefix)) return GiveUp();
        // Without a colon, find gives npos and adding 1 wraps to 0, so the whole name is the local
        // one.
        const std::string_view local = a.substr(a.find(':') + 1);
        for (std::size_t k = 0; k < i; ++k) {
            const std::string_view b = attributes_[k].name;
            // "a:id" with "b:id" is refused, while "id" with "a:id" passes, since an attribute
            // without a prefix belongs to no namespace.
            if (b == a || (b.substr(b.find(':') + 1) == local && b.find(':') != std::string_view::npos &&
                           a.find(':') != std::string_view::npos))
                return GiveUp();
        }
    }
    name_ = name;
    open_.emplace_back(name);
    rootSeen_ = true;
    // The loop above stopped at ">" or "/>", so this one byte tells them apart.
    if (bytes_[at_] == '/') {
        pendingEnd_ = true;
        at_ += 2;
    } else {
        ++at_;
    }
    return TPart::Start;
}

TPlainXml::TPart TPlainXml::EndTag() {
    at_ += 2;
    std::string_view name;
    if (!ReadName(name)) return GiveUp();
    SkipBlanks();
    // The name must equal that of the innermost open element, prefix included, so crossed tags
    // such as "<a><b></a>" are refused.
    if (at_ >= bytes_.size() || bytes_[at_] != '>' || open_.empty() || open_.back() != name) return GiveUp();
    ++at_;
    name_ = name;
    open_.pop_back();
    prefixes_.resize(prefixMarks_.back());
    prefixMarks_.pop_back();
    return TPart::End;
}

// Text, references and CDATA sections up to the next markup, as one part;
// line ends read as "\n".
TPlainXml::TPart TPlainXml::CharacterData() {
    text_.clear();
    const std::size_t start = at_;
    for (;;) {
        // Both the bytes consumed and the text built are held to the limit, checked before each
        // further run.
        if (at_ - start > longest_ || text_.size() > longest_) return GiveUp();
        const std::size_t from = at_;
        while (at_ < bytes_.size()) {
            const char c = bytes_[at_];
            // Besides the bytes that need converting, "]" stops the run because "]]>" is not
            // allowed in plain text.
            if (c == '<' || c == '&' || c == '\r' || c == ']' || static_cast<unsigned char>(c) >= 0x80 ||
                IsRawControl(static_cast<unsigned char>(c)))
                break;
            ++at_;
        }
        text_.append(bytes_.substr(from, at_ - from));
        if (at_ >= bytes_.size()) return GiveUp();
        const char c = bytes_[at_];
        if (c == '<') {
            const std::string_view rest = bytes_.substr(at_);
            // at_ stays on the "<", so the next call of Next reads the markup that ended this
            // text.
            if (!rest.starts_with("<![CDATA[")) return TPart::Text;
            const std::size_t end = bytes_.find("]]>", at_ + 9);
            if (end == std::string_view::npos) return GiveUp();
            // Inside the section "&" and "<" are ordinary characters, and just line ends, raw
            // controls and bytes beyond ASCII are treated specially. The look-ahead for a line
            // feed stops at end, so it cannot reach into the closing mark.
            for (at_ += 9; at_ < end;) {
                const char d = bytes_[at_];
                if (d == '\r') {
                    text_ += '\n';
                    at_ += at_ + 1 < end && bytes_[at_ + 1] == '\n' ? 2 : 1;
                } else if (IsRawControl(static_cast<unsigned char>(d))) {
                    AppendControlEscape(text_, static_cast<unsigned char>(d));
                    ++at_;
                } else if (static_cast<unsigned char>(d) < 0x80) {
                    text_ += d;
                    ++at_;
                } else if (!ReadUtf8(text_)) {
                    return GiveUp();
                }
            }
            at_ = end + 3;
        } else if (c == '&') {
            if (!ReadReference(text_)) return GiveUp();
        } else if (c == '\r') {
            text_ += '\n';
            at_ += at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '\n' ? 2 : 1;
        } else if (c == ']') {
            // A "]" that does not begin "]]>" is ordinary text and is added by itself, after which
            // the run goes on.
            if (bytes_.substr(at_).starts_with("]]>")) return GiveUp();
            text_ += c;
            ++at_;
        } else if (IsRawControl(static_cast<unsigned char>(c))) {
            AppendControlEscape(text_, static_cast<unsigned char>(c));
            ++at_;
        } else if (!ReadUtf8(text_)) {
            return GiveUp();
        }
    }
}
