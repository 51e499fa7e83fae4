#pragma once
// A status line beside other controls: it takes the room it is given and never
// widens its window, keeps its lines' height (two by default) so that nothing moves
// as texts come and go, wraps a long text on them, and ends what still does not fit
// with "…" where ShortenedToWidth cuts it (in its middle: the start of the message
// and the file or page it names at its end stay in sight), the whole text then in
// the tool tip. text() stays the whole text.
#include <QLabel>

class TStatusLabel : public QLabel {
public:
    explicit TStatusLabel(QWidget* parent = nullptr, int lines = 2);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The lines shown for `text` in `width` pixels of `metrics`, at most `lines`;
    // the last one is shortened by ShortenedToWidth where the rest does not fit it.
    static QStringList ShownLines(const QString& text, const QFontMetrics& metrics, int width, int lines);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void UpdateToolTip();

    int lines_;
};
