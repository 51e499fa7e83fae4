#pragma once
// Every file the program writes is written beside its target and renamed over
// it once complete, so a crash or a full disk never leaves half a file, and
// every failure of the way (open, write, flush, rename) is reported.
// (QSaveFile is not used: its buffered writes can report a short write to a
// full disk as success.)
//
// A target that is a symbolic link is written where the link leads, beside that
// file, and the link stays. A target with other hard links is replaced by a file
// of its own, the other names keeping the old content: writing in place would
// lose the promise that no save leaves half a file.
//
// A folder that takes no new file from this user (another's, read-only to them)
// may still hold a target this user may write: that target is written in place,
// its older content kept to be put back when the write fails or is cancelled.
#include "platform/write_target.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class AtomicFile {
public:
    // origin: who chose the name. A derived name never replaces a file the
    // program holds open (the write permit said so before; this holds it).
    AtomicFile(std::string path, TNameOrigin origin);
    ~AtomicFile(); // discards the file when Commit was not called
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside the target (the target's folder must exist),
    // or opens the target itself where only it may be written. False, and nothing
    // created, for a target that is neither a regular file nor a new name (a folder,
    // FIFO, device, or links that go round): whether to write at all is decided
    // before, by the write permit.
    bool Open();
    // Appends bytes; a failure is kept and reported by Commit.
    bool Write(std::string_view bytes);
    // Writes the file again as head followed by what was written so far passed
    // through convert piece by piece (pieces of any length), for a writer that
    // must start again in another encoding; a failure is kept for Commit.
    bool Rewrite(std::string_view head, const std::function<std::string(std::string_view)>& convert);
    // Flushes the data to disk and renames the file over the target; false
    // (and the target untouched) when anything failed.
    bool Commit();
    // Drops the temporary file; the target stays as it was.
    void Cancel();

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }
    // The system's error number of the first failure (0: none known), for the
    // message that says why a save failed.
    int Error() const { return error_; }

private:
    bool OpenInPlace();
    void Fail(int error);
    // In place: the older content back, as it was before Open.
    void PutBackOlder();

    std::string path_;
    TNameOrigin origin_;
    std::string target_; // path_, or where its links lead
    std::string temp_;
    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;
    bool inPlace_ = false;
    std::string older_;       // in place: the target's content before the save
    std::int64_t length_ = 0; // in place: the bytes written so far
};

// The whole file in one call; error, when given, receives AtomicFile::Error.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, TNameOrigin origin,
                         int* error = nullptr);

// The file that a save of path replaces: path itself, or the file its symbolic
// links lead to (which need not exist yet). Empty when the links go round.
std::string SaveTargetOf(const std::string& path);

// A temporary file of a save, open for writing: named after the target (cut,
// with a digest of the whole, where the name would not fit the folder's limit),
// with kSaveTempMarker, 16 random hexadecimal digits and suffix, in the target's
// folder; with the mode, owner and group of the file it will replace (owner and
// group where this user may give them), else those of a new file; and locked
// while fd stays open, so that no other save takes it for a leftover.
struct TSaveTemp {
    int fd = -1; // -1 when none could be made
    std::string name;
    int error = 0; // the system's reason when none could be made
};
// target: a path whose links are already followed (SaveTargetOf).
TSaveTemp CreateSaveTemp(const std::string& target, std::string_view suffix = {});

// The marker of the temporary files' names. No user names a file so, with 16
// hexadecimal digits after it: a user's own "doc.vmr.saving-backup" is never
// taken for one of ours.
inline constexpr std::string_view kSaveTempMarker = ".tervolen-save-";
// A temporary file that no save holds and that nobody wrote for this long is the
// leftover of a save that was killed (an unheld file younger than this may be one
// that a save has only just created and not yet locked).
inline constexpr int kSaveLeftoverSeconds = 3600;

// Removes what interrupted saves of path (links followed) left beside it: the
// regular files named as its temporary files with suffix, that no save holds
// and that are older than kSaveLeftoverSeconds. Commit calls it once the target
// is in place.
void RemoveSaveLeftovers(const std::string& path, std::string_view suffix = {});

} // namespace platform
