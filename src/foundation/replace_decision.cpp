#include "foundation/replace_decision.h"

#include "foundation/c_format.h"
#include "foundation/same_content.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/write_permit.h"
#include "platform/file_stamp.h"
#include "platform/ui_provider.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>
#include <string>
#include <utility>

namespace {

bool IsRegular(const std::string& path) {
    return platform::InspectWriteTarget(path).kind == platform::TWriteTargetKind::Regular;
}

bool MayAsk() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// What the target would receive, to compare a file with; null when not known.
std::unique_ptr<TSameContent> SameContentOf(const TReplaceTarget& target) {
    if (!target.stagedFile.empty())
        return std::make_unique<TSameContent>(target.stagedFile, target.stampLine);
    if (target.bytes) return std::make_unique<TSameContent>(std::string_view(*target.bytes));
    return nullptr;
}

std::string Naming(int id, const std::string& name) {
    return qorUtil::FormatC(LoadStr(id).c_str(), name.c_str());
}

bool SameName(const std::string& a, const std::string& b) {
    return !a.empty() && !b.empty() && (a == b || platform::IsSameFile(a, b));
}

// The question naming every file in listed: one file asked as a single write asks of it.
std::string Question(const std::vector<const TReplaceTarget*>& listed) {
    if (listed.size() == 1)
        return Naming(listed[0]->held ? strid::AskReplaceHeld : strid::AskReplaceFile, listed[0]->path);
    std::string names;
    for (const TReplaceTarget* target : listed)
        names += "'" + target->path + "'" + (target->held ? LoadStr(strid::ReplaceHeldNote) : std::string()) +
                 "\n";
    return Naming(strid::AskReplaceFiles, names);
}

} // namespace

bool FileHoldsBytes(const std::string& path, std::string_view bytes) {
    if (!IsRegular(path)) return false;
    TSameContent same(bytes);
    return FeedFile(path, same, platform::NoProgress()) && same.Same();
}

bool FileHoldsFile(const std::string& path, const std::string& other, platform::TProgress& progress) {
    return FileHoldsFile(path, other, {}, progress);
}

bool FileHoldsFile(const std::string& path, const std::string& other, std::string_view stampLine,
                   platform::TProgress& progress) {
    if (!IsRegular(path) || !IsRegular(other)) return false;
    TSameContent same(other, std::string(stampLine));
    return FeedFile(path, same, progress) && same.Same();
}

platform::TOutcome RefusalOf(const std::string& path, platform::TNameOrigin origin) {
    const platform::TWriteTarget target = platform::InspectWriteTarget(path);
    // What neither way may write (a folder, FIFO or device, a folder that takes no
    // new file, a protected file there) is refused as the permit refuses it, before
    // anything is asked.
    if (target.way == platform::TWriteWay::Refused) return MayWrite(path, origin);
    if (target.kind == platform::TWriteTargetKind::Regular && origin == platform::TNameOrigin::Derived &&
        platform::IsHeldFile(target.target))
        return platform::TOutcome::Failure(Naming(strid::SaveHeldFile, path));
    return {};
}

namespace {

platform::TOutcome DecideOnce(std::vector<TReplaceTarget>& targets, const TAgreed& agreed,
                              platform::TProgress& progress, bool& changed) {
    changed = false;
    for (TReplaceTarget& target : targets) {
        target.unchanged = false;
        target.held = false;
        if (platform::TOutcome refused = RefusalOf(target.path, target.origin); !refused) return refused;
    }
    // Each file's state before it is read: what is decided and asked is about it.
    std::vector<platform::TFileStamp> seen;
    for (const TReplaceTarget& target : targets)
        seen.push_back(platform::FileStamp(target.path));
    std::vector<const TReplaceTarget*> listed;
    std::vector<TReplaceTarget*> replaced;
    for (TReplaceTarget& target : targets) {
        if (!IsRegular(target.path)) continue;
        // Written by an export and left so: no loss. Told from the record without
        // a read where the file is another or its times moved; else read once,
        // and what would be written is compared with the same pieces: a second
        // read could meet other bytes than the record's check met.
        const bool byMark = target.content && target.stampLine.empty();
        std::unique_ptr<TSameContent> same = SameContentOf(target);
        const TExportedCheck own = CheckExported(
            target.path, agreed.scope, progress,
            same && !byMark ? platform::TPieceSink([&same](std::string_view piece) { same->Add(piece); })
                            : platform::TPieceSink());
        if (own.state == TExportedCheck::Stopped) return platform::TOutcome::Cancelled();
        if (own.read) {
            // Changed while it was read: what it holds is not known.
            target.unchanged = own.now && (byMark ? *own.now == *target.content : same && same->Same());
        } else {
            target.unchanged = same && FeedFile(target.path, *same, progress) && same->Same();
            if (progress.Cancelled()) return platform::TOutcome::Cancelled();
        }
        if (target.unchanged) continue;
        replaced.push_back(&target);
        target.held = target.origin == platform::TNameOrigin::User && platform::IsHeldFile(target.path);
        // The save dialog asked of its one name; a file named after it is the
        // user's own until the record says an export made it. The file the
        // program holds is asked about as such, whatever was agreed.
        const bool covered = SameName(target.path, agreed.file) || own.state == TExportedCheck::Unchanged;
        if (target.held || !covered) listed.push_back(&target);
    }
    if (!listed.empty()) {
        if (!MayAsk()) return platform::TOutcome::Failure(Naming(strid::CanNotSave, listed[0]->path));
        if (platform::Ui().Ask(platform::ApplicationTitle(), Question(listed), platform::MessageIcon::Warning,
                               platform::Buttons::YesNo) != platform::Answer::Yes)
            return platform::TOutcome::Cancelled();
    }
    // The Yes is for the files as they were when looked at; a file changed since
    // then is looked at and asked about again. Without a question, a derived file
    // changed since is asked about by its permit.
    for (std::size_t i = 0; i < targets.size() && !listed.empty(); ++i)
        if (platform::FileStamp(targets[i].path) != seen[i]) {
            changed = true;
            return {};
        }
    // Agreed, in the question or before it: the writers' permits ask what remains
    // (a protected file, one that could not be read), once each.
    for (TReplaceTarget* target : replaced) {
        if (target->origin == platform::TNameOrigin::Derived)
            AgreeToReplace(target->path, seen[static_cast<std::size_t>(target - targets.data())]);
        if (platform::TOutcome permitted = MayWrite(target->path, target->origin); !permitted)
            return permitted;
    }
    return {};
}

} // namespace

platform::TOutcome DecideReplacements(std::vector<TReplaceTarget>& targets, const TAgreed& agreed,
                                      platform::TProgress& progress) {
    // Until the files the user was asked about stayed as they were looked at.
    for (;;) {
        bool changed = false;
        platform::TOutcome decided = DecideOnce(targets, agreed, progress, changed);
        if (!changed) return decided;
    }
}

void TellHolders(const std::vector<TReplaceTarget>& targets) {
    platform::THeldFiles* holder = platform::HeldFiles();
    if (!holder) return;
    for (const TReplaceTarget& target : targets)
        if (target.held) holder->Replaced(target.path);
}
