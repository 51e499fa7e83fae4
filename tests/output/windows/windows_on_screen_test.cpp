// The export and print windows stay on the screen whatever their status says: a long
// status (a file in a deep folder, a long refusal) is shortened to the window, whole in
// its tool tip, and never widens it; while the export asks about a road book's page,
// its status names that page, which stays in sight as the line is shortened.
#include "windows_fixture.h"

#include "drawn_text.h"
#include "output/exporter.h"
#include "peer_wait.h"
#include "small_screen.h"
#include "window_wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <string>

namespace {

// The window's frame, title bar included, wholly on its screen's free area: Export and
// Close in reach. Every window's least size fits the smallest screen, so no screen
// excuses a window standing partly off it. Measured once the window manager has
// answered the window's last move or resize: its frame is unknown while it reframes.
void ExpectOnScreen(QWidget& window) {
    EXPECT_TRUE(testing_support::UntilPlaced(window));
    const QRect screen = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(screen.contains(frame))
        << "frame " << frame.width() << "x" << frame.height() << " at " << frame.x() << "," << frame.y()
        << " on a screen of " << screen.width() << "x" << screen.height() << " at " << screen.x() << ","
        << screen.y();
}

// The tool tip a status line shows when the pointer rests on it.
QString TipOf(QLabel& label) {
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), label.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&label, &help);
    return label.toolTip();
}

// The tool tip shown when the pointer rests on a list's box.
QString TipOf(QComboBox& box) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&box, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

class ExportWindowOnScreen : public ExportWindowTest {
protected:
    void SetUp() override {
        ExportWindowTest::SetUp();
        AddWalk(3);
        // The document in a folder whose path is longer than 150 characters.
        std::string deep;
        for (int i = 0; deep.size() < 150; ++i)
            deep += "dossier des sorties " + std::to_string(i) + "/";
        NameDocument(deep + "walk.vmr");
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + deep)));
        folder += deep;
    }
};

TEST_F(ExportWindowOnScreen, AQuestionAboutTheRoadBookLeavesTheWindowAsItWasAndNamesThePage) {
    Open();
    dialog.chkLaunch->setChecked(false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, testing_support::kPeerWaitMs));
    const std::string page = dialog.FileName(ekHtml);
    ASSERT_GE(page.size(), 150u);
    const int width = dialog.width();
    ExpectOnScreen(dialog);

    dialog.btExportClick();
    ASSERT_EQ(dialog.StatusText(), "Done.") << ui->LastText();
    testing_support::WriteBytes(page, testing_support::ReadBytes(page) + "<!-- edited by hand -->");

    std::string statusAsked;
    QStringList drawnAsked;
    QString tipAsked;
    int widthAsked = 0;
    ui->whileAsked = [&] {
        QApplication::processEvents();
        statusAsked = dialog.StatusText();
        drawnAsked = testing_support::DrawnLines(*dialog.lbStatus);
        tipAsked = TipOf(*dialog.lbStatus);
        widthAsked = dialog.width();
        ExpectOnScreen(dialog);
    };
    ui->answers = {platform::Answer::No};
    dialog.btExportClick();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(ui->messages[0].question);
    EXPECT_EQ(statusAsked, "Exporting road book to " + page + "...");
    // As the status line shows it: what it says and the page it is about, both in
    // sight, the folders between them cut; the whole in its tip.
    const QString shown = drawnAsked.join(QLatin1Char(' '));
    const QString pageName = QFileInfo(QString::fromStdString(page)).fileName();
    EXPECT_TRUE(shown.startsWith(QLatin1String("Exporting road book to "))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(pageName + QLatin1String("..."))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_EQ(tipAsked.toStdString(), statusAsked);
    EXPECT_EQ(widthAsked, width) << "the status widened the window";
    EXPECT_EQ(dialog.width(), width);
    QLabel* status = dialog.lbStatus;
    status->setText(QString::fromStdString("Exporting road book to " + page + "..."));
    EXPECT_EQ(TipOf(*status).toStdString(), "Exporting road book to " + page + "...")
        << "the whole text in the tool tip";
    EXPECT_EQ(dialog.width(), width);
}

