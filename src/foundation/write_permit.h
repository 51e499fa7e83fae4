#pragma once
// The one place that decides whether a file may be written, asked by every
// writer before it writes (the text file, pictures, metafiles, road-book pages
// and pictures, GPS exports, settings lists), and where the user is asked:
// - only a regular file or a new name in an existing folder is written (a
//   folder, FIFO or device, or a link to one, is refused with the reason);
// - a name the program derived (TNameOrigin::Derived) never replaces a file the
//   program holds open, and is asked about when it replaces any file (once for
//   each state of that file: the writer that asks again after the user agreed
//   is not asked again);
// - a target that neither way of writing may write (write_target.h) is refused
//   with the reason, before any question;
// - a file that exists but could not be read, and, where a new file replaces it,
//   a write-protected file and a file whose owner or group the new one could not
//   keep, are replaced only when the user agrees (one question for each file in
//   a run of the program; a file written in place keeps its owner, unasked).
// A refusal carries the message for the writer's command to show; a question
// answered No is a cancelled outcome, with nothing more to show.
#include "platform/atomic_file.h"
#include "platform/file_stamp.h"
#include "platform/outcome.h"
#include "platform/write_target.h"

#include <string>
#include <vector>

platform::TOutcome MayWrite(const std::string& path, platform::TNameOrigin origin);
// Only the first of those checks, asking nothing: a refusal naming the folder when
// the one the path would go into does not exist, for writers that refuse a path for
// reasons of their own and would otherwise say nothing of the folder.
platform::TOutcome RefuseMissingFolder(const std::string& path);
// Creates the folder that path goes into, and those above it, where they are
// missing (the program's own folders: settings, catalogue, speed profiles);
// one that cannot be made is refused with the system's reason.
platform::TOutcome MakeFolderOf(const std::string& path);
// Why folder could not be made or used, for a message: the system's reason
// (error: errno), or what stands in the way where the system's reason would
// not say it (a link to nothing or round in a loop, of which mkdir says "File
// exists").
std::string FolderFailureReason(const std::string& folder, int error);
// The message of a write that failed, by the way its target was written
// (write_target.h): the folder named when it refused the new file or the
// replacement and the file was no cause, "Can not save ... read-only" for a
// write-protected file or no known reason, else the system's reason; and what
// an in-place save met (another save, the file replaced meanwhile, a put-back
// that failed, with the copy of the older content).
platform::TOutcome SaveFailure(const std::string& path, const platform::TSaveFailure& failure);
// error: errno, or 0.
platform::TOutcome SaveFailure(const std::string& path, int error);
// The user agreed to replace path as it was (`seen`, its stamp taken before it was
// looked at) in a question that named it with other files
// (foundation/replace_decision.h): MayWrite does not ask of it again while it stays so.
void AgreeToReplace(const std::string& path, const platform::TFileStamp& seen);

// The targets of one write that makes several files (a picture and its side file,
// a track and its calibration), decided together before any of them is written:
// an answer No or a refusal for one writes none. A target that the program holds
// open is replaced only by the user's own name and word (it is asked, saying so),
// and its holder hears of it once the write is done.
class TWritePlan {
public:
    void Add(const std::string& path, platform::TNameOrigin origin);
    platform::TOutcome Decide();
    // After the files were written: the holder of each held file replaced hears of it.
    void Written();

private:
    struct TTarget {
        std::string path;
        platform::TNameOrigin origin;
    };
    std::vector<TTarget> targets_;
    std::vector<std::string> heldReplaced_;
};
