#pragma once
// Writing a GPS file: the text is built in memory (UTF-8, "\n" line ends),
// whole or a piece at a time, and written through the atomic file writer, with
// CR LF line ends, in Windows-1252 when every character of the whole text
// fits and every line reads back as written, else in UTF-8 with a byte-order
// mark.
// XML text keeps its declared ISO-8859-1 with character references.
#include "platform/outcome.h"
#include "platform/write_target.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class AtomicFile;
}

// origin: who chose the name (the write permit asks by it).
platform::TOutcome SaveGpsText(const std::string& fileName, std::string_view utf8,
                               platform::TNameOrigin origin);
platform::TOutcome SaveGpsXml(const std::string& fileName, std::string_view utf8,
                              platform::TNameOrigin origin);

// SaveGpsText's or SaveGpsXml's bytes written while the text is built, a
// piece at a time, so that a file of a million points is never whole in memory.
class TGpsFileOut {
public:
    enum TKind { Text, Xml };
    // How much text is worth handing over at once: files of a million points
    // are converted and written a piece at a time, so that no second copy of
    // the whole text is made.
    static constexpr std::size_t kPiece = std::size_t{1} << 20;
    TGpsFileOut(const std::string& fileName, TKind kind, platform::TNameOrigin origin);
    ~TGpsFileOut();
    // Writes the text and empties it when it is sure to read the same whatever
    // follows (XML: whole characters of UTF-8; text: ASCII); otherwise the text
    // is kept, with all that follows, for Finish.
    void Flush(std::string& text);
    // The rest of the text, then the file renamed over the target; the
    // failure carries the write permit's refusal, else "Can not save '%s'".
    platform::TOutcome Finish(std::string_view rest);

private:
    void FinishXml(std::string_view rest);
    void FinishText(std::string_view rest);
    std::string fileName_;
    TKind kind_;
    platform::TOutcome permit_;
    std::unique_ptr<platform::AtomicFile> file_;
    bool opened_;
    bool holding_ = false;
    bool written_ = false;
    std::string bytes_;
};
