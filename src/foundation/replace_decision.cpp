#include "foundation/replace_decision.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/write_permit.h"
#include "platform/file_stamp.h"
#include "platform/ui_provider.h"

#include <QCoreApplication>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

namespace {

// The file's bytes, read piece by piece: each call gives the next piece, empty at the end.
class TPieces {
public:
    // from: the offset of the first byte given.
    explicit TPieces(const std::string& path, off_t from = 0)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ >= 0 && from > 0 && ::lseek(fd_, from, SEEK_SET) != from) failed_ = true;
    }
    ~TPieces() {
        if (fd_ >= 0) ::close(fd_);
    }
    TPieces(const TPieces&) = delete;
    TPieces& operator=(const TPieces&) = delete;
    bool Ok() const { return fd_ >= 0 && !failed_; }
    std::string_view Next() {
        if (fd_ < 0 || failed_) return {};
        for (;;) {
            const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
            if (got >= 0) return {buffer_.data(), static_cast<std::size_t>(got)};
            if (errno != EINTR) {
                failed_ = true;
                return {};
            }
        }
    }

private:
    int fd_;
    bool failed_ = false;
    std::array<char, 65536> buffer_{};
};

bool IsRegular(const std::string& path) {
    return platform::InspectWriteTarget(path).kind == platform::TWriteTargetKind::Regular;
}

bool MayAsk() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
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
    TPieces file(path);
    std::size_t at = 0;
    for (std::string_view piece = file.Next(); !piece.empty(); piece = file.Next()) {
        if (bytes.substr(at, piece.size()) != piece) return false;
        at += piece.size();
    }
    return file.Ok() && at == bytes.size();
}

namespace {

// Whether path from offset a holds what other holds from offset b, to their ends.
bool SameFrom(const std::string& path, off_t a, const std::string& other, off_t b,
              platform::TProgress& progress) {
    TPieces mine(path, a);
    TPieces theirs(other, b);
    const std::int64_t total = std::max<std::int64_t>(platform::FileStamp(path).size - a, 0);
    std::int64_t done = 0;
    std::string_view left;
    std::string_view right;
    for (;;) {
        if (left.empty()) {
            left = mine.Next();
            done += static_cast<std::int64_t>(left.size());
            progress.Report(done, total);
            if (progress.Cancelled()) return false;
        }
        if (right.empty()) right = theirs.Next();
        if (left.empty() || right.empty()) return left.empty() && right.empty() && mine.Ok() && theirs.Ok();
        const std::size_t n = std::min(left.size(), right.size());
        if (left.substr(0, n) != right.substr(0, n)) return false;
        left.remove_prefix(n);
        right.remove_prefix(n);
    }
}

// The stamp line is looked for in the head of a file only: the writers put it
// before their data, and a file is never read whole for it.
constexpr std::size_t kStampHead = 65536;

std::string Head(const std::string& path) {
    TPieces file(path);
    std::string head;
    for (std::string_view piece = file.Next(); !piece.empty() && head.size() < kStampHead;
         piece = file.Next())
        head.append(piece.substr(0, kStampHead - head.size()));
    return head;
}

// The first line of head that starts, after blanks, with stampLine: its start,
// and the offset after its line end; npos when none ends within head.
std::pair<std::size_t, std::size_t> StampAt(const std::string& head, std::string_view stampLine) {
    for (std::size_t line = 0; line < head.size();) {
        const std::size_t end = head.find('\n', line);
        if (end == std::string::npos) break;
        const std::size_t text = head.find_first_not_of(" \t", line);
        if (text < end && std::string_view(head).substr(text).starts_with(stampLine)) return {line, end + 1};
        line = end + 1;
    }
    return {std::string::npos, 0};
}

} // namespace

bool FileHoldsFile(const std::string& path, const std::string& other, platform::TProgress& progress) {
    return IsRegular(path) && IsRegular(other) && SameFrom(path, 0, other, 0, progress);
}

bool FileHoldsFile(const std::string& path, const std::string& other, std::string_view stampLine,
                   platform::TProgress& progress) {
    if (stampLine.empty()) return FileHoldsFile(path, other, progress);
    if (!IsRegular(path) || !IsRegular(other)) return false;
    const std::string mine = Head(path);
    const std::string theirs = Head(other);
    const auto [at, after] = StampAt(mine, stampLine);
    const auto [otherAt, otherAfter] = StampAt(theirs, stampLine);
    if (at == std::string::npos || otherAt == std::string::npos) return FileHoldsFile(path, other, progress);
    return std::string_view(mine).substr(0, at) == std::string_view(theirs).substr(0, otherAt) &&
           SameFrom(path, static_cast<off_t>(after), other, static_cast<off_t>(otherAfter), progress);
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
        // a read where the file is another or its times moved; else read once.
        const TExportedCheck own = CheckExported(target.path, agreed.scope, progress);
        if (own.state == TExportedCheck::Stopped) return platform::TOutcome::Cancelled();
        if (own.now && target.content && target.stampLine.empty()) {
            target.unchanged = *own.now == *target.content;
        } else {
            target.unchanged = (!target.stagedFile.empty() &&
                                FileHoldsFile(target.path, target.stagedFile, target.stampLine, progress)) ||
                               (target.bytes && FileHoldsBytes(target.path, *target.bytes));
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
