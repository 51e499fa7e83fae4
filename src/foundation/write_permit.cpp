#include "foundation/write_permit.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "platform/file_folder.h"
#include "platform/file_stamp.h"
#include "platform/ui_provider.h"

#include <QCoreApplication>
#include <QThread>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace {

enum class TAgreement { Unreadable, Protected, Owner };

// What the user answered in this run, for each target: one question a file.
struct TAnswers {
    std::mutex mutex;
    std::map<std::string, std::set<TAgreement>> agreed;
    std::set<std::string> declinedUnreadable;
    // Derived names the user agreed to replace, with the state of the file they saw.
    std::map<std::string, platform::TFileStamp> replaceable;
};

TAnswers& Answers() {
    static TAnswers answers;
    return answers;
}

bool Agreed(const std::string& target, TAgreement what) {
    TAnswers& answers = Answers();
    std::lock_guard lock(answers.mutex);
    const auto it = answers.agreed.find(target);
    return it != answers.agreed.end() && it->second.contains(what);
}

void NoteAgreed(const std::string& target, TAgreement what) {
    TAnswers& answers = Answers();
    std::lock_guard lock(answers.mutex);
    answers.agreed[target].insert(what);
}

// Whether the user agreed to replace the file target as it is now.
bool AgreedToReplace(const std::string& target) {
    const platform::TFileStamp now = platform::FileStamp(target);
    TAnswers& answers = Answers();
    std::lock_guard lock(answers.mutex);
    const auto it = answers.replaceable.find(target);
    return it != answers.replaceable.end() && it->second == now;
}

// The user agreed to replace the file target as it was (`seen`) when asked.
void NoteAgreedToReplace(const std::string& target, const platform::TFileStamp& seen) {
    TAnswers& answers = Answers();
    std::lock_guard lock(answers.mutex);
    answers.replaceable.insert_or_assign(target, seen);
}

std::string Naming(int id, const std::string& name) {
    return qorUtil::FormatC(LoadStr(id).c_str(), name.c_str());
}

// Only the thread of the windows asks: a writer at work in the background
// (tiles are saved by several threads) takes the question for a No.
bool MayAsk() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

bool AskedYes(const std::string& text) {
    if (!MayAsk()) return false;
    return platform::Ui().Ask(platform::ApplicationTitle(), text, platform::MessageIcon::Warning,
                              platform::Buttons::YesNo) == platform::Answer::Yes;
}

} // namespace

namespace {

platform::TOutcome FolderMissing(const std::string& path, const platform::TWriteTarget& target) {
    return platform::TOutcome::Failure(
        qorUtil::FormatC(LoadStr(strid::SaveFolderMissing).c_str(), path.c_str(), target.folder.c_str()));
}

} // namespace

platform::TOutcome RefuseMissingFolder(const std::string& path) {
    const platform::TWriteTarget target = platform::InspectWriteTarget(path);
    if (target.kind != platform::TWriteTargetKind::FolderMissing) return {};
    return FolderMissing(path, target);
}

std::string FolderFailureReason(const std::string& folder, int error) {
    // The system says "File exists" of a link it cannot follow, "Too many levels of
    // symbolic links" without naming the link: the link is named, and why.
    if (error == EEXIST || error == ENOENT || error == ELOOP || error == EACCES) {
        const platform::TDanglingLink dangling = platform::DanglingLinkIn(folder);
        if (!dangling.link.empty() && dangling.error == ENOENT)
            return qorUtil::FormatC(LoadStr(strid::FolderIsLinkToNothing).c_str(), dangling.link.c_str(),
                                    dangling.leadsTo.c_str());
        if (!dangling.link.empty())
            return qorUtil::FormatC(LoadStr(strid::FolderIsLinkNotFollowed).c_str(), dangling.link.c_str(),
                                    dangling.leadsTo.c_str(), std::strerror(dangling.error));
    }
    return std::strerror(error != 0 ? error : EIO);
}

platform::TOutcome MakeFolderOf(const std::string& path) {
    const std::string folder = platform::FolderOf(path);
    if (const int error = platform::MakeFolders(folder); error != 0)
        return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(strid::SaveFolderNotMade).c_str(),
                                                            path.c_str(), folder.c_str(),
                                                            FolderFailureReason(folder, error).c_str()));
    return {};
}

