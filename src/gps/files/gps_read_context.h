#pragma once
// What every GPS file reader receives: the file's name and its text lines
// (decoded as every text file is, given one at a time), the name for tracks
// that the file does not name, and the caller's choices.
#include "gps/files/gps_data.h"
#include "gps/files/gps_line_source.h"
#include "platform/progress.h"

#include <string>
#include <vector>

class TScaler;

struct TGpsReadContext {
    std::string fileName;
    // The lines of a text format, from the first (UTF-8, without line ends);
    // null for a format read by its name.
    TGpsLineSource* lines = nullptr;
    std::string defaultName;         // the file's name without folder and extension
    bool concatUntitled = false;     // untitled track lines continue the track before
    const TScaler* scaler = nullptr; // for map coordinates of tab-separated text
    platform::TProgress* progress = &platform::NoProgress();
    // Asked by the reading loops at each line: at the first and then every 4096
    // lines, whether Stop was pressed; the reader then ends, and the load is stopped.
    bool Stopped() const { return (asked_++ & 0xFFF) == 0 && progress->Cancelled(); }
    // The next line into Line(); false at the end of the file or at a stop.
    bool NextLine() const { return lines->Next(); }
    const std::string& Line() const { return lines->Line(); }
    std::size_t LineIndex() const { return lines->Index(); }
    // Given whether the record in Line() reads whole by its format's rules (the
    // fields the reader needs, no number cut inside, a checksum): when it does
    // not and is the file's last line without line end, the file was cut inside
    // it. Drops that line (the load then says the file was cut) and answers
    // true, for the reader to stop.
    bool DropIfCut(bool readsWhole) const {
        if (readsWhole || !lines->LastLineUnended()) return false;
        lines->DropCutLastLine();
        return true;
    }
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
    // Empties the routes held, for a reader whose file's routes replace them:
    // the load then takes every route point after the read as the file's.
    void ReplaceRoutes(TGPSFile& data) const {
        data.routes.clear();
        routesReplaced = true;
    }
    mutable bool routesReplaced = false;

private:
    mutable std::size_t asked_ = 0;
};
