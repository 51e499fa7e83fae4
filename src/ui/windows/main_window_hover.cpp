#include "ui/windows/main_window.h"

void TfrmMain::MapHover(const QPoint& viewPos, Qt::KeyboardModifiers modifiers) {
    // Hover feedback: status line, hints and cursor.
    (void)viewPos;
    (void)modifiers;
}
