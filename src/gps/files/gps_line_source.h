#pragma once
// The lines of a GPS text file as a reader takes them, read as they go: one
// line in memory at a time, whatever the file's size. Every line is given as it
// stands, blank ones too (each format says what a line of blanks is); a Ctrl-Z
// end mark and blanks after the last line end are no line (TtxtFile). Progress
// is reported in bytes of the file, and Stop is heard inside a line too.
#include "foundation/txt_file.h"
#include "platform/outcome.h"
#include "platform/progress.h"

#include <cstdint>
#include <string>
#include <vector>

class TGpsLineSource {
public:
    // Opens fileName for its first line; the failure carries "Can not open '%s'"
    // or that it is not a regular file. cp1252: the format fixes the code page
    // (TtxtFile::FixedCp1252).
    platform::TOutcome Open(const std::string& fileName, platform::TProgress& progress, bool cp1252 = false);
    // The next line into Line(); false at the end of the file, at a line too
    // long and once Stop was pressed.
    bool Next();
    const std::string& Line() const { return file_.Line; }
    // The place of Line() in the file, counting every line from 0.
    std::size_t Index() const { return index_ - 1; }
    // Line() is the file's last line and no line end follows it.
    bool LastLineUnended() const { return file_.LastLineUnended(); }
    // The reader does not take Line(), the last line without line end, as a
    // record of its format: the file was cut inside it, and Damage says so.
    void DropCutLastLine() { file_.DropCutLastLine(); }
    bool Cancelled() const { return file_.Cancelled(); }
    // After the read: a line too long, a last line cut, a file that ended
    // before the size it had at open; success otherwise.
    platform::TOutcome Damage() const { return file_.Damage(); }

private:
    TtxtFile file_;
    platform::TProgress* progress_ = &platform::NoProgress();
    std::int64_t total_ = 0;
    std::size_t index_ = 0;
};

// The first lines of the file as they stand, blank ones too, long ones cut
// (for the detectors, which look at the start of a line); at most maxLines.
platform::TResult<std::vector<std::string>>
ReadGpsHead(const std::string& fileName, std::size_t maxLines,
            platform::TProgress& progress = platform::NoProgress());
