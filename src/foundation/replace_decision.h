#pragma once
// The one question of a write that makes several files (an export with its
// side files): every existing file it would replace is named in it, once, after
// the refusals that no answer could lift. A file that already holds exactly what
// would be written is no loss: it is not named, and not written. The name the
// user already agreed to replace (in the save dialog), and the files named after
// it, go with that agreement. Once decided, the writers' own permits ask nothing
// more of these files (foundation/write_permit.h).
#include "platform/outcome.h"
#include "platform/write_target.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TReplaceTarget {
    TReplaceTarget(std::string path, platform::TNameOrigin origin, std::string namedAfter = {},
                   std::string stagedFile = {})
        : path(std::move(path)), origin(origin), namedAfter(std::move(namedAfter)),
          stagedFile(std::move(stagedFile)) {}

    std::string path; // as named
    platform::TNameOrigin origin;
    // The user's name this one is made from ("trip.htm" for "trip_map.jpg"); empty: none.
    std::string namedAfter;
    // What it would receive: in this file, or in memory; neither: not known, taken as new content.
    std::string stagedFile;
    const std::string* bytes = nullptr;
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

// agreed: the name the user already agreed to replace; empty: none. A No is a
// cancelled outcome: nothing may be written. A file that another program changes
// while the question shows is looked at and asked about again.
platform::TOutcome DecideReplacements(std::vector<TReplaceTarget>& targets, const std::string& agreed);

// Whether the regular file path holds exactly the bytes of the file other, or bytes.
bool FileHoldsFile(const std::string& path, const std::string& other);
// The same but for their stamp lines (TReplaceTarget::stampLine); empty stampLine: exactly.
bool FileHoldsFile(const std::string& path, const std::string& other, std::string_view stampLine);
bool FileHoldsBytes(const std::string& path, std::string_view bytes);

// What path holds, to tell later whether it still holds it (an agreement to
// replace a file is for the bytes it held then): its size and a digest of its
// bytes; empty when there is no regular file of that name; nullopt when one is
// there that cannot be read.
std::optional<std::string> ContentMark(const std::string& path);

// After the files were written: the holder of each held file replaced hears of it.
void TellHolders(const std::vector<TReplaceTarget>& targets);
