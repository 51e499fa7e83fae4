#pragma once
// The program's own record, for this run, of the files beside each road book
// page that the page links as its last export wrote it. A copy, thumbnail or
// symbol's picture that a later export of the page no longer links goes, but
// only where no page of the record links it any more, an export of that scope
// put it there and it still holds exactly what was written (never a user's
// file, nor one another page links). What the record does not know stays.
#include "foundation/exported_files.h"

#include <set>
#include <string>

// After page was written with its side files in place, linking the files in
// linked (paths as named): the record is updated, and what the page linked
// before and no page links now is removed where the scope's record vouches for it.
void RemoveSideFilesNoLongerLinked(const std::string& page, const std::set<std::string>& linked,
                                   TExportScope scope);
