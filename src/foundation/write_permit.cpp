#include "foundation/write_permit.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "platform/ui_provider.h"
#include "platform/write_target.h"

#include <QCoreApplication>
#include <QThread>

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

platform::TOutcome MayWrite(const std::string& path) {
    using platform::TOutcome;
    using platform::TWriteTargetKind;
    const platform::TWriteTarget target = platform::InspectWriteTarget(path);
    switch (target.kind) {
    case TWriteTargetKind::New:
        return {};
    case TWriteTargetKind::LinkLoop:
    case TWriteTargetKind::NotRegular:
        return TOutcome::Failure(Naming(strid::SaveNotRegular, path));
    case TWriteTargetKind::FolderMissing:
        return FolderMissing(path, target);
    case TWriteTargetKind::Regular:
        break;
    }
    platform::TDerivedWrites* derived = platform::TDerivedWrites::Current();
    if (derived && platform::IsHeldFile(target.target))
        return TOutcome::Failure(Naming(strid::SaveHeldFile, path));
    if (platform::IsMarkedUnreadable(target.target)) {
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
        platform::MarkRead(target.target);
    }
    if (derived && !derived->Created(target.target)) {
        if (!MayAsk()) return TOutcome::Failure(Naming(strid::CanNotSave, path));
        if (!AskedYes(Naming(strid::AskReplaceFile, path))) return TOutcome::Cancelled();
        derived->NoteCreated(target.target); // asked once in this export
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
