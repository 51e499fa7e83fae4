/*
 * Lets the standard delegate paint the line first, then covers the icon of the symbols picked by
 * DrawnAsOnTheMap with a drawing made by the mobile's own DrawMobile. The route is asked for at
 * each paint, so no pointer to a replaced document is kept here.
 */
#include "gps/windows/mobile_list_delegate.h"

#include "gps/aprs_symbols.h"
#include "route/canvas.h"
#include "route/route.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

TMobileListDelegate::TMobileListDelegate(std::function<const TRoute*()> document, int dataRole,
                                         QObject* parent)
    : QStyledItemDelegate(parent), document_(std::move(document)), dataRole_(dataRole) {}

bool TMobileListDelegate::DrawnAsOnTheMap(int symbol) {
    // The range check keeps the cast below from cutting bits off. 0x4123 has the high byte 0x41
    // and is accepted at once; 0x0023 depends on its code.
    if (symbol < 0 || symbol > 0xFFFF) return false;
    if ((symbol >> 8) != 0) return true; // an overlay character
    const std::string code = GetAPRSSymbolCode(static_cast<std::uint16_t>(symbol));
    return code == "\\l" || code == "\\m";
}

void TMobileListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() != 0) return;
    const TRoute* route = document_ ? document_() : nullptr;
    const int mobile = index.data(dataRole_).toInt();
    if (!route || mobile < 0 || mobile >= static_cast<int>(route->Mobiles.size())) return;
    const TWayPoint& source = route->Mobiles[static_cast<std::size_t>(mobile)];
    if (!source.HasSymbol() || !DrawnAsOnTheMap(source.Symbol)) return;

    QStyleOptionViewItem item(option);
    // The option handed in lacks the item's icon and text, which the style needs to find the
    // icon's place.
    initStyleOption(&item, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect icon = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &item, widget);
    if (icon.isEmpty()) return;

    // Drawing from a copy leaves the document's mobile with its name, selection and screen
    // position.
    TWayPoint copy = source;
    copy.Name.clear();
    copy.Selected = false;
    copy.Screen = TPixelPos{static_cast<double>(icon.left() + 11), static_cast<double>(icon.center().y())};
    painter->save();
    painter->setClipRect(icon);
    painter->fillRect(icon, option.palette.base());
    TCanvas canvas(*painter, &route->Scaler);
    copy.DrawMobile(canvas);
    painter->restore();
}