namespace {

// A step the system refused, said by the decision of how the target is written:
// the folder named when it refused the new file or the replacement and the file
// was no cause, the program's own text for a write-protected file (or no known
// reason), and the system's reason for anything else (a full disk is not "read-only").
platform::TOutcome SystemFailure(const std::string& path, int error) {
    if (error == 0) return platform::TOutcome::Failure(Naming(strid::CanNotSave, path));
    if (error == EACCES || error == EPERM) {
        const platform::TWriteTarget target = platform::InspectWriteTarget(path);
        const bool regular = target.kind == platform::TWriteTargetKind::Regular;
        if (regular && target.writeProtected)
            return platform::TOutcome::Failure(Naming(strid::CanNotSave, path));
        if (target.folderRefuses && (regular || target.kind == platform::TWriteTargetKind::New))
            return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(strid::SaveFolderRefuses).c_str(),
                                                                path.c_str(), target.folder.c_str()));
    }
    return platform::TOutcome::Failure(
        qorUtil::FormatC(LoadStr(strid::SaveFailedBecause).c_str(), path.c_str(),
                         FolderFailureReason(platform::FolderOf(path), error).c_str()));
}

} // namespace

platform::TOutcome SaveFailure(const std::string& path, const platform::TSaveFailure& failure) {
    using platform::TSaveFailureKind;
    const char* reason = std::strerror(failure.error != 0 ? failure.error : EIO);
    switch (failure.kind) {
    case TSaveFailureKind::Busy:
        return platform::TOutcome::Failure(Naming(strid::SaveBusy, path));
    case TSaveFailureKind::Replaced:
        return platform::TOutcome::Failure(Naming(strid::SaveReplacedMeanwhile, path));
    case TSaveFailureKind::OlderNotKept:
        return platform::TOutcome::Failure(qorUtil::FormatC(
            LoadStr(strid::SaveOlderNotKept).c_str(), path.c_str(), failure.olderCopy.c_str(),
            FolderFailureReason(failure.olderCopy, failure.error).c_str()));
    case TSaveFailureKind::PutBackFailed:
        // Renamed aside meanwhile, the file that may hold neither version is the one under the new name.
        if (!failure.mixedFile.empty() && failure.mixedFile != path)
            return platform::TOutcome::Failure(qorUtil::FormatC(
                LoadStr(strid::SavePutBackFailedAside).c_str(), path.c_str(), failure.mixedFile.c_str(),
                reason, failure.mixedFile.c_str(), failure.olderCopy.c_str()));
        return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(strid::SavePutBackFailed).c_str(),
                                                            path.c_str(), reason, failure.olderCopy.c_str()));
    case TSaveFailureKind::Shortened:
        return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(strid::SaveShortenedMeanwhile).c_str(),
                                                            path.c_str(), failure.olderCopy.c_str()));
    case TSaveFailureKind::ValueTooLong:
        return platform::TOutcome::Failure(qorUtil::FormatC(
            LoadStr(strid::SaveValueTooLongToReadBack).c_str(), path.c_str(), failure.value.c_str(),
            static_cast<long long>(failure.size), static_cast<long long>(failure.limit)));
    case TSaveFailureKind::ValueNotAsWritten:
        return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(strid::SaveValueNotAsWritten).c_str(),
                                                            path.c_str(), failure.value.c_str()));
    case TSaveFailureKind::TooLarge:
        return platform::TOutcome::Failure(
            qorUtil::FormatC(LoadStr(strid::SaveTooLargeToReadBack).c_str(), path.c_str(),
                             static_cast<long long>(failure.size), static_cast<long long>(failure.limit)));
    case TSaveFailureKind::System:
        break;
    }
    return SystemFailure(path, failure.error);
}

platform::TOutcome SaveFailure(const std::string& path, int error) {
    return SaveFailure(path, platform::TSaveFailure{platform::TSaveFailureKind::System, error, {}, {}});
}

