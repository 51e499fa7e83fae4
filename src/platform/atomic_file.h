#pragma once
// Every file the program writes goes through here, in one of the ways that
// InspectWriteTarget decides once for the target (the questions asked before
// and the reason given on failure follow from the same decision):
//
// - Replace: a temporary file beside the target, renamed over it once complete
//   and synced. A crash, a kill or a full disk never leaves half a file; two
//   saves at once each leave a whole file. It gives up the file's identity: the
//   new file is this user's where the owner cannot be kept, and a target with
//   other hard links becomes a file of its own, the other names keeping the old
//   content. A target that is a symbolic link is written where the link leads,
//   beside that file, and the link stays.
// - InPlace: where the folder refuses a new file, or the replacement of this one
//   (a sticky folder and another user's file), but the file itself may be
//   written. Before the first byte goes over it, its older content is streamed
//   into the user's own state folder and synced (older_copy.h); that copy goes
//   once the new content is synced, and a save that did not finish is said at
//   the next start of the program or open of the file, with that copy. The save holds a lock on the file
//   (a second one is refused), puts the older content back when a write fails
//   (a failed put-back is said, with the copy), and before it succeeds checks
//   that the name still leads to the file it wrote. It keeps owner, group, links
//   and identity; it gives up the promise that a reader never sees half a file
//   while the save runs.
// - Refused: neither; the system's reason is kept for the message.
//
// Either way, a saved file is readable and writable by its owner.
// (QSaveFile is not used: its buffered writes can report a short write to a
// full disk as success.)
#include "platform/content_digest.h"
#include "platform/write_target.h"

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class TOlderCopy;

// Why a save failed, for the message that says it.
enum class TSaveFailureKind {
    System,            // the system refused a step: error says why
    Busy,              // another save of the file is in progress
    Replaced,          // the name no longer leads to the file written: another program replaced it
                       // (a file renamed aside holds its older content again)
    OlderNotKept,      // in place: the older content could not be copied first (nothing written)
    PutBackFailed,     // in place: the write failed and so did the put-back of the older content
    Shortened,         // in place: another program cut the file while it was written, so it does not
                       // hold what was written; the older content is not put back over that
                       // program's change, and its copy stays
    TooLarge,          // nothing written: the file would hold more characters than its reader
                       // takes (size, limit)
    ValueTooLong,      // nothing written: a value holds more characters than its reader gives back
                       // (value, size, limit)
    ValueNotAsWritten, // nothing written: a value would read back as other text (blanks or the
                       // end mark at its ends, a line end in it) (value)
};
struct TSaveFailure {
    TSaveFailureKind kind = TSaveFailureKind::System;
    int error = 0;         // the system's error number of the first failure (0: none known)
    std::string olderCopy; // PutBackFailed, Shortened: the copy of the older content;
                           // OlderNotKept: its folder
    // PutBackFailed: the file that may hold neither version, where another program
    // renamed it aside meanwhile (empty: the file saved, under its own name)
    std::string mixedFile;
    // TooLarge: the characters the file would hold as its reader counts them (a
    // byte each in Windows-1252); ValueTooLong: the characters of the value
    std::int64_t size = 0;
    std::int64_t limit = 0; // TooLarge, ValueTooLong: the most its reader takes
    std::string value{};    // ValueTooLong, ValueNotAsWritten: the name of the value
};

