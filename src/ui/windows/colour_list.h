#pragma once
// A read-only report list whose last column is a colour cell: the row's colour
// filled and outlined in the button face, with an optional text centred in the
// inverse colour. The rows' colours and texts come from the owner.
#include "route/route_color.h"

#include <QTreeWidget>

#include <functional>
#include <optional>
#include <string>

class TColourList : public QTreeWidget {
    Q_OBJECT
public:
    TColourList(QWidget* parent, const QStringList& columns, const std::vector<int>& widths);

    // The colour of a row's cell; none leaves the cell empty.
    std::function<std::optional<TColor>(int row)> CellColour;
    // A text written in the cell ("Default"); empty for none.
    std::function<std::string(int row)> CellText;

    // Replaces every row (texts of the columns before the colour cell).
    void SetRows(const std::vector<QStringList>& rows);
    int SelectedRow() const;
    void SelectRow(int row);
};
