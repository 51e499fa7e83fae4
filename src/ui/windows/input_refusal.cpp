#include "ui/windows/input_refusal.h"

#include "ui/windows/main_window.h"

#include <QString>
#include <QVariant>

bool ReportInputRefused(QWidget& within, const std::string& refusal) {
    auto* window = qobject_cast<TfrmMain*>(within.window());
    if (!window) return false;
    window->ReportInputRead(false);
    if (refusal.empty()) return true;
    window->setProperty(kInputRefusalProperty, QString::fromStdString(refusal));
    window->SetStatusText(refusal);
    return true;
}