// A picture size is read by one reader, with the limit the export has: Browse keeps
// only a size the export would take.
TEST_F(ExportWindowOnScreen, ASizeTheExportRefusesIsNotTaken) {
    Open();
    dialog.ShowKind(ekCurve);
    ASSERT_TRUE(dialog.txWidth->isEnabled());
    const QString width = dialog.txWidth->text();
    const struct {
        const char* typed;
        QString shown;
    } rows[] = {{"40000", width},
                {"32768", width},
                {"+-3", width},
                {"1e3", QStringLiteral("1000")},
                {"32767", QStringLiteral("32767")}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        dialog.ShowKind(ekCurve);
        dialog.txWidth->setText(QString::fromLatin1(row.typed));
        ui->fileAnswers.push_back({}); // Browse, then Cancel in the file dialog
        dialog.btChooseClick();
        dialog.ShowKind(ekData);
        dialog.ShowKind(ekCurve);
        EXPECT_EQ(dialog.txWidth->text(), row.shown);
        const std::unique_ptr<TExporter> exporter = dialog.CreateExporter(ekCurve);
        ASSERT_NE(exporter, nullptr);
        EXPECT_EQ(QString::number(exporter->width), row.shown);
    }
}

// A screen of 640 x 480 holds the export and print windows whole at their least size,
// frame and title bar included (as the window manager frames them, or as a plain frame
// where none does): every control in reach, each tab bar showing its tabs whole or
// scrolling them, never a text cut. Where the screen has room, each window opens with
// every tab of its tab bars in sight.
class WindowsOnASmallScreen : public WindowsTest {
protected:
    // The export and print windows on a walk of three points.
    void SetUp() override {
        WindowsTest::SetUp();
        AddWalk(3);
        NameDocument("walk.vmr");
        exportWindow.Setup(&route, {&route.Scaler}, {"UTM"}, 0);
        printWindow.Setup(&route, &params);
    }

    TfrmExport exportWindow;
    TPrintParams params;
    TfrmPrint printWindow;
};

TEST_F(WindowsOnASmallScreen, EachWindowFitsItAtItsLeastSizeWithEveryControlInReach) {
    for (QDialog* window : std::initializer_list<QDialog*>{&exportWindow, &printWindow})
        testing_support::ExpectFitsASmallScreenWithEveryControlInReach(*window);
}

class PrintWindowOnScreen : public PrintDialogTest {};

// A refusal longer than the window: shortened to it, whole in its tool tip; the window
// keeps its width, and so does its next opening.
TEST_F(PrintWindowOnScreen, ALongRefusalLeavesTheWindowAsItWas) {
    // 700 pixels wide where the screen has room for them beside the window's frame.
    ASSERT_TRUE(testing_support::UntilPlaced(dialog)); // framed where a window manager frames it
    const int least = dialog.minimumSizeHint().width();
    const int room =
        dialog.screen()->availableGeometry().width() - (dialog.frameGeometry().width() - dialog.width());
    dialog.resize(std::max(least, std::min(700, room)), 560);
    QApplication::processEvents();
    const int width = dialog.width();
    ExpectOnScreen(dialog);
    const std::string typed(300, 'x');
    Type("txMargin", typed.c_str());
    QApplication::processEvents();
    ASSERT_TRUE(dialog.StatusIsError());
    EXPECT_EQ(dialog.StatusText(), "Margin: '" + typed + "' is not a number.");
    EXPECT_EQ(dialog.width(), width) << "the refusal widened the window";
    ExpectOnScreen(dialog);
    EXPECT_EQ(TipOf(*Child<QLabel>("lbStatus")).toStdString(), dialog.StatusText());

    dialog.hide();
    dialog.Setup(&route, &params);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, testing_support::kPeerWaitMs));
    QApplication::processEvents();
    EXPECT_EQ(dialog.width(), width) << "kept at the next opening";
}

