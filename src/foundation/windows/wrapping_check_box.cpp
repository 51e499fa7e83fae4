/*
 * Makes a check box wrap its text by measuring and drawing the text itself, while the style still
 * draws the box. The layout asks heightForWidth for the height at a given width, and paintEvent
 * then wraps the text in the rectangle TextRect gives for the real size. Both rely on TextRect and
 * kTextFlags, so the lines measured are the lines drawn.
 */
#include "foundation/windows/wrapping_check_box.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <climits>

namespace {

// Shared by measuring and painting: flags that differed could break the lines elsewhere and clip
// the last one.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

} // namespace

TWrappingCheckBox::TWrappingCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    // As low as its lines at the width it is given.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::CheckBox);
    // Layouts consult heightForWidth only when the size policy says so.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect TWrappingCheckBox::TextRect(const QSize& size) const {
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(0, 0), size);
    return style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
}

QSize TWrappingCheckBox::sizeHint() const {
    return QCheckBox::sizeHint();
}

QSize TWrappingCheckBox::minimumSizeHint() const {
    const QSize whole = QCheckBox::sizeHint();
    const int textWidth = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
    int word = 0;
    for (const QString& part : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        word = std::max(word, fontMetrics().size(Qt::TextShowMnemonic, part).width());
    // Swaps the whole text's width for its longest word's, keeping the box and spacing: 220 wide
    // with a text of 200 and a longest word of 60 gives 80.
    return {whole.width() - textWidth + word, whole.height()};
}

bool TWrappingCheckBox::hasHeightForWidth() const {
    return true;
}

int TWrappingCheckBox::heightForWidth(int width) const {
    const QSize whole = QCheckBox::sizeHint();
    // Only the width of this rectangle is used, so the one-line height will do.
    const QRect room = TextRect({width, whole.height()});
    // With a one-line hint 20 high and text lines of 16, a text wrapping onto three lines gives 20
    // + 48 - 16 = 52.
    const auto textHeight = [this](int textWidth) {
        return fontMetrics()
            .boundingRect(QRect(0, 0, std::max(1, textWidth), INT_MAX / 4), kTextFlags, text())
            .height();
    };
    // The lines the text takes beyond its one line.
    return whole.height() + std::max(0, textHeight(room.width()) - textHeight(INT_MAX / 4));
}

void TWrappingCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString shown = option.text;
    option.text.clear(); // the box, its state and its focus; the text wraps below
    painter.drawControl(QStyle::CE_CheckBox, option);
    painter.drawItemText(TextRect(size()), kTextFlags, palette(), isEnabled(), shown, QPalette::WindowText);
}

bool TWrappingCheckBox::hitButton(const QPoint& pos) const {
    // The whole box takes the click, its text on every line too.
    return rect().contains(pos);
}
