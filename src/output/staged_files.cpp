#include "output/staged_files.h"

#include "foundation/util_paths.h"
#include "platform/atomic_file.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The suffix of a temporary name: the target's extension, with its dot.
std::string TempSuffix(const std::string& target) {
    const std::string extension = qorUtil::GetExtension(qorUtil::FileNamePart(target));
    return extension.empty() ? std::string() : "." + extension;
}

} // namespace

TStagedFiles::~TStagedFiles() {
    for (const TPending& file : files_)
        ::unlink(file.temp.c_str());
}

std::string TStagedFiles::TempFor(const std::string& target, platform::TNameOrigin origin,
                                  const std::string& namedAfter, const std::string& stampLine) {
    if (!refusal_.Ok()) return {};
    if (platform::TOutcome refused = RefusalOf(target, origin); !refused) {
        refusal_ = refused;
        return {};
    }
    // A link among the targets is written where it leads, and stays.
    const std::string destination = platform::SaveTargetOf(target);
    if (destination.empty()) return {};
    // The writers replace the file under this name: the lock ends with it, and
    // its age keeps other saves from taking it for a leftover meanwhile.
    const platform::TSaveTemp temp = platform::CreateSaveTemp(destination, TempSuffix(target));
    if (temp.fd < 0) return {};
    ::close(temp.fd);
    files_.push_back({temp.name, target, destination, origin, namedAfter, stampLine});
    return temp.name;
}

std::string TStagedFiles::PendingFor(const std::string& target) const {
    for (const TPending& file : files_)
        if (file.target == target) return file.temp;
    return {};
}

void TStagedFiles::Drop(const std::string& target) {
    std::erase_if(files_, [&](const TPending& file) {
        if (file.target != target) return false;
        ::unlink(file.temp.c_str());
        return true;
    });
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

platform::TOutcome TStagedFiles::Decide(const std::string& agreed) {
    if (!refusal_.Ok()) return refusal_;
    decided_.clear();
    for (const TOwnWrite& own : own_) {
        TReplaceTarget target{own.target, own.origin};
        target.bytes = own.bytes;
        decided_.push_back(std::move(target));
    }
    for (const TPending& file : files_) {
        TReplaceTarget target{file.target, file.origin, file.namedAfter, file.temp};
        target.stampLine = file.stampLine;
        decided_.push_back(std::move(target));
    }
    if (platform::TOutcome decided = DecideReplacements(decided_, agreed); !decided) return decided;
    for (const TReplaceTarget& target : decided_)
        if (target.unchanged && !target.stagedFile.empty()) Drop(target.path);
    return {};
}

bool TStagedFiles::PutInPlace() {
    bool ok = true;
    for (auto it = files_.begin(); it != files_.end();) {
        if (std::rename(it->temp.c_str(), it->destination.c_str()) != 0) {
            ok = false;
            ++it;
            continue;
        }
        if (it->time != fs::file_time_type::min()) {
            std::error_code error;
            fs::last_write_time(fs::u8path(it->destination), it->time, error);
        }
        platform::RemoveSaveLeftovers(it->destination, TempSuffix(it->target));
        it = files_.erase(it);
    }
    return ok;
}
