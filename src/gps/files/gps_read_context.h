#pragma once
// What every GPS file reader receives: the file's name and its text lines
// (decoded as every text file is), the name for tracks that the file does not
// name, and the caller's choices.
#include "platform/progress.h"

#include <string>
#include <vector>

class TScaler;

struct TGpsReadContext {
    std::string fileName;
    std::vector<std::string> lines;  // UTF-8, without line ends
    std::string defaultName;         // the file's name without folder and extension
    bool concatUntitled = false;     // untitled track lines continue the track before
    const TScaler* scaler = nullptr; // for map coordinates of tab-separated text
    platform::TProgress* progress = &platform::NoProgress();
    // Asked by the reading loops at each line: at the first and then every 4096
    // lines, whether Stop was pressed; the reader then ends, and the load is stopped.
    bool Stopped() const { return (asked_++ & 0xFFF) == 0 && progress->Cancelled(); }
    // Called by a reader for a point it does not read because its latitude or
    // longitude is no number or lies beyond the earth's; the load then says the
    // file damaged, and keeps the rest.
    void OffTheEarth(std::size_t line) const {
        if (offTheEarth++ == 0) firstOffTheEarth = line;
    }
    mutable std::size_t offTheEarth = 0;
    mutable std::size_t firstOffTheEarth = 0; // index of the first such line
    // Set by a reader whose file holds points of a kind it does not read (a
    // course): the message the load fails with when nothing else was read.
    mutable std::string unread;
    // Set by a reader that met a damaged file and kept what it read before the
    // fault: the message the load fails with.
    mutable std::string damage;

private:
    mutable std::size_t asked_ = 0;
};
