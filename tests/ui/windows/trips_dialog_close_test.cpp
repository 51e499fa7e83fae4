// Closing the Trips dialog while trip files are read (Escape, the close box)
// stops the reading and closes the dialog in one go; the document keeps its trips.
#include "main_window_harness.h"
#include "route/undo.h"
#include "ui/windows/option_windows_openers.h"
#include "ui/windows/trips_dialog.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace mainWindowTest;

namespace {

struct TripsDialogClose : ::testing::Test, Harness {};

TEST_F(TripsDialogClose, ClosingWhileFilesAreReadStopsAndClosesAtOnce) {
    // A trip of many points, enough for the read to report how far it is.
    const std::string large = WriteMap(folder, "large", 100, 500000, 4800000, 5);
    {
        TRoute doc;
        ASSERT_TRUE(doc.ReadDocument(large));
        TWayPoint point;
        for (std::size_t i = 0; i < 60000; ++i) {
            point.Pos.x = 500000.0 + static_cast<double>(i % 300);
            point.Pos.y = 4800000.0 + static_cast<double>(i / 300);
            doc.Points.push_back(point);
        }
        ASSERT_TRUE(doc.WriteDocument(large, platform::TNameOrigin::User));
    }
    const struct {
        const char* way;
        std::function<void(TfrmTrips&)> close;
    } ways[] = {
        {"Escape", [](TfrmTrips& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"the close box", [](TfrmTrips& d) { d.close(); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        const std::size_t undos = window->Undo().Count();
        int closes = 0;
        bool shownAfterClose = false, shownAfterAdd = true;
        ui->fileAnswers.push_back({large});
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfrmTrips*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            const QMetaObject::Connection moved =
                QObject::connect(dialog->cgProgress, &QProgressBar::valueChanged, [&] {
                    if (dialog->cgProgress->value() <= 0 || closes++ > 0) return;
                    w.close(*dialog);
                    shownAfterClose = dialog->isVisible();
                });
            dialog->findChild<QPushButton*>(QStringLiteral("btAdd"))->click();
            QObject::disconnect(moved);
            shownAfterAdd = dialog->isVisible();
            if (dialog->isVisible()) dialog->reject(); // the second close it took before
        });
        ShowTrips(*window);
        EXPECT_GE(closes, 1) << "the read reported";
        EXPECT_TRUE(shownAfterClose) << "the read stops first";
        EXPECT_FALSE(shownAfterAdd) << "then the dialog closes, without a second close";
        EXPECT_TRUE(window->Document().Trips.empty());
        EXPECT_EQ(window->Undo().Count(), undos);
        EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    }
}

} // namespace
