#pragma once
// Why a PNG that Qt's reader refused cannot be read, in libpng's words: Qt's
// reader says only that it could not, and the program says whether the file
// was cut or damaged, as it does for its other picture formats.
#include "platform/progress.h"

#include <QIODevice>

#include <string>

struct TPngVerdict {
    enum class TKind {
        Unknown,   // not a PNG, or not read: left to the caller's words
        Cut,       // the file ends before the picture does
        Damaged,   // libpng refuses it; `words` are libpng's
        Readable,  // libpng reads it whole: the refusal was not the file's
        Cancelled, // Stop was pressed
    };
    TKind kind = TKind::Unknown;
    std::string words;
};

// Reads the PNG from the device's position 0 as libpng decodes it, a row at a
// time into one row's room, to its end chunk. Stop is heard between reads.
TPngVerdict JudgePngFile(QIODevice& file, platform::TProgress& progress);
