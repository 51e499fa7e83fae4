/*
 * Colours a widget's texts through its palette, which also serves as the only record of a status
 * line's failure: ShowStatus sets red and ShowsFailure reads it back.
 */
#include "foundation/windows/text_colour.h"

#include <QLabel>
#include <QPalette>

void SetTextColour(QWidget& widget, const QColor& colour) {
    // An empty palette sets nothing: the widget takes its parent's colours again.
    QPalette palette;
    // The Disabled group stays unset, so it still resolves to the inherited grey.
    if (colour.isValid())
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            for (const QPalette::ColorRole role :
                 {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
                palette.setColor(group, role, colour);
    widget.setPalette(palette);
}

void ShowStatus(QLabel& label, const QString& text, bool failure) {
    SetTextColour(label, failure ? QColor(Qt::red) : QColor());
    label.setText(text);
}

bool ShowsFailure(const QLabel& label) {
    // Asks the Active group by name, so a disabled label answers too.
    return label.palette().color(QPalette::Active, QPalette::WindowText) == QColor(Qt::red);
}
