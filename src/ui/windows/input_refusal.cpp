/*
 * Carries a refused input's reason to the main window and picks the coordinate field to blame for
 * a position that names no place.
 */
#include "ui/windows/input_refusal.h"

#include "ui/windows/main_window.h"

#include <QLineEdit>
#include <QString>

// window() stops at the nearest top-level widget, so a field in a separate dialog gives false too.
bool ReportInputRefused(QWidget& within, const std::string& refusal) {
    auto* window = qobject_cast<TfrmMain*>(within.window());
    if (!window) return false;
    window->ReportInputRefused(refusal);
    return true;
}

QLineEdit* FieldNamingNoPlace(const std::function<bool(const std::string&, const std::string&)>& namesAPlace,
                              QLineEdit& x, QLineEdit& y, const std::string& shownX,
                              const std::string& shownY, QLineEdit& otherwise) {
    if (shownX.empty()) return &otherwise;
    switch (FieldMakingNoPlace(namesAPlace, x.text().toStdString(), y.text().toStdString(), shownX, shownY)) {
    case TPositionField::X:
        return &x;
    case TPositionField::Y:
        return &y;
    default:
        return &otherwise;
    }
}
