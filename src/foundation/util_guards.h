#pragma once
// Scoped guards: the busy cursor, and a bool put back as it was.
namespace qorUtil {

// Shows the busy cursor for the guard's life. The cursor before is not kept:
// when a nested guard ends, the normal cursor is back.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// Writes the value a bool had when the guard was made back into it when the guard ends.
class TBoolSaver {
public:
    explicit TBoolSaver(bool& target) : target_(&target), saved_(target) {}
    // Saves the bool, then sets it to newValue.
    TBoolSaver(bool& target, bool newValue) : TBoolSaver(target) { target = newValue; }
    ~TBoolSaver() { *target_ = saved_; }
    TBoolSaver(const TBoolSaver&) = delete;
    TBoolSaver& operator=(const TBoolSaver&) = delete;

private:
    bool* target_;
    bool saved_;
};

} // namespace qorUtil
