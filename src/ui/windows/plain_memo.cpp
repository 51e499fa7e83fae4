#include "ui/windows/plain_memo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

void TPlainMemo::keyPressEvent(QKeyEvent* event) {
    if (event != QKeySequence::Paste) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (isReadOnly()) return;
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty()) insertPlainText(text);
}

bool TPlainMemo::canInsertFromMimeData(const QMimeData* source) const {
    return source && source->hasText();
}

void TPlainMemo::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText() || isReadOnly()) return;
    const QString text = source->text();
    if (!text.isEmpty()) insertPlainText(text);
}
