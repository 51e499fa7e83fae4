/*
 * Lists rows of text and lets a delegate paint the last column over the normal cell. The delegate
 * asks the owner's CellColour and CellText for each row as it paints, so no colour is stored in
 * the items and a changed one appears at the next repaint. The callbacks must therefore accept the
 * row numbers of whatever SetRows last put in.
 */
#include "ui/windows/colour_list.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class TColourCellDelegate : public QStyledItemDelegate {
public:
    explicit TColourCellDelegate(TColourList* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The base paints first, so a row without a colour keeps its normal look, selection
        // included.
        QStyledItemDelegate::paint(painter, option, index);
        if (index.column() != list_->columnCount() - 1 || !list_->CellColour) return;
        const std::optional<TColor> colour = list_->CellColour(index.row());
        if (!colour) return;
        // One pixel is added above and below. The outline of drawRect reaches one pixel past the
        // given width and height, which the adjustment by -1 below takes back.
        const QRect cell = option.rect.adjusted(0, -1, 0, 1);
        painter->save();
        painter->setPen(list_->palette().color(QPalette::Button));
        painter->setBrush(ToQColor(*colour));
        painter->drawRect(cell.adjusted(0, 0, -1, -1));
        const std::string text = list_->CellText ? list_->CellText(index.row()) : std::string();
        if (!text.empty()) {
            // The mask keeps the high byte 0, so the inverse stays a plain colour: 0x0000FF gives
            // 0xFFFF00.
            painter->setPen(ToQColor(~*colour & 0xFFFFFF));
            painter->drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(text));
        }
        painter->restore();
    }

private:
    TColourList* list_;
};

} // namespace

TColourList::TColourList(QWidget* parent, const QStringList& columns, const std::vector<int>& widths)
    : QTreeWidget(parent) {
    setColumnCount(int(columns.size()));
    setHeaderLabels(columns);
    for (std::size_t i = 0; i < widths.size(); ++i)
        setColumnWidth(int(i), widths[i]);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(true);
    setItemDelegate(new TColourCellDelegate(this));
}

void TColourList::SetRows(const std::vector<QStringList>& rows) {
    // Clearing also drops the selection, so SelectedRow gives -1 until a row is selected again.
    clear();
    for (const QStringList& texts : rows)
        addTopLevelItem(new QTreeWidgetItem(texts));
}

int TColourList::SelectedRow() const {
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : indexOfTopLevelItem(items.first());
}

void TColourList::SelectRow(int row) {
    QTreeWidgetItem* item = row >= 0 && row < topLevelItemCount() ? topLevelItem(row) : nullptr;
    if (!item) {
        // A row out of range, such as the -1 from SelectedRow, leaves neither a selected nor a
        // current item.
        clearSelection();
        setCurrentItem(nullptr);
        return;
    }
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
}
