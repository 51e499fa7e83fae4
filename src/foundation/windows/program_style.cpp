#include "foundation/windows/program_style.h"

#include "foundation/windows/shortened_text.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QToolTip>

namespace {

// What a box's label shows of `option`'s entry (an editable box shows its text field instead): the room
// QCommonStyle draws it in (its text field, less the icon beside it, less a pixel on either side).
QString ShownText(const QStyleOptionComboBox& option, const QWidget* widget, const QStyle& style) {
    if (option.editable) return option.currentText;
    const QRect field =
        style.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, widget);
    int width = field.width() - 2;
    if (!option.currentIcon.isNull()) width -= option.iconSize.width() + 4;
    return ShortenedToWidth(option.currentText, option.fontMetrics, width);
}

// QComboBox fills its style option with a protected member: reached through a class
// of ours that names it.
struct TBoxOption : QComboBox {
    static QStyleOptionComboBox Of(const QComboBox& box) {
        QStyleOptionComboBox option;
        (box.*&TBoxOption::initStyleOption)(&option);
        return option;
    }
};

} // namespace

TProgramStyle::TProgramStyle(QStyle* base) : QProxyStyle(base) {}

void TProgramStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (element != CE_ComboBoxLabel || !box || box->editable) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionComboBox shortened(*box);
    shortened.currentText = ShownText(*box, widget, *this);
    QProxyStyle::drawControl(element, &shortened, painter, widget);
}

void TProgramStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (qobject_cast<QComboBox*>(widget)) widget->installEventFilter(this);
}

void TProgramStyle::unpolish(QWidget* widget) {
    if (qobject_cast<QComboBox*>(widget)) widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

// A box whose entry is shortened shows it whole in its tip, above the box's own tip
// where it has one that says something else.
bool TProgramStyle::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QComboBox*>(watched);
    if (!box || event->type() != QEvent::ToolTip) return QProxyStyle::eventFilter(watched, event);
    const QString entry = box->currentText();
    if (ShownText(TBoxOption::Of(*box), box, *this) == entry) return false;
    const QString own = box->toolTip();
    const QString tip = own.isEmpty() || own == entry ? entry : entry + QLatin1Char('\n') + own;
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, box);
    return true;
}

void InstallProgramStyle() {
    QApplication::setStyle(new TProgramStyle(QStyleFactory::create(QApplication::style()->name())));
}
