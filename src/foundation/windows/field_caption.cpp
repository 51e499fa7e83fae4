/*
 * Finds the text that names a field on screen, for use in messages. FieldCaption tries its sources
 * in a fixed order: a label whose buddy is the field, the label its layout puts beside it, the
 * accessible name, the tool tip, and last the label of the row that holds the field. A source
 * without text passes the search on, and the text found is cleaned by CaptionOfText.
 */
#include "foundation/windows/field_caption.h"

#include "foundation/c_format.h"
#include "foundation/string_table.h"
#include "foundation/util_text.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

std::string CaptionOfText(const QString& text) {
    std::string caption = qorUtil::PlainCaption(text.toStdString());
    // Colons and blanks are taken off in whatever order they come: "Fixed :" loses the colon, then
    // the blank before it.
    while (!caption.empty() && (caption.back() == ':' || caption.back() == ' '))
        caption.pop_back();
    return caption;
}

namespace {

// The label left of the field in a grid, or given to it in a form.
const QLabel* LayoutLabel(const QWidget* field) {
    const QWidget* parent = field->parentWidget();
    if (!parent) return nullptr;
    // The search is recursive, so it also meets layouts that do not hold the field; these give no
    // label or a negative index and are passed over.
    for (const QLayout* layout : parent->findChildren<QLayout*>()) {
        if (const auto* form = qobject_cast<const QFormLayout*>(layout)) {
            QWidget* beside = form->labelForField(const_cast<QWidget*>(field));
            if (const auto* label = qobject_cast<const QLabel*>(beside)) return label;
            // A box of labels of which one shows (the UTM zone or the British square).
            if (beside)
                for (const QLabel* label : beside->findChildren<QLabel*>())
                    if (label->isVisibleTo(beside)) return label;
        } else if (const auto* grid = qobject_cast<const QGridLayout*>(layout)) {
            const int index = grid->indexOf(field);
            if (index < 0) continue;
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(index, &row, &column, &rows, &columns);
            // A field in the first column has no cell to its left; another layout may still name
            // it.
            if (column == 0) continue;
            if (const QLayoutItem* left = grid->itemAtPosition(row, column - 1))
                if (const auto* label = qobject_cast<const QLabel*>(left->widget())) return label;
        }
    }
    return nullptr;
}

} // namespace

std::string FieldCaption(const QWidget* field) {
    if (!field) return {};
    // The whole window is searched, since a buddy label need not share the field's parent.
    for (const QLabel* label : field->window()->findChildren<QLabel*>())
        if (label->buddy() == field && !label->text().isEmpty()) return CaptionOfText(label->text());
    if (const QLabel* label = LayoutLabel(field); label && !label->text().isEmpty())
        return CaptionOfText(label->text());
    if (!field->accessibleName().isEmpty()) return CaptionOfText(field->accessibleName());
    if (!field->toolTip().isEmpty()) return CaptionOfText(field->toolTip());
    // A field on a row with its unit or buttons, the row given to a form.
    if (const QWidget* row = field->parentWidget(); row && !row->isWindow())
        if (const QLabel* label = LayoutLabel(row); label && !label->text().isEmpty())
            return CaptionOfText(label->text());
    return {};
}

std::string FieldRefusal(int patternId, const QLineEdit* field) {
    // The pattern must take two strings, caption first and then text. The temporaries behind these
    // pointers live until the full expression ends, so they stay valid during the call.
    return qorUtil::FormatC(LoadStr(patternId).c_str(), FieldCaption(field).c_str(),
                            field->text().trimmed().toStdString().c_str());
}
