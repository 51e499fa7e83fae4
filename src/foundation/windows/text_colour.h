#pragma once
// Texts drawn in a colour of their own: status lines that turn red on a
// failure, coloured buttons.
#include <QColor>

class QLabel;
class QString;
class QWidget;

// The widget's texts in `colour` while it is enabled, and in the disabled grey
// of every other widget while it is not; an invalid colour gives back the
// colours it inherits. Set on every colour group at once: a widget that is
// disabled when its colour changes shows the right one when enabled again.
void SetTextColour(QWidget& widget, const QColor& colour = QColor());

// A status line: the text in the inherited colour, or in red for a failure.
void ShowStatus(QLabel& label, const QString& text, bool failure);

// Whether the status line shows a failure (red text).
bool ShowsFailure(const QLabel& label);
