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
    // Set by a reader that met a damaged file and kept what it read before the
    // fault: the message the load fails with.
    mutable std::string damage;
};
