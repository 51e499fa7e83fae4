/*
 * Hands a GPS text file to its reader line by line: Open has to succeed before Next, and Next
 * returns false both at the end and on a stop. ReadGpsHead reads through a TtxtFile of its own, so
 * it moves no line source.
 */
#include "gps/files/gps_line_source.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>

platform::TOutcome TGpsLineSource::Open(const std::string& fileName, platform::TProgress& progress,
                                        bool cp1252) {
    progress_ = &progress;
    index_ = 0;
    file_.FixedCp1252 = cp1252;
    if (platform::TOutcome opened = file_.OpenToRead(fileName); !opened) return opened;
    file_.SetProgress(&progress); // a line may run on for long: Stop is heard inside it too
    total_ = QFileInfo(QString::fromStdString(fileName)).size();
    return {};
}

bool TGpsLineSource::Next() {
    if (!file_.ReadLine()) return false;
    // True at every 16384th line, which keeps reports rare in long files.
    if ((++index_ & 0x3FFF) == 0) {
        progress_->Report(std::min<std::int64_t>(file_.BytesRead(), total_), total_);
        if (progress_->Cancelled()) return false;
    }
    return true;
}

platform::TResult<std::vector<std::string>> ReadGpsHead(const std::string& fileName, std::size_t maxLines,
                                                        platform::TProgress& progress) {
    TtxtFile file;
    if (platform::TOutcome opened = file.OpenToRead(fileName); !opened) return opened;
    file.CutLongLines = true; // an XML file may be one long line
    file.SetProgress(&progress);
    std::vector<std::string> lines;
    while (lines.size() < maxLines && file.ReadLine())
        lines.push_back(std::move(file.Line));
    // A stop ends the loop just as the file's end does; unasked, a partial head would pass for a
    // full one.
    if (file.Cancelled()) return platform::TOutcome::Cancelled();
    return lines;
}
