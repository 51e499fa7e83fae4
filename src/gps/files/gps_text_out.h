#pragma once
// Writing a GPS file: the text is built in memory (UTF-8, "\n" line ends) and
// written whole through the atomic file writer, with CR LF line ends, in
// Windows-1252 when every character fits, else in UTF-8 with a byte-order mark.
// XML text keeps its declared ISO-8859-1 with character references.
#include "platform/outcome.h"

#include <string>
#include <string_view>

platform::TOutcome SaveGpsText(const std::string& fileName, std::string_view utf8);
platform::TOutcome SaveGpsXml(const std::string& fileName, std::string_view utf8);
