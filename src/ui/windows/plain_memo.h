#pragma once
// A plain-text memo that takes only text from the clipboard and from drops. With
// the X clipboard empty, Qt's own insertion is handed a source without data and
// ends the program: the text is read here and inserted as if typed.
// It also tells what the user typed from a text the program showed in it: the
// memo's plain text is not the text it was given (no-break spaces come back as
// spaces, line separators and CR LF as LF), so a text shown and left as it was
// must be told by what the user did, not by comparing it with the one held.
#include <QPlainTextEdit>

class TPlainMemo : public QPlainTextEdit {
public:
    explicit TPlainMemo(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}

    // Shows a text the program holds; what is in the memo now is nothing typed.
    void ShowText(const QString& text);
    // The memo's text with every character as it stands in the memo (no-break
    // spaces, line separators, tabs, "#"), its lines joined by LF.
    QString Text() const;
    // Whether the memo holds another text than the one it was last shown: a key
    // typed and rubbed out leaves nothing typed.
    bool Typed() const { return Text() != shown_; }
    // What the memo holds now was taken: nothing is typed any more, and the user
    // goes on where they were.
    void Taken() { shown_ = Text(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    QString shown_;
};
