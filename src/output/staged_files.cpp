#include "output/staged_files.h"

#include "foundation/exported_files.h"
#include "foundation/util_paths.h"
#include "foundation/write_permit.h"
#include "platform/atomic_file.h"
#include "platform/save_temps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

namespace {

platform::TContentMark MarkOf(std::string_view bytes) {
    platform::TContentDigest digest;
    digest.Add(bytes);
    return digest.Mark();
}

// The suffix of a temporary name: the target's extension, with its dot.
std::string TempSuffix(const std::string& target) {
    const std::string extension = qorUtil::FileExtension(qorUtil::FileNamePart(target));
    return extension.empty() ? std::string() : "." + extension;
}

// The whole of bytes into the open, empty file fd, synced; 0, or the system's error.
int WriteWholeFile(int fd, std::string_view bytes) {
    int error = 0;
    while (!bytes.empty() && error == 0) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0)
            error = put < 0 ? errno : EIO;
        else
            bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    return error;
}

} // namespace

TStagedFiles::~TStagedFiles() {
    for (const TPending& file : files_)
        Remove(file);
}

void TStagedFiles::Remove(const TPending& file) {
    if (!file.temp.empty()) ::unlink(file.temp.c_str());
    if (file.fd >= 0) {
        platform::ForgetSaveTemp(file.fd);
        ::close(file.fd);
    } else {
        platform::ForgetSaveTemp(file.released);
    }
}

void TStagedFiles::Release(TPending& file) {
    if (file.fd < 0) return;
    file.released = platform::ReleaseSaveTemp(file.fd);
    if (!file.released) return;
    ::close(file.fd);
    file.fd = -1;
}

std::string TStagedFiles::TempFor(const std::string& target, platform::TNameOrigin origin,
                                  const std::string& stampLine) {
    std::string temp = Create(target, origin, stampLine);
    // The writer opens it by its name: an export of thousands of files holds none of them open.
    if (!temp.empty()) Release(files_.back());
    return temp;
}

std::string TStagedFiles::Create(const std::string& target, platform::TNameOrigin origin,
                                 const std::string& stampLine) {
    if (!refusal_.Ok()) return {};
    if (platform::TOutcome refused = RefusalOf(target, origin); !refused) {
        refusal_ = refused;
        return {};
    }
    // Only a file that a rename may replace is staged: one written in place (a
    // sticky folder's file of another user) goes through the writers' own way.
    if (platform::InspectWriteTarget(target).way != platform::TWriteWay::Replace) return {};
    // A link among the targets is written where it leads, and stays.
    const std::string destination = platform::SaveTargetOf(target);
    if (destination.empty()) return {};
    // The writers write the file under this name as it is (this process made it
    // and holds it until it is put in place or removed: no other save takes it
    // for a leftover).
    const platform::TSaveTemp temp = platform::CreateSaveTemp(destination, TempSuffix(target));
    if (temp.fd < 0) return {};
    (void)platform::TakeStagedContent(temp.fd); // a note of an earlier file of that number is not this one's
    files_.push_back({temp.name, target, destination, origin, stampLine});
    files_.back().fd = temp.fd;
    struct stat st {};
    if (::fstat(temp.fd, &st) == 0) {
        files_.back().device = st.st_dev;
        files_.back().inode = st.st_ino;
    }
    return temp.name;
}

platform::TOutcome TStagedFiles::Stage(const std::string& target, platform::TNameOrigin origin,
                                       std::string bytes) {
    if (!refusal_.Ok()) return refusal_;
    if (platform::TOutcome refused = RefusalOf(target, origin); !refused) {
        refusal_ = refused;
        return refused;
    }
    if (platform::InspectWriteTarget(target).way != platform::TWriteWay::Replace) {
        TPending pending{{}, target, platform::SaveTargetOf(target), origin};
        pending.inPlace = true;
        pending.content = MarkOf(bytes);
        pending.bytes = std::move(bytes);
        files_.push_back(std::move(pending));
        return {};
    }
    errno = 0;
    const std::string temp = Create(target, origin, {});
    // Written through the temporary file's own descriptor.
    const int error = temp.empty() ? (errno != 0 ? errno : EIO) : WriteWholeFile(files_.back().fd, bytes);
    if (!temp.empty()) platform::NoteSaveTempWritten(files_.back().fd);
    if (error != 0) {
        Failed(target, SaveFailure(target, error));
    } else {
        files_.back().content = MarkOf(bytes);
        Release(files_.back());
    }
    return refusal_;
}

