#include "ui/windows/current_changes.h"

#include <algorithm>

void TCurrentChanges::Listen(QObject* owner, TListener listener) {
    entries_.push_back({owner, std::move(listener)});
}

// A copy: a listener may open a window that joins while the others are told.
std::vector<TCurrentChanges::TEntry> TCurrentChanges::Live() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const TEntry& e) { return !e.owner; }),
                   entries_.end());
    return entries_;
}

// A commit that itself asks for a change (an applied edit refreshing a page) does
// not commit again.
bool TCurrentChanges::AboutToChange() {
    if (committing_ > 0) return true;
    ++committing_;
    bool accepted = true;
    for (const TEntry& e : Live())
        if (e.owner && e.listener.aboutToChange && !e.listener.aboutToChange()) {
            accepted = false;
            break;
        }
    --committing_;
    return accepted;
}

void TCurrentChanges::Changed(unsigned what) {
    for (const TEntry& e : Live())
        if (e.owner && e.listener.changed) e.listener.changed(what);
}

bool TCurrentChanges::HoldsTyped() {
    for (const TEntry& e : Live())
        if (e.owner && e.listener.holdsTyped && e.listener.holdsTyped()) return true;
    return false;
}

bool TCurrentChanges::Change(unsigned what, const std::function<void()>& apply) {
    if (!AboutToChange()) return false;
    apply();
    Changed(what);
    return true;
}
