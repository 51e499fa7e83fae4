// The print window keeps its preview whatever names it shows: a document or a printer
// named at length is cut in its field, the whole name in the field's tip, and takes
// no width from the preview nor widens the window, on a large screen and a small one.
#include "main_window_harness.h"
#include "window_shown.h"
#include "window_wait.h"

#include "output/windows/print_dialog.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QTimer>
#include <QToolTip>

using namespace mainWindowTest;

namespace {

// What the print window showed, opened from the main window on a document.
struct TSeen {
    int previewWidth = 0;
    int windowWidth = 0;
    int minimumWidth = 0; // with a printer named at length
    QString mapShown;
    QString mapTip;
    QString printerTip;
};

// The document `name` (a calibrated map) opened in a main window of `owner` size,
// then File > Print. A main window of its own each time: the print window is made at
// its first opening and sizes its fields then.
TSeen PrintWindowOn(const std::string& name, QSize owner, const QString& printerName, const QString& shot) {
    Harness h;
    h.window->SetDocumentFiles({[](TRoute& doc, const std::string& path, platform::TProgress& progress) {
                                    return doc.ReadDocument(path, progress);
                                },
                                {}});
    const std::string path =
        WriteMap(h.folder, name, 200, 500000, 4800000, 5, {{500100, 4800100}, {500900, 4800900}});
    h.window->OpenDocument(path);
    EXPECT_EQ(h.window->Document().FileName, path);
    EXPECT_TRUE(h.ui->messages.empty()) << h.ui->LastText();
    h.window->setWindowState(Qt::WindowNoState);
    h.window->resize(owner);
    h.window->show();
    testing_support::WaitUntilShown(*h.window);
    TSeen seen;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* print = qobject_cast<TfrmPrint*>(QApplication::activeModalWidget());
        if (!print) return;
        opened = true;
        testing_support::WaitUntilShown(*print);
        seen.previewWidth = print->findChild<QWidget*>(QStringLiteral("panPreview"))->width();
        seen.windowWidth = print->width();
        const auto* maps = print->findChild<QComboBox*>(QStringLiteral("cbMaps"));
        seen.mapShown = maps->currentText();
        seen.mapTip = maps->toolTip();
        // Where a person looks (the screenshots of the run under a window manager).
        EXPECT_TRUE(print->grab().save(QCoreApplication::applicationDirPath() + QLatin1Char('/') + shot));
        auto* printer = print->findChild<QLabel*>(QStringLiteral("panPrinter"));
        const QString printerBefore = printer->text();
        printer->setText(printerName);
        for (int i = 0; i < 3; ++i) // the row's layout, then the window's, hear of it
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        seen.minimumWidth = print->minimumSizeHint().width();
        // The tip as the user's pointer resting on the field asks for it.
        QHelpEvent rest(QEvent::ToolTip, QPoint(2, 2), printer->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(printer, &rest);
        seen.printerTip = printer->toolTip();
        QToolTip::hideText();
        printer->setText(printerBefore);
        print->reject();
    });
    h.Item("mnuPrint")->trigger();
    EXPECT_TRUE(opened) << "no print window";
    return seen;
}

} // namespace

TEST(PrintWindowLongNames, ALongNameIsCutAndTheWholeNameIsInItsTip) {
    const std::string longName = "Traversee des Alpes " + std::string(130, 'x');
    ASSERT_EQ(longName.size(), 150u);
    const QString longPrinter = QString::fromStdString("Imprimante " + std::string(139, 'p'));
    for (const QSize owner : {QSize(1280, 800), QSize(640, 480)}) {
        SCOPED_TRACE(std::to_string(owner.width()) + "x" + std::to_string(owner.height()));
        const QString size = QStringLiteral("%1x%2.png").arg(owner.width()).arg(owner.height());
        const TSeen shortName = PrintWindowOn("walk", owner, QStringLiteral("PDF"),
                                              QStringLiteral("print_window_short_name_") + size);
        const TSeen longOne =
            PrintWindowOn(longName, owner, longPrinter, QStringLiteral("print_window_long_name_") + size);
        ASSERT_GT(shortName.previewWidth, 0);
        EXPECT_EQ(longOne.previewWidth, shortName.previewWidth) << "the preview is squeezed";
        EXPECT_EQ(longOne.windowWidth, shortName.windowWidth) << "the window is widened";
        EXPECT_EQ(longOne.minimumWidth, shortName.minimumWidth) << "a long printer's name widens the window";
        // The list keeps the whole name; the field shows what fits and says the rest in its tip.
        EXPECT_EQ(longOne.mapShown, QString::fromStdString(longName + ".vmr"));
        EXPECT_EQ(longOne.mapTip, QString::fromStdString(longName + ".vmr"));
        EXPECT_EQ(longOne.printerTip, longPrinter);
        EXPECT_EQ(shortName.printerTip, QString()) << "a name that fits has no tip";
    }
}
