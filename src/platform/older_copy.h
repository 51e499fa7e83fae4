#pragma once
// The older content of a file saved in place, kept in the user's own state
// folder until the new content has reached the disk: a save killed half-way
// leaves the file half new, half old, and this copy is then the only whole
// version. A record beside the copy names the file, so that the next start of
// the program, or the next open of that file, says the save did not finish and
// where the copy is. The copy takes
// its name once whole: one whose making was killed keeps the name of the
// making, and the next look into the folder removes it.
//
// What the state folder holds, each kind told by the start of its name alone
// (whatever the file saved is named):
// - making-XXXXXX-<name>: a copy being made, locked by its maker; gone at the
//   next look once its maker is.
// - older-XXXXXX-<name>: the copy, whole. It goes with the save that finished,
//   before its record; once said, it stays where the message said until the
//   user removes it.
// - record-XXXXXX: the record of that copy's save, locked while the save runs:
//   the file saved and the copy's name, each ended by a NUL byte (a name may
//   hold any other byte). It goes when the save finishes, when it is said, when
//   a later save of the file finishes (said then), or at the next look once its
//   copy is gone; an empty one (its save killed before it wrote it) at the next
//   look once nobody holds it. Records of earlier versions, older-XXXXXX.saving,
//   are read too.
// - temporaries-XXXXXX: the records of the temporary files beside saved files
//   (save_temps.h), never read here.
#include "platform/hook.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// $XDG_STATE_HOME/Tervolen/, else ~/.local/state/Tervolen/ (with its "/").
std::string StateFolder();

class TOlderCopy {
public:
    TOlderCopy() = default;
    ~TOlderCopy(); // the record stays when neither Drop nor Leave was called: the save did not finish
    TOlderCopy(const TOlderCopy&) = delete;
    TOlderCopy& operator=(const TOlderCopy&) = delete;

    // Streams what fd holds into a new file of the state folder and syncs it,
    // then writes the record naming target, locked for as long as this object
    // lives (a save in progress is not one that did not finish). False, and
    // nothing left, when either could not be made: Error says why.
    bool Keep(int fd, const std::string& target);
    // Writes the copy back over the first changed bytes of fd (the bytes after
    // them are still the older ones), cuts it to the copy's length, and syncs it.
    bool PutBack(int fd, off_t changed);
    // The new content is on the disk: the copy and its record go (the copy first:
    // a record without its copy is removed at the next look, unsaid).
    void Drop();
    // Another program renamed the file saved to target meanwhile: the record names it.
    void Retarget(const std::string& target);
    // The file may hold neither version: the copy and its record stay for the next open.
    void Leave();

    const std::string& Path() const { return copy_; }
    int Error() const { return error_; }

private:
    void Close();

    std::string copy_;
    std::string record_;
    int copyFd_ = -1;
    int recordFd_ = -1;
    off_t size_ = 0;
    int error_ = 0;
};

// A save that did not finish: its record, and the copy of the older content.
struct TUnfinishedSave {
    std::string record;
    std::string copy;
    std::string target; // the file saved, its links followed
};
// The saves of path (links followed) that did not finish, that no save in
// progress holds. Removes the copies whose making was killed.
std::vector<TUnfinishedSave> UnfinishedSavesOf(const std::string& path);
// The same for every file, ordered by file: what a start of the program says,
// as most files saved in place are never opened as documents.
std::vector<TUnfinishedSave> EveryUnfinishedSave();
// The user was told: the record goes, the copy stays where they were told it is.
// False, errno saying why, when the record stays.
bool ForgetUnfinishedSave(const TUnfinishedSave& save);

// A save of path that finished settles the file's earlier unfinished saves (none
// that a save in progress holds): each is handed to the notice installed (which
// says it; error: 0, or why its record could not be removed, in which case it
// is emptied where it may be so that it says nothing more), then its record
// goes. With no notice installed they stay, to be said at the next open.
using TSettledSaveNotice = void(const TUnfinishedSave& save, int error);
THook<TSettledSaveNotice>& SettledSaveNotice();
void SettleUnfinishedSaves(const std::string& path);

} // namespace platform