platform::TOutcome MayWrite(const std::string& path, platform::TNameOrigin origin) {
    using platform::TOutcome;
    using platform::TWriteTargetKind;
    const platform::TWriteTarget target = platform::InspectWriteTarget(path);
    switch (target.kind) {
    case TWriteTargetKind::New:
        if (target.way == platform::TWriteWay::Refused) return SystemFailure(path, target.refusal);
        return {};
    case TWriteTargetKind::LinkLoop:
        return TOutcome::Failure(Naming(strid::SaveLinkLoops, path));
    case TWriteTargetKind::NotRegular:
        return TOutcome::Failure(Naming(strid::SaveNotRegular, path));
    case TWriteTargetKind::FolderMissing:
        return FolderMissing(path, target);
    case TWriteTargetKind::Unreachable:
        return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(strid::SaveFailedBecause).c_str(),
                                                            path.c_str(), std::strerror(target.error)));
    case TWriteTargetKind::Regular:
        break;
    }
    // Only what the chosen way of writing will do is asked: written in place, the
    // file keeps its owner, and it is writable; refused, nothing is asked.
    if (target.way == platform::TWriteWay::Refused) return SystemFailure(path, target.refusal);
    const bool replaced = target.way == platform::TWriteWay::Replace;
    const bool ownerChanges = replaced && target.otherOwner;
    const bool derived = origin == platform::TNameOrigin::Derived;
    if (derived && platform::IsHeldFile(target.target))
        return TOutcome::Failure(Naming(strid::SaveHeldFile, path));
    if (platform::IsMarkedUnreadable(target.target) && !platform::AgreedToReplaceUnread(target.target)) {
        {
            TAnswers& answers = Answers();
            std::lock_guard lock(answers.mutex);
            if (answers.declinedUnreadable.contains(target.target)) return TOutcome::Cancelled();
        }
        if (!MayAsk()) return TOutcome::Failure(Naming(strid::CanNotSave, path));
        // One question for the file: what the user cannot read and who will own it.
        const bool ownerToo = ownerChanges && !Agreed(target.target, TAgreement::Owner);
        if (!AskedYes(Naming(ownerToo ? strid::AskReplaceUnreadOtherOwner : strid::AskReplaceUnread, path))) {
            TAnswers& answers = Answers();
            std::lock_guard lock(answers.mutex);
            answers.declinedUnreadable.insert(target.target);
            return TOutcome::Cancelled();
        }
        platform::AgreeToReplaceUnread(target.target);
        NoteAgreed(target.target, TAgreement::Protected); // one question for the file
        if (ownerToo) NoteAgreed(target.target, TAgreement::Owner);
    }
    if (derived && !AgreedToReplace(target.target)) {
        if (!MayAsk()) return TOutcome::Failure(Naming(strid::CanNotSave, path));
        // The Yes is for the file as it was when asked: one that another program
        // changed while the question showed is asked about again.
        for (;;) {
            const platform::TFileStamp asked = platform::FileStamp(target.target);
            if (!AskedYes(Naming(strid::AskReplaceFile, path))) return TOutcome::Cancelled();
            if (platform::FileStamp(target.target) != asked) continue;
            NoteAgreedToReplace(target.target, asked); // the writer that asks again is not asked again
            break;
        }
    }
    if (replaced && target.writeProtected && !Agreed(target.target, TAgreement::Protected)) {
        if (!MayAsk()) return TOutcome::Failure(Naming(strid::CanNotSave, path));
        if (!AskedYes(Naming(strid::CanNotSave, path) + "\n" + LoadStr(strid::AskReplaceProtected)))
            return TOutcome::Cancelled();
        NoteAgreed(target.target, TAgreement::Protected);
    }
    if (ownerChanges && !Agreed(target.target, TAgreement::Owner)) {
        if (!MayAsk()) return TOutcome::Failure(Naming(strid::CanNotSave, path));
        if (!AskedYes(Naming(strid::AskReplaceOtherOwner, path))) return TOutcome::Cancelled();
        NoteAgreed(target.target, TAgreement::Owner);
    }
    return {};
}

void AgreeToReplace(const std::string& path, const platform::TFileStamp& seen) {
    const platform::TWriteTarget target = platform::InspectWriteTarget(path);
    if (target.kind == platform::TWriteTargetKind::Regular) NoteAgreedToReplace(target.target, seen);
}

void TWritePlan::Add(const std::string& path, platform::TNameOrigin origin) {
    targets_.push_back({path, origin});
}

platform::TOutcome TWritePlan::Decide() {
    heldReplaced_.clear();
    for (const TTarget& target : targets_) {
        if (target.origin == platform::TNameOrigin::User && platform::IsHeldFile(target.path)) {
            if (!MayAsk()) return platform::TOutcome::Failure(Naming(strid::SaveHeldFile, target.path));
            if (!AskedYes(Naming(strid::AskReplaceHeld, target.path))) return platform::TOutcome::Cancelled();
            heldReplaced_.push_back(target.path);
        }
        if (platform::TOutcome permitted = MayWrite(target.path, target.origin); !permitted) return permitted;
    }
    return {};
}

void TWritePlan::Written() {
    if (platform::THeldFiles* holder = platform::HeldFiles())
        for (const std::string& file : heldReplaced_)
            holder->Replaced(file);
    heldReplaced_.clear();
}
