/*
 * Draws a label's text on a fixed number of lines and offers the whole text as a tool tip when
 * some of it is cut. ShownLines does the breaking for both the painting and the tool tip, with the
 * same font, width and line count, so the tip agrees with what is seen. Nothing is cached: the
 * lines are worked out again from text() at each use.
 */
#include "foundation/windows/status_label.h"

#include "foundation/windows/shortened_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

TStatusLabel::TStatusLabel(QWidget* parent, int lines) : QLabel(parent), lines_(std::max(1, lines)) {
    setTextFormat(Qt::PlainText);
    // Ignored lets a layout disregard the text's width; Fixed holds the height to sizeHint, which
    // takes it from minimumSizeHint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize TStatusLabel::sizeHint() const {
    return {QLabel::sizeHint().width(), minimumSizeHint().height()};
}

QSize TStatusLabel::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    return {0, lines_ * fontMetrics().lineSpacing() + m.top() + m.bottom()};
}

QStringList TStatusLabel::ShownLines(const QString& text, const QFontMetrics& metrics, int width, int lines) {
    QStringList shown;
    if (text.isEmpty() || width <= 0 || lines <= 0) return shown;
    qsizetype start = 0;
    while (start < text.size() && shown.size() < lines) {
        const QString rest = text.mid(start);
        // The last line allowed takes the whole rest, shortened, instead of breaking at a space.
        const bool last = shown.size() == lines - 1;
        if (metrics.horizontalAdvance(rest) <= width) {
            shown << rest;
            start = text.size();
            break;
        }
        if (last) {
            shown << ShortenedToWidth(rest, metrics, width);
            start = text.size();
            break;
        }
        // The longest start of the rest that fits, cut after a space where there is one.
        qsizetype fits = 1;
        // Starting at one character keeps the loop moving even where the width is too small for
        // any.
        while (fits < rest.size() && metrics.horizontalAdvance(rest.left(fits + 1)) <= width)
            ++fits;
        // Looks one character past what fits, so a word ending right at the edge stays whole: with
        // room for 3 characters, "abc def" finds the space at 3, cuts at 4 and leaves "def".
        const qsizetype space = rest.left(fits + 1).lastIndexOf(QLatin1Char(' '));
        // A space at index 0 does not count, as cutting there would give a blank line.
        const qsizetype cut = space > 0 ? space + 1 : fits;
        shown << rest.left(cut).trimmed();
        start += cut;
    }
    return shown;
}

void TStatusLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter); // a status line in a sunken panel keeps its panel
    const QRect room = contentsRect();
    painter.setPen(palette().color(foregroundRole()));
    const QStringList lines = ShownLines(text(), fontMetrics(), room.width(), lines_);
    // Centres the lines as a block: one 16-pixel line in a room 32 high starts 8 below its top.
    int y = room.top() + (room.height() - int(lines.size()) * fontMetrics().lineSpacing()) / 2;
    for (const QString& line : lines) {
        painter.drawText(QRect(room.left(), y, room.width(), fontMetrics().lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += fontMetrics().lineSpacing();
    }
}

void TStatusLabel::UpdateToolTip() {
    const QStringList lines = ShownLines(text(), fontMetrics(), contentsRect().width(), lines_);
    // Wrapping only drops the blanks where lines meet: anything else missing was cut.
    const auto withoutBlanks = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
    const bool cut = withoutBlanks(lines.join(QString())) != withoutBlanks(text());
    setToolTip(cut ? text() : QString());
}

void TStatusLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    UpdateToolTip();
}

// The text changes through QLabel::setText, which is not ours: the tool tip is
// made right before it shows.
bool TStatusLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) UpdateToolTip();
    return QLabel::event(event);
}