class AtomicFile {
public:
    // origin: who chose the name. A derived name never replaces a file the
    // program holds open (the write permit said so before; this holds it).
    AtomicFile(std::string path, TNameOrigin origin);
    ~AtomicFile(); // discards the file when Commit was not called
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside the target (the target's folder must exist),
    // or opens the target itself where only it may be written (copying its older
    // content first). False, and nothing created, for a target that is neither a
    // regular file nor a new name (a folder, FIFO, device, or links that go round)
    // or that neither way may write: whether to write at all is decided before, by
    // the write permit.
    bool Open();
    // Appends bytes; a failure is kept and reported by Commit.
    bool Write(std::string_view bytes);
    // Writes the file again as head followed by what was written so far passed
    // through convert piece by piece (pieces of any length), for a writer that
    // must start again in another encoding; a failure is kept for Commit.
    bool Rewrite(std::string_view head, const std::function<std::string(std::string_view)>& convert);
    // Flushes the data to disk and renames the file over the target; false
    // (and the target as it was, unless Failure says the put-back failed) when
    // anything failed.
    bool Commit();
    // Drops the temporary file; the target stays as it was.
    void Cancel();

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }
    // The system's error number of the first failure (0: none known), for the
    // message that says why a save failed.
    int Error() const { return error_; }
    TSaveFailure Failure() const { return {kind_, error_, olderCopy_, mixedFile_}; }
    // How Open writes the target (Refused before Open, or when it failed).
    TWriteWay Way() const { return way_; }

private:
    bool OpenInPlace();
    void Fail(int error);
    void FailAs(TSaveFailureKind kind, int error);
    // In place: the older content back, as it was before Open; false (said by
    // Failure) when that failed too.
    bool PutBackOlder();
    bool StillNamed() const;
    // In place: the file holds at least the bytes written (another program may cut it meanwhile).
    bool StillHoldsWhatWasWritten();
    void CloseInPlace();

    std::string path_;
    TNameOrigin origin_;
    std::string target_; // path_, or where its links lead
    std::string temp_;
    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;
    TSaveFailureKind kind_ = TSaveFailureKind::System;
    std::string olderCopy_;
    std::string mixedFile_;
    // The target is a save's own temporary file (an export's file staged beside its
    // target): written directly, with no temporary of its own.
    bool direct_ = false;
    TWriteWay way_ = TWriteWay::Refused;
    std::unique_ptr<TOlderCopy> older_; // in place: the target's content before the save
    std::int64_t length_ = 0;           // the bytes written so far
    TContentDigest digest_;             // of those bytes, as they pass
    std::int64_t changed_ = 0;          // in place: the bytes from the start that may have changed
    dev_t device_ = 0;                  // in place: the file written
    ino_t inode_ = 0;
};

// The whole file in one call; error, when given, receives AtomicFile::Error
// (failure: AtomicFile::Failure).
bool WriteFileAtomically(const std::string& path, std::string_view bytes, TNameOrigin origin,
                         int* error = nullptr);
bool WriteFileAtomically(const std::string& path, std::string_view bytes, TNameOrigin origin,
                         TSaveFailure& failure);

// The file that a save of path replaces: path itself, or the file its symbolic
// links lead to (which need not exist yet). Empty when the links go round.
std::string SaveTargetOf(const std::string& path);
// The name two names of one saved file share, to compare them by: SaveTargetOf
// with its folders resolved (path itself when the links go round).
std::string SavedFileKey(const std::string& path);

// A temporary file of a save, open for writing: named after the target (cut,
// with a digest of the whole, where the name would not fit the folder's limit),
// with kSaveTempMarker, 16 random hexadecimal digits and suffix, in the
// target's folder; with the mode, owner and group of the file it will replace
// (owner and group where this user may give them), else those of a new file;
// recorded as this process's (save_temps.h) and locked: its maker keeps fd open until the file is renamed
// over its target or removed, and calls ForgetSaveTemp (save_temps.h) before it closes fd, or
// releases it (ReleaseSaveTemp) to close fd earlier and keep the file as its own by its record.
struct TSaveTemp {
    int fd = -1; // -1 when none could be made
    std::string name;
    int error = 0; // the system's reason when none could be made
};
// target: a path whose links are already followed (SaveTargetOf).
TSaveTemp CreateSaveTemp(const std::string& target, std::string_view suffix = {});

// The marker of the temporary files' names, with 16 hexadecimal digits after
// it. It is a name and nothing more: which files are the program's own, and
// may be removed once their maker is gone, only its record says (save_temps.h).
// Files of earlier versions (".tervolen-save-", and ".tervolen-temp-" files
// that no record names) are left to the user.
inline constexpr std::string_view kSaveTempMarker = ".tervolen-temp-";

// Catches the signal that the system sends a process writing past its file-size
// limit (ulimit -f), which would end the program with the user's work: the write
// then fails with EFBIG ("File too large"), said as any failed save. Caught, not
// ignored: a caught signal is back to its default in every program the program
// starts (an ignored one would stay ignored there). A handler installed before
// stays. main calls it before anything else, as any write (Qt's first warning
// into a standard error that is a file) could meet the limit; every save calls it too.
void CatchFileSizeSignal();

} // namespace platform
