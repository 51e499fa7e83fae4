// The opener of the export window.
#include "ui/windows/export_opener.h"

#include "calibration/scaler.h"
#include "foundation/util_text.h"
#include "output/windows/export_dialog.h"
#include "ui/windows/balise_page.h"
#include "ui/windows/main_window.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>

namespace {
QPointer<TfrmExport> frmExport; // made on first use, kept while the main window lives
} // namespace

// What was typed is committed first: the dialog works on it.
void mnuExportClick(TfrmMain& main) {
    if (!main.HasDocument() || !main.CommitEdits()) return;
    std::vector<const TScaler*> formats;
    std::vector<std::string> names;
    int current = 0;
    if (const TBalisePage* page = main.BalisePage()) {
        for (const auto& format : page->Formats())
            formats.push_back(format.get());
        names = page->FormatNames();
        current = page->FormatCombo()->currentIndex();
    }
    names.resize(formats.size());
    if (!frmExport) frmExport = new TfrmExport(&main);
    if (const auto* item = main.findChild<QAction*>(QStringLiteral("mnuExport")))
        frmExport->setWindowTitle(QString::fromStdString(qorUtil::PlainCaption(item->text().toStdString())));
    frmExport->Setup(&main.Document(), formats, names, current);
    frmExport->exec();
}
