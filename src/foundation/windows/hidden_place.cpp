/*
 * Reserves layout room for hidden widgets through their size policy, and gives labels a minimum
 * height of one text line.
 */
#include "foundation/windows/hidden_place.h"

#include <QFontMetrics>
#include <QLabel>
#include <QSizePolicy>

void RetainSizeWhenHidden(QWidget& widget) {
    QSizePolicy policy = widget.sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget.setSizePolicy(policy);
}

void KeepPlaceWhenHidden(QLabel& label) {
    RetainSizeWhenHidden(label);
    label.setMinimumHeight(label.fontMetrics().lineSpacing()); // an empty one too
}