// A list's box shows a name wider than itself shortened with "…" in its middle, its
// start and end in sight, and the whole name in its tip: every box of the export and
// print windows, on each page, with a name as long as a map's or a printer's can be.
TEST_F(WindowsOnASmallScreen, EveryBoxShowsALongNameShortenedAndWholeInItsTip) {
    const QString name = QStringLiteral("Carte IGN Top 25 du massif de Belledonne et des Sept Laux, "
                                        "des Grandes Rousses, du Taillefer et de la chaîne des Hurtières, "
                                        "feuille Est, édition de 2026 (3335 OT).jpg");
    for (QDialog* window : std::initializer_list<QDialog*>{&exportWindow, &printWindow}) {
        window->show();
        ASSERT_TRUE(testing_support::UntilExposed(*window));
        int boxes = 0;
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
            for (int page = 0; page < tabs->count(); ++page) {
                tabs->setCurrentIndex(page);
                QApplication::processEvents();
                for (QComboBox* box : tabs->widget(page)->findChildren<QComboBox*>()) {
                    if (!box->isVisible() || box->isEditable()) continue;
                    SCOPED_TRACE(box->objectName().toStdString());
                    ++boxes;
                    const QSignalBlocker quiet(box);
                    const int was = box->currentIndex();
                    box->addItem(name);
                    box->setCurrentIndex(box->count() - 1);
                    ASSERT_GT(box->fontMetrics().horizontalAdvance(name), box->width());
                    const QString shown = testing_support::DrawnText(*box);
                    // The name's start and its end (however little of each the box has room
                    // for), "…" between them.
                    const qsizetype cut = shown.indexOf(QChar(0x2026));
                    ASSERT_GT(cut, 0) << shown.toStdString();
                    EXPECT_TRUE(name.startsWith(shown.left(cut))) << shown.toStdString();
                    EXPECT_TRUE(name.endsWith(shown.mid(cut + 1))) << shown.toStdString();
                    EXPECT_TRUE(shown.endsWith(QLatin1String("jpg"))) << shown.toStdString();
                    EXPECT_LT(box->fontMetrics().horizontalAdvance(shown), box->width());
                    // The box's own tip, where it has one, under the name.
                    EXPECT_EQ(TipOf(*box).section(QLatin1Char('\n'), 0, 0).toStdString(), name.toStdString());
                    box->removeItem(box->count() - 1);
                    box->setCurrentIndex(was);
                    if (box->currentIndex() >= 0) {
                        EXPECT_EQ(testing_support::DrawnText(*box), box->currentText()) << "a name that fits";
                    }
                }
            }
        EXPECT_GE(boxes, 2);
        window->hide();
    }
}

// The print window's list of maps and documents begins with the document's name:
// a long one is shortened in the box, its start and extension in sight, whole in the tip.
TEST_F(PrintWindowOnScreen, ALongDocumentNameIsShortenedInTheMapListAndWholeInItsTip) {
    const QString name =
        QStringLiteral("Traversée de Belledonne par les lacs du Crozet, le Habert d'Aiguebelle "
                       "et le col de la Mine de Fer, août 2026.vmr");
    route.FileName = folder + name.toStdString();
    dialog.Setup(&route, &params);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, testing_support::kPeerWaitMs));
    auto* maps = Child<QComboBox>("cbMaps");
    ASSERT_EQ(maps->currentText(), name);
    ASSERT_LT(maps->width(), maps->fontMetrics().horizontalAdvance(name));
    const QString shown = testing_support::DrawnText(*maps);
    EXPECT_TRUE(shown.startsWith(QLatin1String("Travers"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QLatin1String("2026.vmr"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_EQ(TipOf(*maps), name);
}

} // namespace
