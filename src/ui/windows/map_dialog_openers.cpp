// The openers of the map and calibration dialogs.
#include "ui/windows/map_dialog_openers.h"

#include "calibration/windows/auto_scale_dialog.h"
#include "calibration/windows/axis_frame_window.h"
#include "calibration/windows/grid_overlay_dialog.h"
#include "calibration/windows/map_plugin_dialog.h"
#include "foundation/util_text.h"
#include "foundation/windows/screen_placement.h"
#include "geodesy/datums.h"
#include "ui/windows/calibration_page.h"
#include "ui/windows/main_window.h"
#include "ui/windows/map_archive_window.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>

namespace {

QPointer<TfrmSpecialGrid> frmSpecialGrid;
QPointer<TfrmMapPlugin> frmMapPlugin;
QPointer<TfrmMapArchive> frmMapArchive;
QPointer<TfrmCal> frmCal;
QPointer<TfrmAutoScale> frmAutoScale;

// The menu command's caption without "&" and "...".
QString MenuCaption(TfrmMain& main, const char* item) {
    const auto* action = main.findChild<QAction*>(QLatin1String(item));
    return action ? QString::fromStdString(qorUtil::PlainCaption(action->text().toStdString())) : QString();
}

} // namespace

void mnuSpecialGridClick(TfrmMain& main) {
    if (!frmSpecialGrid) frmSpecialGrid = new TfrmSpecialGrid(&main);
    frmSpecialGrid->setWindowTitle(MenuCaption(main, "mnuSpecialGrid"));
    frmSpecialGrid->cbDatum->clear();
    for (int i = 0; i < DatumCount; ++i)
        frmSpecialGrid->cbDatum->addItem(
            QString::fromStdString(GetDatumName(static_cast<int16_t>(i), false)));
    if (frmSpecialGrid->exec() == QDialog::Accepted) main.InvalidateMap();
}

bool mnuMapPluginClick(TfrmMain& main) {
    if (!frmMapPlugin) frmMapPlugin = new TfrmMapPlugin(&main);
    frmMapPlugin->setWindowTitle(MenuCaption(main, "mnuMapPlugin"));
    return frmMapPlugin->exec() == QDialog::Accepted;
}

// A map opened from the list shows the pages anew: what was typed is committed first.
void mnuMapListClick(TfrmMain& main) {
    if (!main.CommitEdits()) return;
    if (!frmMapArchive) frmMapArchive = new TfrmMapArchive(&main);
    frmMapArchive->setWindowTitle(MenuCaption(main, "mnuMapList"));
    frmMapArchive->m_pRoute = main.HasDocument() ? &main.Document() : nullptr;
    frmMapArchive->exec();
}

// The tool takes its caption from the button that opens it, and stands over the
// pages, beside the map it nudges, its bottom at the pages' bottom.
void btCalClick(TfrmMain& main) {
    if (!main.HasDocument()) return;
    if (!frmCal) frmCal = new TfrmCal(&main);
    frmCal->DocumentScaler = &main.Document().Scaler;
    frmCal->setWindowTitle(
        QString::fromStdString(qorUtil::PlainCaption(main.CalibrationPage().btCal->text().toStdString())));
    const QWidget* pages = main.Pages();
    const QWidget* panRight = main.findChild<QWidget*>(QStringLiteral("panRight"));
    const QPoint corner = pages->mapToGlobal(QPoint(0, pages->height()));
    // Placed before it is shown, with the texts and size it shows with: a window
    // manager frames a window only some time after the window system maps it.
    frmCal->Localize();
    PlaceAboveOnceFramed(*frmCal, main, QPoint(panRight->mapToGlobal(QPoint(0, 0)).x(), corner.y()));
    frmCal->show();
}

std::optional<TAutoScaleInput> btAssistClick(TfrmMain& main) {
    if (!frmAutoScale) frmAutoScale = new TfrmAutoScale(&main);
    if (frmAutoScale->exec() != QDialog::Accepted) return std::nullopt;
    const TAutoScaleInput input{frmAutoScale->MapScale(), frmAutoScale->Dpi()};
    if (input.mapScale == 0.0 || input.dpi == 0.0) return std::nullopt;
    return input;
}
