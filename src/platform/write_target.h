#pragma once
// What a save would replace, and what the program knows of it, for the one
// place that decides whether a target may be written (foundation/write_permit.h).
// Nothing here asks or shows: the permit does, with the program's texts.
#include "platform/hook.h"

#include <string>
#include <vector>

namespace platform {

// Who chose the name a file is written under: every write says it.
enum class TNameOrigin {
    // The user named the file (a save, an export's target), or it is the program's
    // own settings or data file: the file under that name is the one meant.
    User,
    // The program made the name from another one (a side file beside an exported
    // picture, road-book pictures, tiles, handheld files): a file already there is
    // someone else's until the user says otherwise, and one the program holds open
    // is never replaced.
    Derived,
};

enum class TWriteTargetKind {
    New,           // no file of that name yet: it is created
    Regular,       // a regular file, replaced
    NotRegular,    // a folder, FIFO, device or socket, or a link to one
    FolderMissing, // the folder it goes into does not exist
    LinkLoop,      // its links go round
    Unreachable,   // the system refuses to look at it (a folder on the way that may not
                   // be searched, a name too long): error says why
};

// How a save writes its target, decided once (InspectWriteTarget) for the
// writer (AtomicFile), the questions asked before (the write permit) and the
// reason given when it fails; atomic_file.h says what each way gives.
enum class TWriteWay {
    Replace, // a temporary file beside the target, renamed over it
    InPlace, // the target itself: its folder refuses new files or the replacement of
             // this file (a sticky folder), but the file may be written
    Refused, // neither: refusal says why
};

struct TWriteTarget {
    std::string target; // where the links lead (SaveTargetOf)
    TWriteTargetKind kind = TWriteTargetKind::New;
    bool writeProtected = false; // no write permission bit, or no access for this user
    bool otherOwner = false;     // a new file could not get the old one's owner and group
    std::string folder;          // of target; for FolderMissing, the folder that does not exist
    int error = 0;               // for Unreachable, the system's error number
    // For New and Regular; any other kind is Refused.
    TWriteWay way = TWriteWay::Refused;
    bool folderRefuses = false; // the folder takes no new file (or no replacement) from this user
    int refusal = 0;            // for Refused, the system's error number (EACCES, EROFS...)
};

TWriteTarget InspectWriteTarget(const std::string& path);

// The folder part of path with its trailing "/", empty for a bare name.
std::string FolderPartOf(const std::string& path);

// Whether a and b name one existing file (links followed).
bool IsSameFile(const std::string& a, const std::string& b);

// The files the program holds open (the document, its trips and beacon sets,
// its map), as the window that holds the document knows them. A name that the
// program derives never replaces one of them; the user's own word may, and the
// holder then hears of it.
class THeldFiles {
public:
    virtual std::vector<std::string> Files() const = 0;
    // A write replaced file (the user agreed to it): what the program holds is no
    // longer what the file says.
    virtual void Replaced(const std::string& file) = 0;

protected:
    ~THeldFiles() = default;
};
THook<THeldFiles>& HeldFiles();
bool IsHeldFile(const std::string& path);

// A file that exists but could not be read: its reader marks it, and a write
// over it is asked about; a read that succeeds, or a save that wrote it whole,
// clears the mark. Once the user agreed to replace it, a writer that keeps
// its own guard against such files (the settings) may write over it.
void MarkUnreadable(const std::string& path);
void MarkRead(const std::string& path);
bool IsMarkedUnreadable(const std::string& path);
void AgreeToReplaceUnread(const std::string& path);
bool AgreedToReplaceUnread(const std::string& path);

} // namespace platform
