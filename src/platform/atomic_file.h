#pragma once
// Every file the program writes is written beside its target and renamed over
// it once complete, so a crash or a full disk never leaves half a file, and
// every failure of the way (open, write, flush, rename) is reported.
// (QSaveFile is not used: its buffered writes can report a short write to a
// full disk as success.)
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class AtomicFile {
public:
    explicit AtomicFile(std::string path);
    ~AtomicFile(); // discards the file when Commit was not called
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside the target (the target's folder must exist).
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

private:
    // A new temporary file beside the target into fd and name; false when none could be made.
    bool MakeTemp(int& fd, std::string& name) const;

    std::string path_;
    std::string temp_;
    int fd_ = -1;
    bool failed_ = false;
};

// The whole file in one call.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// What a temporary file of a save is named: the target's name, this marker, six
// random letters or digits (and the target's extension where one is kept). The
// marker tells our leftovers apart from a user's own "doc.vmr.backup".
inline constexpr std::string_view kSaveTempMarker = ".saving-";

// Removes what interrupted saves of path left beside it: the regular files
// named as its temporary files are, path + kSaveTempMarker + six letters or
// digits + suffix. Commit calls it once the target is in place.
void RemoveSaveLeftovers(const std::string& path, std::string_view suffix = {});

} // namespace platform
