#include "foundation/windows/list_columns.h"

#include <QHeaderView>
#include <QTreeView>

void FitColumnsToContents(QTreeView& list) {
    QHeaderView* header = list.header();
    // A stretched last column keeps the width the list leaves it, however long its texts.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
}
