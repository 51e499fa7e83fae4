#pragma once
// Whether a document changed since it was read or saved, and which change it
// last had. Long work lets events through (Stop, repainting), and windows that
// stay usable meanwhile (notes, point notes, live recording) may change the
// document while it is written: a save clears the mark only when no change came
// since it began, so that such a change keeps the document modified and goes
// into the next save. Every change stamps the mark with a number never given
// before, so a document put back from a copy (undo) is no "same" document either.
#include <atomic>
#include <cstdint>

class TChangeMark {
public:
    TChangeMark() = default;
    // Marking modified is a change; marking unmodified keeps the last change's stamp.
    TChangeMark& operator=(bool modified) {
        if (modified) stamp_ = NextStamp();
        modified_ = modified;
        return *this;
    }
    operator bool() const { return modified_; }

    // The last change's stamp: taken before work that may let changes in.
    std::uint64_t Stamp() const { return stamp_; }
    // The document is as saved when no change came since `stamp` was taken.
    void SavedAsOf(std::uint64_t stamp) {
        if (stamp_ == stamp) modified_ = false;
    }

private:
    static std::uint64_t NextStamp() {
        static std::atomic<std::uint64_t> last{0};
        return ++last;
    }

    bool modified_ = false;
    std::uint64_t stamp_ = 0;
};
