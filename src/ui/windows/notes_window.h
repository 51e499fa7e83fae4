#pragma once
// The route notes editor: a tool window on top of the main window that edits the
// free text attached to the document. OK records one undo step when the text
// changed; Cancel and closing change nothing. A "#" key types nothing; a text
// pasted keeps its "#", which the document keeps as any other character.
#include "foundation/windows/dialog_base.h"
#include "ui/windows/plain_memo.h"

class QPushButton;
class TRoute;
class TUndo;

class TfrmNotes : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmNotes(QWidget* parent);
    ~TfrmNotes() override;

    // The document and undo stack edited; the memo takes the document's notes.
    void SetDocument(TRoute* document, TUndo* undo);
    // The same document changed (undone, pasted into, imported into): a text typed and
    // not yet given stays; without one the memo shows the document's notes now.
    void DocumentChanged();
    // The document was replaced as a whole: the window closes without writing.
    void DocumentReplaced();
    // Whether the memo holds a text other than the notes it was given.
    bool HoldsDraft() const;
    // The text typed goes into the document as OK gives it; the window stays open.
    void CommitNotes();
    void btOkClick();
    void btCancelClick();

    TPlainMemo* memNotes = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TRoute* document_ = nullptr;
    TUndo* undo_ = nullptr;
};
