// The export and print windows stay on the screen whatever their status says: a long
// status (a file in a deep folder, a long refusal) is shortened to the window, whole in
// its tool tip, and never widens it; while the export asks about a road book's page,
// its status names that page.
#include "windows_fixture.h"

#include "output/exporter.h"
#include "peer_wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <string>

namespace {

// The window's frame, title bar included, wholly on its screen's free area: Export and
// Close in reach. Every window's least size fits the smallest screen, so no screen
// excuses a window standing partly off it.
void ExpectOnScreen(const QWidget& window) {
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
    int widthAsked = 0;
    ui->whileAsked = [&] {
        QApplication::processEvents();
        statusAsked = dialog.StatusText();
        widthAsked = dialog.width();
        ExpectOnScreen(dialog);
    };
    ui->answers = {platform::Answer::No};
    dialog.btExportClick();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(ui->messages[0].question);
    EXPECT_EQ(statusAsked, "Exporting road book to " + page + "...");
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
class WindowsOnASmallScreen : public WindowsTest {};

TEST_F(WindowsOnASmallScreen, EachWindowFitsItAtItsLeastSizeWithEveryControlInReach) {
    const QSize small(640, 480);
    AddWalk(3);
    NameDocument("walk.vmr");
    TfrmExport exportWindow;
    exportWindow.Setup(&route, {&route.Scaler}, {"UTM"}, 0);
    TPrintParams params;
    TfrmPrint printWindow;
    printWindow.Setup(&route, &params);
    for (QDialog* window : std::initializer_list<QDialog*>{&exportWindow, &printWindow}) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        ASSERT_TRUE(testing_support::UntilPlaced(*window));
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
            // The window as wide as the whole bar, frame included, and the screen's width.
            const QTabBar* bar = tabs->tabBar();
            const int wanted =
                window->frameGeometry().width() + std::max(0, bar->sizeHint().width() - bar->width());
            if (wanted <= window->screen()->availableGeometry().width())
                EXPECT_GE(bar->width(), bar->sizeHint().width())
                    << tabs->objectName().toStdString() << ": a tab hidden as the window opened";
        }
        const QSize frame = window->frameGeometry().size() - window->size();
        const QSize framing = frame.isNull() ? QSize(8, 30) : frame;
        const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
        EXPECT_LE(least.width() + framing.width(), small.width()) << "least width " << least.width();
        EXPECT_LE(least.height() + framing.height(), small.height()) << "least height " << least.height();
        window->setMinimumSize(0, 0);
        window->resize(least);
        QApplication::processEvents();
        for (QWidget* control : window->findChildren<QWidget*>()) {
            // A tab bar's own scroll arrows take the size the bar gives them.
            if (!control->isVisible() || qobject_cast<QTabBar*>(control->parentWidget())) continue;
            const QSize needed = control->minimumSizeHint();
            if (qobject_cast<QTabBar*>(control)) {
                auto* bar = static_cast<QTabBar*>(control);
                EXPECT_TRUE(bar->width() >= bar->sizeHint().width() || bar->usesScrollButtons())
                    << control->objectName().toStdString() << ": tabs out of reach";
            } else if (qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control)) {
                EXPECT_GE(control->width(), needed.width())
                    << control->objectName().toStdString() << " cut at the least size";
            }
        }
        window->hide();
    }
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

} // namespace
