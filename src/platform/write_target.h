#pragma once
// What a save would replace, and what the program knows of it, for the one
// place that decides whether a target may be written (foundation/write_permit.h).
// Nothing here asks or shows: the permit does, with the program's texts.
#include "platform/hook.h"

#include <string>
#include <vector>

namespace platform {

enum class TWriteTargetKind {
    New,           // no file of that name yet: it is created
    Regular,       // a regular file, replaced
    NotRegular,    // a folder, FIFO, device or socket, or a link to one
    FolderMissing, // the folder it goes into does not exist
    LinkLoop,      // its links go round
};

struct TWriteTarget {
    std::string target; // where the links lead (SaveTargetOf)
    TWriteTargetKind kind = TWriteTargetKind::New;
    bool writeProtected = false; // no write permission bit, or no access for this user
    bool otherOwner = false;     // a save could not give the new file the old one's owner and group
    std::string folder;          // of target; for FolderMissing, the folder that does not exist
};

TWriteTarget InspectWriteTarget(const std::string& path);

// Whether a and b name one existing file (links followed).
bool IsSameFile(const std::string& a, const std::string& b);

// The files the program holds open (the document, its trips and beacon sets,
// its map): installed by the window that holds the document. A name that the
// program derives never replaces one of them.
using THeldFiles = std::vector<std::string>();
THook<THeldFiles>& HeldFiles();
bool IsHeldFile(const std::string& path);

// A file that exists but could not be read: its reader marks it, and a write
// over it is asked about; a read that succeeds clears the mark.
void MarkUnreadable(const std::string& path);
void MarkRead(const std::string& path);
bool IsMarkedUnreadable(const std::string& path);

// While one lives, the writes of this thread are of names the program derived
// (side files of an export, road-book pictures, tiles): a file that the scope
// did not create itself is asked about before it is replaced, and a held file
// is never replaced.
class TDerivedWrites {
public:
    TDerivedWrites();
    ~TDerivedWrites();
    TDerivedWrites(const TDerivedWrites&) = delete;
    TDerivedWrites& operator=(const TDerivedWrites&) = delete;

    static TDerivedWrites* Current();
    // A file that a write of this scope created (it did not exist before).
    void NoteCreated(const std::string& target);
    bool Created(const std::string& target) const;

private:
    TDerivedWrites* outer_;
    std::vector<std::string> created_;
};

} // namespace platform
