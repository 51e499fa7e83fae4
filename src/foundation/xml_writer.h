#pragma once
// XML and HTML as an indented tree of elements, one start tag per line, written
// into a file or into a text through TtxtFile. Attribute values and text are
// escaped; characters that the file's code page lacks become "&#N;".
#include "foundation/txt_file.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The text with "&", "<", ">" and the double quote as entities.
std::string EscapeMarkup(std::string_view text);
// The same, but every "<br>" stays a line break of HTML, and a control
// character other than a tab or a line end (a NUL among them), which no page
// may hold, is a blank as a NUL is in the text export (in attributes of HTML too).
std::string EscapeHtmlText(std::string_view text);

class TxmlWriter : public TtxtFile {
public:
    TxmlWriter() = default;
    ~TxmlWriter() override; // closes every open element, then the file

    // A file (false after the message of OpenWrite) or a text, then the header.
    bool Open(const std::string& name, bool html, platform::TNameOrigin origin);
    bool OpenString(std::string& target, bool html);

    // An attribute of the next start tag; a second one of the same name (without
    // regard to case) adds "; " and its value to the first.
    void AddAttribute(const std::string& name, const std::string& value);
    void AddAttributeInt(const std::string& name, int value);
    void StartElement(const std::string& name);
    void EndElement(); // nothing when no element is open
    void Text(const std::string& text);
    // The program's own markup ("<br>" in HTML), written as it is: never user text.
    void Markup(const std::string& markup);
    void Comment(const std::string& text);
    void CloseAll();

    bool HasText = false; // text written into the innermost element
    std::string OpenTag;  // element whose start tag was written last (see StartElement)

    // UTF-8 as the bytes of an XML file declared ISO-8859-1, appended to out:
    // characters that Latin-1 lacks become "&#N;", so none is lost.
    static void AppendLatin1Xml(std::string_view utf8, std::string& out);

protected:
    // Every character fits: those the file's code page lacks become "&#N;".
    bool EncodeForFile(std::string_view utf8, bool fileStart, std::string& bytes) const override;

private:
    void WriteIndent(std::size_t depth);
    std::string Escape(const std::string& text) const;
    void WriteContent(const std::string& content);

    bool html_ = false;
    std::vector<std::string> elements_;
    std::vector<std::pair<std::string, std::string>> attributes_;
};
