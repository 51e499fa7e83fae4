#pragma once
// The mobiles list draws area symbols and symbols with an overlay character the
// way the map does (the plain picture of the list cannot show them): an
// unselected, unnamed copy of the mobile in the item's icon place.
#include <QStyledItemDelegate>

#include <functional>

class TRoute;

class TMobileListDelegate : public QStyledItemDelegate {
public:
    // document: the route whose mobiles the list shows (null when none);
    // dataRole: the role holding a line's mobile index in the first column.
    TMobileListDelegate(std::function<const TRoute*()> document, int dataRole, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // Area objects ("\l", "\m") and symbols carrying an overlay are drawn as on the map.
    static bool DrawnAsOnTheMap(int symbol);

private:
    std::function<const TRoute*()> document_;
    int dataRole_;
};
