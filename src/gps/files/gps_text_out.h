#pragma once
// Writing a GPS file: the text is built in memory (UTF-8, "\n" line ends) and
// written whole through the atomic file writer, with CR LF line ends, in
// Windows-1252 when every character fits, else in UTF-8 with a byte-order mark.
// XML text keeps its declared ISO-8859-1 with character references.
#include "platform/outcome.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class AtomicFile;
}

platform::TOutcome SaveGpsText(const std::string& fileName, std::string_view utf8);
platform::TOutcome SaveGpsXml(const std::string& fileName, std::string_view utf8);

// SaveGpsXml's bytes written while the text is built, a piece at a time, so
// that a file of a million points is never whole in memory.
class TGpsXmlOut {
public:
    explicit TGpsXmlOut(const std::string& fileName);
    ~TGpsXmlOut();
    // Writes the text and empties it when it is whole characters of UTF-8;
    // text with broken bytes is kept, with all that follows, for Finish.
    void Flush(std::string& text);
    // The rest of the text, then the file renamed over the target; the
    // failure carries "Can not save '%s'".
    platform::TOutcome Finish(std::string_view rest);

private:
    std::string fileName_;
    std::unique_ptr<platform::AtomicFile> file_;
    bool opened_;
    bool holding_ = false;
    std::string bytes_;
};
