#pragma once
// The one question of a write that makes several files (an export with its
// side files): every existing file it would replace is named in it, once, after
// the refusals that no answer could lift. A file that already holds exactly what
// would be written is no loss: it is not named, and not written. The save
// dialog's question covers the one name it asked of, and nothing named after it;
// a file that still holds exactly what an export of this run put there is no
// loss either (foundation/exported_files.h). Every other existing file is asked
// about. Once decided, the writers' own permits ask nothing more of these files
// (foundation/write_permit.h).
#include "foundation/exported_files.h"
#include "platform/content_digest.h"
#include "platform/outcome.h"
#include "platform/progress.h"
#include "platform/write_target.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TReplaceTarget {
    TReplaceTarget(std::string path, platform::TNameOrigin origin, std::string stagedFile = {})
        : path(std::move(path)), origin(origin), stagedFile(std::move(stagedFile)) {}

    std::string path; // as named
    platform::TNameOrigin origin;
    // What it would receive: in this file, or in memory; neither: not known, taken as new content.
    std::string stagedFile;
    const std::string* bytes = nullptr;
    // Its size and digest, where known (taken as it was written): a file read
    // for another reason is compared with it without a second read.
    std::optional<platform::TContentMark> content;
    // The start of the line (after blanks) that says when the file was written,
    // the first such line; empty: none. A file that differs from stagedFile in that
    // line alone holds what would be written: the same data, written before.
    std::string stampLine;

    // Set by DecideReplacements.
    bool unchanged = false; // the file holds exactly that already: nothing to write
    bool held = false;      // the program holds the file, replaced on the user's word
};

// A refusal that no answer lifts: a folder, FIFO or device, a missing folder, a
// target that neither way of writing may write (a new name in a folder that takes
// no new file; the permit's own refusal), or a file the program holds open under a
// name it derived. Asks nothing.
platform::TOutcome RefusalOf(const std::string& path, platform::TNameOrigin origin);

// What the user agreed to lose before an export asks its own question.
struct TAgreed {
    TAgreed(std::string file = {}, TExportScope scope = 0) : file(std::move(file)), scope(scope) {}
    std::string file;   // the one name the save dialog asked of; empty: none
    TExportScope scope; // whose exports' files are no loss while they hold what was written; 0: none
};

// Each existing file is read at most once (a file that another program changes
// while the question shows is looked at and asked about again), reported to progress; a No, or Stop
// while a file is read, is a cancelled outcome: nothing may be written.
platform::TOutcome DecideReplacements(std::vector<TReplaceTarget>& targets, const TAgreed& agreed,
                                      platform::TProgress& progress = platform::NoProgress());

// Whether the regular file path holds exactly the bytes of the file other, or bytes.
// Reads are reported to progress; once it says Stop, the answer is false.
bool FileHoldsFile(const std::string& path, const std::string& other,
                   platform::TProgress& progress = platform::NoProgress());
// The same but for their stamp lines (TReplaceTarget::stampLine); empty stampLine: exactly.
bool FileHoldsFile(const std::string& path, const std::string& other, std::string_view stampLine,
                   platform::TProgress& progress = platform::NoProgress());
bool FileHoldsBytes(const std::string& path, std::string_view bytes);

// After the files were written: the holder of each held file replaced hears of it.
void TellHolders(const std::vector<TReplaceTarget>& targets);
