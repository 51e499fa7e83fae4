#pragma once
// The files of one export, each written first under a temporary name beside its
// target (with its extension, which chooses the format) and put in place only
// once every one is written and all of them are decided together (one question
// naming the files they would replace, foundation/replace_decision.h): an
// export that fails, or that the user declines, leaves every earlier file as it
// was; a file that already holds what the export wrote is left as it is.
#include "foundation/replace_decision.h"
#include "platform/outcome.h"
#include "platform/save_temps.h"
#include "platform/write_target.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class TStagedFiles {
public:
    TStagedFiles() = default;
    ~TStagedFiles(); // removes what was not put in place
    TStagedFiles(const TStagedFiles&) = delete;
    TStagedFiles& operator=(const TStagedFiles&) = delete;

    // A new empty temporary file standing for target; empty when none can be made
    // or target is not replaced by a rename (written in place: the caller writes it
    // through the writers' own way), or after a refusal that no answer lifts
    // (Refusal), which ends the export before anything is written. stampLine: how
    // the line that says when it was written starts (TReplaceTarget::stampLine),
    // if it has one.
    std::string TempFor(const std::string& target, platform::TNameOrigin origin,
                        const std::string& stampLine = {});
    const platform::TOutcome& Refusal() const { return refusal_; }
    // target's whole content, made before anything is put in place: written into
    // its temporary file, or, for a target written in place (its folder takes no
    // new file, or no replacement of it), held here and written over it by
    // PutInPlace; nothing else (no folder of the system's) is needed. A refusal,
    // or a temporary file that cannot be made or written, ends the export with its
    // reason (Refusal gives it, and so does Decide).
    platform::TOutcome Stage(const std::string& target, platform::TNameOrigin origin, std::string bytes);
    // Whether target is among the files this export puts in place.
    bool Holds(const std::string& target) const;
    // target is not written after all: its temporary file goes.
    void Drop(const std::string& target);
    // target could not be written: its temporary file goes, and the export ends
    // with failure (Decide gives it) before anything is put in place.
    void Failed(const std::string& target, platform::TOutcome failure);
    // The time target takes once in place (a copy keeps its source's).
    void KeepTime(const std::string& target, std::filesystem::file_time_type time);
    // A file whose content the caller keeps (the page), decided with the others;
    // Unchanged tells afterwards whether it must be written (Stage, once decided,
    // to be put in place after the others).
    void AddWrittenByCaller(const std::string& target, platform::TNameOrigin origin,
                            const std::string& bytes);
    bool Unchanged(const std::string& target) const;

    // The one decision: agreed is what the user already agreed to lose. Files
    // that hold what would be written are dropped. The reads it takes are
    // reported to progress; Stop ends it as a No does.
    platform::TOutcome Decide(const TAgreed& agreed, platform::TProgress& progress = platform::NoProgress());
    // Renames every temporary file over its target (or writes the content held
    // over it), in order; the first that fails ends it with the system's reason,
    // naming that file. Each file put in place goes into the record of what
    // exports wrote (foundation/exported_files.h), with what it holds, for the
    // scope agreed in Decide.
    platform::TOutcome PutInPlace();
    // After everything is in place: the holders of the files replaced hear of it.
    void Written() const { TellHolders(decided_); }

private:
    struct TPending {
        std::string temp;
        std::string target;      // as named
        std::string destination; // where its links lead
        platform::TNameOrigin origin;
        std::string stampLine = {};
        std::filesystem::file_time_type time = std::filesystem::file_time_type::min();
        bool inPlace = false; // no temp: bytes are written over target
        std::string bytes = {};
        // temp's descriptor, until it is written (where it cannot be known by its
        // record and identity alone, until it is in place or removed)
        int fd = -1;
        platform::TSaveTempKey released = {}; // once fd is closed: how the record knows it
        std::uint64_t device = 0;             // its device and inode, for the writer's note of its content
        std::uint64_t inode = 0;
        std::optional<platform::TContentMark> content = {}; // what it holds, as written
    };
    struct TOwnWrite {
        std::string target;
        platform::TNameOrigin origin;
        const std::string* bytes;
    };
    static void Remove(const TPending& file);
    // A new temporary file for target, its descriptor open (TempFor).
    std::string Create(const std::string& target, platform::TNameOrigin origin, const std::string& stampLine);
    // Written: its descriptor closes where the record knows the file without it.
    static void Release(TPending& file);
    std::vector<TPending> files_;
    std::vector<TOwnWrite> own_;
    std::vector<TReplaceTarget> decided_;
    platform::TOutcome refusal_;
    TExportScope scope_ = 0;
};
