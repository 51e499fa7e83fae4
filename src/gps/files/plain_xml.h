#pragma once
// A pull scanner for the plain XML that GPS files nearly always are: UTF-8 or
// ASCII bytes with elements, attributes, text, the five predefined entities,
// character references, CDATA sections, comments, processing instructions and
// the XML declaration. It gives the parts QXmlStreamReader gives for such a
// document, with adjacent character data as one part, many times faster.
// Anything else (a document type, another entity, another encoding, anything
// not well-formed or merely unusual, a part that runs past the end of a window
// that is not the document's last) makes it give up, so that the caller
// reads the document again with QXmlStreamReader, whose results and messages
// are the ones that count. A raw control character of a text or an attribute
// value is given as the program's escape ("\u000C"), as the full reader gets it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TPlainXml {
public:
    enum class TPart { Start, End, Text, Other, EndOfDocument, GaveUp };
    struct TAttribute {
        std::string_view name; // qualified, as written
        std::string value;     // references resolved, blanks normalised
    };

    // bytes: the document from its start; final: they hold its end too.
    explicit TPlainXml(std::string_view bytes, bool final = true) : bytes_(bytes), final_(final) {}
    // The document read a window at a time: the bytes now at hand, the first
    // dropped bytes of the window before gone, final when they end the document.
    // Only between parts, and not while a part is owed (NeedsBytes).
    void Move(std::string_view bytes, std::size_t dropped, bool final) {
        bytes_ = bytes;
        at_ -= dropped;
        base_ += dropped;
        final_ = final;
    }
    bool NeedsBytes() const { return !pendingEnd_ && !gaveUp_ && !done_; }
    // A part of more bytes, or a text of more, makes the scanner give up.
    void SetLongestPart(std::size_t bytes) { longest_ = bytes; }

    // The next part; EndOfDocument and GaveUp repeat once reached.
    TPart Next();
    // Of a Start or End part: the qualified name as written.
    std::string_view Name() const { return name_; }
    // Of a Start part, in the order written, namespace declarations left out.
    const std::vector<TAttribute>& Attributes() const { return attributes_; }
    // Of a Text part.
    const std::string& Text() const { return text_; }
    // Bytes of the document read so far, and of the window.
    std::size_t Offset() const { return base_ + at_; }
    std::size_t Position() const { return at_; }

private:
    TPart GiveUp();
    TPart Markup();
    TPart StartTag();
    TPart EndTag();
    TPart CharacterData();
    bool ReadName(std::string_view& name);
    bool ReadReference(std::string& out);
    bool ReadUtf8(std::string& out);
    bool SkipCharacters(std::size_t end);
    bool SkipBlanks();
    bool Declaration();
    bool Comment();
    bool Instruction();
    bool PrefixDeclared(std::string_view prefix) const;
    bool IsDeclarationAt(std::size_t at) const;

    std::string_view bytes_;
    std::size_t at_ = 0;
    std::size_t base_ = 0; // where bytes_ starts in the document
    bool final_ = true;
    std::size_t longest_ = static_cast<std::size_t>(-1);
    std::string_view name_;
    std::vector<TAttribute> attributes_;
    std::string text_;
    std::vector<std::string> open_;        // element names from the root down
    std::vector<std::string> prefixes_;    // declared prefixes, innermost last
    std::vector<std::size_t> prefixMarks_; // prefixes_ size at each open element
    bool started_ = false;
    bool rootSeen_ = false;
    bool pendingEnd_ = false; // an empty-element tag still owes its end part
    bool done_ = false;
    bool gaveUp_ = false;
};