bool TStagedFiles::Holds(const std::string& target) const {
    return std::any_of(files_.begin(), files_.end(),
                       [&](const TPending& file) { return file.target == target; });
}

void TStagedFiles::Drop(const std::string& target) {
    std::erase_if(files_, [&](const TPending& file) {
        if (file.target != target) return false;
        Remove(file);
        return true;
    });
}

void TStagedFiles::Failed(const std::string& target, platform::TOutcome failure) {
    Drop(target);
    if (refusal_.Ok()) refusal_ = std::move(failure);
}

void TStagedFiles::KeepTime(const std::string& target, fs::file_time_type time) {
    for (TPending& file : files_)
        if (file.target == target) file.time = time;
}

void TStagedFiles::AddWrittenByCaller(const std::string& target, platform::TNameOrigin origin,
                                      const std::string& bytes) {
    own_.push_back({target, origin, &bytes});
}

bool TStagedFiles::Unchanged(const std::string& target) const {
    return std::any_of(decided_.begin(), decided_.end(),
                       [&](const TReplaceTarget& file) { return file.path == target && file.unchanged; });
}

platform::TOutcome TStagedFiles::Decide(const TAgreed& agreed, platform::TProgress& progress) {
    if (!refusal_.Ok()) return refusal_;
    scope_ = agreed.scope;
    decided_.clear();
    for (const TOwnWrite& own : own_) {
        TReplaceTarget target{own.target, own.origin};
        target.bytes = own.bytes;
        target.content = MarkOf(*own.bytes);
        decided_.push_back(std::move(target));
    }
    for (TPending& file : files_) {
        // What a writer of its own wrote into the temporary file, noted as it passed.
        if (!file.content && !file.inPlace)
            file.content = file.fd >= 0 ? platform::TakeStagedContent(file.fd)
                                        : platform::TakeStagedContent(file.device, file.inode);
        TReplaceTarget target{file.target, file.origin, file.temp};
        target.stampLine = file.stampLine;
        target.content = file.content;
        if (file.inPlace) target.bytes = &file.bytes;
        decided_.push_back(std::move(target));
    }
    if (platform::TOutcome decided = DecideReplacements(decided_, agreed, progress); !decided) return decided;
    for (const TReplaceTarget& target : decided_)
        if (target.unchanged) Drop(target.path); // the caller's own files are not among these
    return {};
}

platform::TOutcome TStagedFiles::PutInPlace() {
    // What killed saves and exports left goes once, after this export's files
    // (never per file: each look reads the records of every process).
    struct TLeftoversAfter {
        ~TLeftoversAfter() { platform::RemoveSaveLeftovers(); }
    } leftovers;
    for (auto it = files_.begin(); it != files_.end();) {
        // The first that fails ends it: the rest keep their previous content.
        if (it->inPlace) {
            platform::AtomicFile file(it->target, it->origin);
            if (!file.Open() || !file.Write(it->bytes) || !file.Commit())
                return SaveFailure(it->target, file.Failure());
        } else if (std::rename(it->temp.c_str(), it->destination.c_str()) != 0) {
            return SaveFailure(it->target, errno);
        }
        if (it->time != fs::file_time_type::min()) {
            std::error_code error;
            fs::last_write_time(fs::u8path(it->destination), it->time, error);
        }
        if (it->content) RecordExported(it->destination, *it->content, scope_);
        // Renamed while still recorded as this process's, as a save's own temporary file.
        if (it->fd >= 0) {
            platform::ForgetSaveTemp(it->fd);
            ::close(it->fd);
        } else {
            platform::ForgetSaveTemp(it->released);
        }
        it = files_.erase(it);
    }
    return {};
}
