#pragma once
// A status line beside other controls: it takes the room it is given and never
// widens its window, keeps its lines' height (two by default) so that nothing moves
// as texts come and go, wraps a long text on them, and ends what still does not fit
// with "…", the whole text then in the tool tip. text() stays the whole text.
// A line that names a file it works on is cut in the middle, so that the file's
// name at its end stays in sight.
#include <QLabel>

class TStatusLabel : public QLabel {
public:
    explicit TStatusLabel(QWidget* parent = nullptr, int lines = 2);

    // Where a text that does not fit loses characters: its end by default.
    void SetElideMode(Qt::TextElideMode mode);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The lines shown for `text` in `width` pixels of `metrics`, at most `lines`;
    // the last one holds "…" where the text is cut (at its end for Qt::ElideRight).
    static QStringList ShownLines(const QString& text, const QFontMetrics& metrics, int width, int lines,
                                  Qt::TextElideMode mode = Qt::ElideRight);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void UpdateToolTip();

    int lines_;
    Qt::TextElideMode mode_ = Qt::ElideRight;
};
