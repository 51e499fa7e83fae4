#pragma once
// The one place where the document's current objects and the open page change.
// Every page and window of the document listens in two steps: "about to change",
// where it commits what the user typed into its fields (and may refuse), and
// "changed", where it shows the new current objects at once. A listener is
// forgotten when the object that owns it goes.
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

// What changed; a listener follows only what it shows.
enum TCurrentChange : unsigned {
    ccPoint = 1u << 0,    // the current point or the selection of route points
    ccReleve = 1u << 1,   // the current releve
    ccBalise = 1u << 2,   // the selection of balises
    ccMobile = 1u << 3,   // the selected mobile
    ccLive = 1u << 4,     // the live position
    ccPage = 1u << 5,     // the open page of the main window
    ccFigures = 1u << 6,  // derived figures: lengths, durations, colours (profile, palette, units)
    ccDocument = 0xFFFFu, // the document as a whole (new, open, undo, route commands)
};

class TCurrentChanges {
public:
    struct TListener {
        // Commits what was typed; false refuses the change.
        std::function<bool()> aboutToChange;
        // Shows the new current objects; given the TCurrentChange bits.
        std::function<void(unsigned)> changed;
        // Whether a field holds text typed and not yet taken (or refused).
        std::function<bool()> holdsTyped;
    };

    void Listen(QObject* owner, TListener listener);
    // Every listener commits, in the order they joined; false as soon as one refuses.
    bool AboutToChange();
    void Changed(unsigned what);
    // Whether any listener holds typed text: work that goes on in the background then
    // leaves the current objects where they are, and commits and asks nothing.
    bool HoldsTyped();
    // The change itself between both steps; false when refused (nothing changed then).
    bool Change(unsigned what, const std::function<void()>& apply);

private:
    struct TEntry {
        QPointer<QObject> owner;
        TListener listener;
    };
    std::vector<TEntry> Live();

    std::vector<TEntry> entries_;
    int committing_ = 0;
};
