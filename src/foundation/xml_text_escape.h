#pragma once
// The program's own escapes in the texts of its XML files, for what XML 1.0
// cannot hold or would change. In element texts "\n" stands for CR LF; anywhere,
// "\uXXXX" (four hexadecimal digits) stands for a control character, U+FFFE or
// U+FFFF. A run of backslashes that the reader would otherwise take as the start
// of one of these is written doubled, so every text reads back as it was. Files
// written before these rules read as they always did ("\n" is a line break, any
// other backslash stays), save for a doubled backslash before "n".
#include <string>
#include <string_view>

// UTF-8 text escaped for an element (lineBreaks) or an attribute value; markup
// characters are left to the writer.
std::string EscapeXmlText(std::string_view utf8, bool lineBreaks);
// The reverse, on the text as the XML parser gives it.
std::string UnescapeXmlText(std::string_view text, bool lineBreaks);
