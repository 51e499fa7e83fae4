#pragma once
// The program's own record of the files its exports put in place and of what
// each held then (size and digest, taken as the bytes were written, and the
// file's identity, size and times after), with the scope that wrote them (one
// opening of a window). To that scope's next export, a file that still holds
// exactly that is no loss, whatever its name and whoever chose it. Nothing else
// the program writes is in it: a saved document, a user's file of the same name,
// or a file another window wrote, is asked about.
#include "platform/content_digest.h"
#include "platform/progress.h"

#include <cstdint>
#include <optional>
#include <string>

// What tells one state of a file from another without reading it: the file
// (device and inode), its size, its modification time and its change time,
// which goes with every write and which no user sets. Another stamp says the
// file changed; an equal one does not prove equal bytes (a write within one tick
// of the clock keeps both times). The empty stamp: no file of that name.
struct TChangeStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const TChangeStamp&) const = default;
};
TChangeStamp ChangeStampOf(const std::string& path);

// Who exports: one opening of a window. 0: none (its files are always asked about).
using TExportScope = std::uint64_t;
// A scope that no other has been given.
TExportScope NewExportScope();

// After an export of scope put path in place holding content.
void RecordExported(const std::string& path, const platform::TContentMark& content, TExportScope scope);

struct TExportedCheck {
    enum TState {
        NotRecorded, // no export of the scope wrote it
        Changed,     // written by an export, and changed since
        Unchanged,   // holds exactly what the export wrote
        Stopped,     // the user pressed Stop while it was read
    };
    TState state = NotRecorded;
    // What the file holds, where it was read whole to tell and did not change
    // meanwhile (nullopt: not read, or not known).
    std::optional<platform::TContentMark> now;
    // Its bytes were read (to the end, or until it changed or Stop was pressed).
    bool read = false;
};

// Whether path still holds what an export of scope put there. A file whose
// identity, size or times differ from the record is Changed at once, and nothing
// is read; else its bytes are read once, reported to progress, and compared.
// Each piece read goes to pieces too, where given: whoever needs the file's bytes
// for another judgement takes them from this one read.
TExportedCheck CheckExported(const std::string& path, TExportScope scope, platform::TProgress& progress,
                             const platform::TPieceSink& pieces = {});

// The cheap half alone, for a hint beside a name: an export of scope wrote path
// and its identity, size and times are as they were then (nothing read).
bool ExportedAndUntouched(const std::string& path, TExportScope scope);
