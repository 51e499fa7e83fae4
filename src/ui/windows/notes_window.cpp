#include "ui/windows/notes_window.h"

#include "ui/small_windows_logic.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "route/undo.h"

#include "ui/windows/ok_cancel_row.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmNotes::TfrmNotes(QWidget* parent) : TDialogBase(parent, "frmNotes", -1) {
    setWindowFlags(Qt::Tool); // over its owner, under the dialogs and questions that come after it
    resize(351, 238);
    setMinimumWidth(199);
    auto* layout = new QVBoxLayout(this);
    memNotes = Named(new TPlainMemo(this), "memNotes");
    memNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memNotes->installEventFilter(this);
    layout->addWidget(memNotes, 1);
    const auto [btOk, btCancel] = AddOkCancelRow(*this, *layout);
    Connect(btOk, &QPushButton::clicked, [this] { btOkClick(); });
    Connect(btCancel, &QPushButton::clicked, [this] { btCancelClick(); });
}

void TfrmNotes::SetDocument(TRoute* document, TUndo* undo) {
    document_ = document;
    undo_ = undo;
    memNotes->ShowText(document ? QString::fromStdString(MemoLines(document->Notes)) : QString());
}

bool TfrmNotes::HoldsDraft() const {
    return memNotes->Typed();
}

void TfrmNotes::DocumentChanged() {
    if (document_ && isVisible() && !HoldsDraft()) SetDocument(document_, undo_);
}

void TfrmNotes::DocumentReplaced() {
    hide();
    document_ = nullptr;
}

void TfrmNotes::showEvent(QShowEvent* event) {
    TDialogBase::showEvent(event);
    memNotes->setFocus();
}

// A typed "#" is dropped; Escape keeps the text, like OK.
bool TfrmNotes::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memNotes && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->text() == QStringLiteral("#")) return true;
        if (key->key() == Qt::Key_Escape) {
            Guarded([this] { btOkClick(); });
            return true;
        }
    }
    return TDialogBase::eventFilter(watched, event);
}

// Nothing typed leaves the notes as the document holds them, every character and
// line end; a text typed is taken as it stands in the memo.
void TfrmNotes::CommitNotes() {
    if (!document_ || !memNotes->Typed()) return;
    const std::string text = memNotes->Text().toStdString();
    memNotes->Taken();
    if (text == document_->Notes) return;
    if (undo_) undo_->Push(*document_, LoadStr(strid::UndoRouteNotes));
    document_->Notes = text;
    document_->Modified = true;
}

void TfrmNotes::btOkClick() {
    CommitNotes();
    hide();
}

void TfrmNotes::btCancelClick() {
    hide();
}

// Focus changes while the children go must not reach this window any more.
TfrmNotes::~TfrmNotes() {
    memNotes->removeEventFilter(this);
}
