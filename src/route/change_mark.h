#pragma once
// Whether a document changed since it was read or saved, and which change it
// last had. Long work lets events through (Stop, repainting), and windows that
// stay usable meanwhile (notes, point notes, live recording) may change the
// document while it is written: a save clears the mark only when no change came
// since it began, so that such a change keeps the document modified and goes
// into the next save. Every change stamps the mark with a number never given
// before, so a document put back from a copy (undo) is no "same" document either.
// The mark also records which stamp its file holds: a copy of the document (an
// undo step) is as saved exactly when its stamp is that one.
#include <atomic>
#include <cstdint>

class TChangeMark {
public:
    // The file holds no state of the document (another write replaced it).
    static constexpr std::uint64_t kNoState = ~std::uint64_t{0};

    TChangeMark() = default;
    // Marking modified is a change; marking unmodified keeps the last change's
    // stamp, which is then what the file holds.
    TChangeMark& operator=(bool modified) {
        if (modified) stamp_ = NextStamp();
        modified_ = modified;
        if (!modified) saved_ = stamp_;
        return *this;
    }
    operator bool() const { return modified_; }

    // The last change's stamp: taken before work that may let changes in.
    std::uint64_t Stamp() const { return stamp_; }
    // The document as it was at `stamp` is now in its file; it is as saved when
    // no change came since.
    void SavedAsOf(std::uint64_t stamp) {
        saved_ = stamp;
        if (stamp_ == stamp) modified_ = false;
    }
    // The file was written from the document itself since `asOf`, events let
    // through meanwhile: it holds that state only when no change came in; a
    // change during the write may be in the file in part, so no state is known.
    void WrittenLiveSince(std::uint64_t asOf) { SavedAsOf(stamp_ == asOf ? asOf : kNoState); }
    // The stamp of what the file holds; kNoState when none of the document's.
    std::uint64_t SavedStamp() const { return saved_; }
    // Another write replaced the file: no state of the document is in it.
    void FileReplaced() {
        *this = true;
        saved_ = kNoState;
    }
    // A copy of the document judged against what its file holds now (fileHolds:
    // a SavedStamp): modified unless it is that very state.
    void JudgeAgainst(std::uint64_t fileHolds) { modified_ = stamp_ != fileHolds; }

private:
    static std::uint64_t NextStamp() {
        static std::atomic<std::uint64_t> last{0};
        return ++last;
    }

    bool modified_ = false;
    std::uint64_t stamp_ = 0;
    std::uint64_t saved_ = 0;
};
