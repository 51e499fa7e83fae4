#pragma once
// What the pages of the main window's tab control need from the window: the
// document, its undo stack, and the map view's repainting and scrolling.
#include "foundation/rect.h"
#include "platform/progress.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;
class TRoute;
class TUndo;

struct TPageHost {
    std::function<TRoute&()> document;
    std::function<TUndo&()> undo;
    std::function<void()> invalidateDocument;       // what the document draws on the map changed
    std::function<void(int, int)> centerOn;         // picture pixels
    std::function<void(int, int)> ensureVisible;    // view pixels
    std::function<void()> activate;                 // makes the page the current one
    std::function<void(const std::string&)> status; // a message on the window's status line
    // A typed value read (true) or not: the window says "Bad input format !" until one reads.
    std::function<void(bool)> inputRead;
    // Arms the map view's pick mode for a button; the window's pick handling then
    // calls the page back with the clicked position. Unset: the buttons stay disabled.
    std::function<void(QWidget* button)> armPick;
    // The one way a current object changes (TCurrentChanges of the main window):
    // every page commits, the change runs, every page follows; false when refused.
    // Unset: the change runs alone.
    std::function<bool(unsigned what, const std::function<void()>& apply)> change;
    // Reads a file under the window's progress: the gauge on the status line, the
    // window disabled but for its Stop button. Unset: the read runs without.
    std::function<void(const std::string& fileName, const std::function<void(platform::TProgress&)>& read)>
        readFile;
};

// Tells the host whether the value typed into a page's field read.
inline void ReportInputRead(const TPageHost& host, bool read) {
    if (host.inputRead) host.inputRead(read);
}

// Reads the file under the host's progress, where the host offers one.
inline void ReadUnderProgress(const TPageHost& host, const std::string& fileName,
                              const std::function<void(platform::TProgress&)>& read) {
    if (host.readFile)
        host.readFile(fileName, read);
    else
        read(platform::NoProgress());
}
