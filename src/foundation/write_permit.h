#pragma once
// The one place that decides whether a file may be written, asked by every
// writer before it writes (the text file, pictures, metafiles, road-book pages
// and pictures, GPS exports, settings lists), and where the user is asked:
// - only a regular file or a new name in an existing folder is written (a
//   folder, FIFO or device, or a link to one, is refused with the reason);
// - a name the program derived (platform::TDerivedWrites) never replaces a file
//   the program holds open, and is asked about when it replaces a file that the
//   same export did not create;
// - a file that exists but could not be read, a write-protected file, and a file
//   whose owner or group the new one could not keep are replaced only when the
//   user agrees (once for each file in a run of the program).
// A refusal carries the message for the writer's command to show; a question
// answered No is a cancelled outcome, with nothing more to show.
#include "platform/outcome.h"

#include <string>

platform::TOutcome MayWrite(const std::string& path);
// Only the first of those checks, asking nothing: a refusal naming the folder when
// the one the path would go into does not exist, for writers that refuse a path for
// reasons of their own and would otherwise say nothing of the folder.
platform::TOutcome RefuseMissingFolder(const std::string& path);
