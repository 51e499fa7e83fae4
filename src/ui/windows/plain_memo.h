#pragma once
// A plain-text memo that takes only text from the clipboard and from drops. With
// the X clipboard empty, Qt's own insertion is handed a source without data and
// ends the program: the text is read here and inserted as if typed.
#include <QPlainTextEdit>

class TPlainMemo : public QPlainTextEdit {
public:
    explicit TPlainMemo(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
