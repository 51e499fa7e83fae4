#include "ui/windows/plain_memo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>

void TPlainMemo::ShowText(const QString& text) {
    setPlainText(text);
    shown_ = Text();
}

// The raw text keeps what toPlainText() would turn into spaces and line ends; only
// the memo's own paragraph breaks are its lines.
QString TPlainMemo::Text() const {
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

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
