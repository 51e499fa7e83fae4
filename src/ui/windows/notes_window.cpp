#include "ui/windows/notes_window.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "route/undo.h"
#include "ui/small_windows_logic.h"

#include "ui/windows/ok_cancel_row.h"
#include "ui/windows/plain_memo.h"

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
    memNotes->setPlainText(document ? QString::fromStdString(MemoLines(document->Notes)) : QString());
    // As the memo shows them: it gives lines back joined by LF, whatever joined them.
    given_ = memNotes->toPlainText();
}

bool TfrmNotes::HoldsDraft() const {
    return memNotes->toPlainText() != given_;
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

void TfrmNotes::btOkClick() {
    if (document_) {
        const std::string text = SanitisedNotes(memNotes->toPlainText().toStdString());
        if (!SameNotes(text, document_->Notes)) {
            if (undo_) undo_->Push(*document_, LoadStr(strid::UndoRouteNotes));
            document_->Notes = text;
            document_->Modified = true;
        }
    }
    hide();
}

void TfrmNotes::btCancelClick() {
    hide();
}

// Focus changes while the children go must not reach this window any more.
TfrmNotes::~TfrmNotes() {
    memNotes->removeEventFilter(this);
}
