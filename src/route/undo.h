#pragma once
// One level of cancel per editing action, any number of times in a row: before
// an action changes the document it pushes a whole copy of it with a label
// naming the action; Undo puts the newest copy back. The Undo menu item's
// caption and enabled state follow the content.
#include "route/route.h"

#include <cstdint>
#include <list>
#include <string>

class QAction;

class TUndo {
public:
    // At most this many snapshots; a quarter of it for documents above kLargeDocument points.
    static constexpr std::size_t kMaxSnapshots = 20;
    static constexpr std::size_t kLargeDocument = 2000;

    struct tUndoRoute {
        TRoute Route;
        std::string Label;
    };

    // The menu item is not touched until the first operation; it may be null.
    explicit TUndo(QAction* menuItem);

    // Snapshot of the document as it is, then the document is marked modified.
    void Push(TRoute& document, const std::string& label);
    // The same for a document about to be replaced whole: its content moves into the
    // snapshot instead of being copied, and the document is left empty for the caller to fill.
    void PushReplaced(TRoute& document, const std::string& label);
    // The newest snapshot back into the document, its name with it (an import
    // renames the document); "Can not cancel" when there is none.
    void Undo(TRoute& document);
    // The document was written: each snapshot, put back, keeps the file and name
    // it was written as (a Save As stays), and is as saved only when it is the
    // very state written (one taken while the save ran, before a later change).
    void DocumentSaved(const TRoute& document);
    // The document's file was written over by something else (an export): no
    // snapshot, put back, is what it holds.
    void FileReplaced();
    void Clear();
    void UpdateMenu();

    std::size_t Count() const { return Entries.size(); }
    // Counts every push and undo: an editor that merges its keystrokes into the entry
    // it pushed checks that the stack has not changed since.
    std::uint64_t Changes() const { return ChangeCount; }

private:
    void Keep(tUndoRoute snapshot);

    std::list<tUndoRoute> Entries; // newest first
    QAction* MenuItem;
    std::uint64_t ChangeCount = 0;
};
