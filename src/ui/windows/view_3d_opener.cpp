// The opener of the 3D view.
#include "ui/windows/view_3d_opener.h"

#include "foundation/util_text.h"
#include "ui/windows/main_window.h"
#include "ui/windows/view_3d_window.h"

#include <QAction>
#include <QPointer>

namespace {
QPointer<Tfrm3D> frm3D; // made on first use, kept while the main window lives
} // namespace

void mnu3DClick(TfrmMain& main) {
    if (!main.HasDocument()) return;
    if (!frm3D) frm3D = new Tfrm3D(&main);
    if (const auto* item = main.findChild<QAction*>(QStringLiteral("mnu3D")))
        frm3D->setWindowTitle(QString::fromStdString(qorUtil::PlainCaption(item->text().toStdString())));
    frm3D->m_pRoute = &main.Document();
    frm3D->exec();
}
