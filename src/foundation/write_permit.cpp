#include "foundation/write_permit.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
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

void NoteAgreedToReplace(const std::string& target) {
    const platform::TFileStamp now = platform::FileStamp(target);
    TAnswers& answers = Answers();
    std::lock_guard lock(answers.mutex);
    answers.replaceable.insert_or_assign(target, now);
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

platform::TOutcome SaveFailure(const std::string& path, int error) {
    // The folder refused the new file, while the file itself (or its new name) was
    // no cause: the folder is named. Otherwise the program's own text.
    const platform::TWriteTarget target = platform::InspectWriteTarget(path);
    const bool fileRefused = target.kind == platform::TWriteTargetKind::Regular &&
                             (target.writeProtected || ::access(target.target.c_str(), W_OK) != 0);
    if ((error == EACCES || error == EPERM) && !fileRefused &&
        (target.kind == platform::TWriteTargetKind::New ||
         target.kind == platform::TWriteTargetKind::Regular))
        return platform::TOutcome::Failure(
            qorUtil::FormatC(LoadStr(strid::SaveFolderRefuses).c_str(), path.c_str(), target.folder.c_str()));
    return platform::TOutcome::Failure(Naming(strid::CanNotSave, path));
}

platform::TOutcome MayWrite(const std::string& path, platform::TNameOrigin origin) {
    using platform::TOutcome;
    using platform::TWriteTargetKind;
    const platform::TWriteTarget target = platform::InspectWriteTarget(path);
    switch (target.kind) {
    case TWriteTargetKind::New:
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
        if (!AskedYes(Naming(strid::AskReplaceUnread, path))) {
            TAnswers& answers = Answers();
            std::lock_guard lock(answers.mutex);
            answers.declinedUnreadable.insert(target.target);
            return TOutcome::Cancelled();
        }
        platform::AgreeToReplaceUnread(target.target);
        NoteAgreed(target.target, TAgreement::Protected); // one question for the file
    }
    if (derived && !AgreedToReplace(target.target)) {
        if (!MayAsk()) return TOutcome::Failure(Naming(strid::CanNotSave, path));
        if (!AskedYes(Naming(strid::AskReplaceFile, path))) return TOutcome::Cancelled();
        NoteAgreedToReplace(target.target); // the writer that asks again is not asked again
    }
    if (target.writeProtected && !Agreed(target.target, TAgreement::Protected)) {
        if (!MayAsk()) return TOutcome::Failure(Naming(strid::CanNotSave, path));
        if (!AskedYes(Naming(strid::CanNotSave, path) + "\n" + LoadStr(strid::AskReplaceProtected)))
            return TOutcome::Cancelled();
        NoteAgreed(target.target, TAgreement::Protected);
    }
    if (target.otherOwner && !Agreed(target.target, TAgreement::Owner)) {
        if (!MayAsk()) return TOutcome::Failure(Naming(strid::CanNotSave, path));
        if (!AskedYes(Naming(strid::AskReplaceOtherOwner, path))) return TOutcome::Cancelled();
        NoteAgreed(target.target, TAgreement::Owner);
    }
    return {};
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
