// The export window as the user meets it again and again: its height, its file row
// and its buttons stay where they were from one opening to the next and from page to
// page; the line under the calibration's name speaks one language; and a picture size
// is what the field takes ("1e2" is 100), for the export as for the window.
#include "windows_fixture.h"

#include "../../support/write_targets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

class ExportWindowSteady : public ExportWindowTest {
protected:
    void SetUp() override {
        ExportWindowTest::SetUp();
        AddWalk(2);
        NameDocument("walk.vmr");
    }
    // One opening as the program's: set up on the document, shown modal, `inside` run
    // while it is shown, then closed with its Close button.
    void Opening(const std::function<void()>& inside) {
        Open();
        bool ran = false;
        QTimer::singleShot(0, [&] {
            inside();
            ran = true;
            QTest::mouseClick(dialog.btCancel, Qt::LeftButton);
        });
        dialog.exec();
        EXPECT_TRUE(ran);
    }
    // Where the window puts what the pointer aims at, in the window's own coordinates.
    struct TPlaces {
        int height;
        QPoint file;
        QPoint browse;
        QPoint exportButton;
        QPoint close;
        bool operator==(const TPlaces&) const = default;
    };
    TPlaces Places() {
        return {dialog.height(), dialog.txFile->mapTo(&dialog, QPoint()),
                dialog.btChoose->mapTo(&dialog, QPoint()), dialog.btExport->mapTo(&dialog, QPoint()),
                dialog.btCancel->mapTo(&dialog, QPoint())};
    }
    static std::string Text(const TPlaces& p) {
        return "height " + std::to_string(p.height) + ", file row at " + std::to_string(p.file.y()) +
               ", Export at " + std::to_string(p.exportButton.y());
    }
};

// Three openings, each page clicked in each, a warning under the name shown and gone,
// GPX formats with and without the altitudes' check box: the height, the file row and
// the buttons never move.
TEST_F(ExportWindowSteady, TheFileRowAndTheButtonsStayPutAcrossOpeningsAndPages) {
    testing_support::WriteBytes(folder + "there.gpx", "an existing file");
    std::vector<TPlaces> seen;
    std::vector<std::string> where;
    // Where the user sees it: once the window system has placed the window as the window
    // asked (under a window manager that comes some time after the window was shown or
    // resized, and until then the window still holds the size it was created with).
    const auto look = [&](const std::string& state) {
        QApplication::processEvents();
        EXPECT_TRUE(testing_support::UntilPlaced(dialog)) << state;
        seen.push_back(Places());
        where.push_back(state);
    };
    for (int opening = 1; opening <= 3; ++opening) {
        Opening([&] {
            const std::string in = "opening " + std::to_string(opening) + ", ";
            look(in + "as opened");
            for (int i = 0; i < dialog.pgExport->count(); ++i) {
                ClickTab(i);
                look(in + dialog.pgExport->tabText(i).toStdString());
            }
            dialog.ShowKind(ekGPX);
            for (int format = 0; format < dialog.cbGPXFormat->count(); ++format) {
                dialog.cbGPXFormat->setCurrentIndex(format);
                emit dialog.cbGPXFormat->activated(format);
                look(in + "GPX format " + std::to_string(format));
            }
            QTest::mouseClick(dialog.txFile, Qt::LeftButton);
            QTest::keyClick(dialog.txFile, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(dialog.txFile, QString::fromStdString(folder + "there.gpx"));
            EXPECT_TRUE(dialog.lbFileError->isVisible());
            look(in + "an existing file named");
            QTest::keyClicks(dialog.txFile, QStringLiteral("x"));
            look(in + "a new file named");
            ClickTab(opening % dialog.pgExport->count()); // the next opening starts there
        });
    }
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_TRUE(seen[i] == seen[0])
            << where[i] << ": " << Text(seen[i]) << "; " << where[0] << ": " << Text(seen[0]);
}

// A width the user left the window at is the width it opens at again: it widens for its
// tabs only as it first opens.
TEST_F(ExportWindowSteady, TheWidthTheUserLeftIsTheWidthOfTheNextOpening) {
    int narrowed = 0;
    Opening([&] {
        ASSERT_TRUE(testing_support::UntilPlaced(dialog));
        narrowed = std::max(dialog.minimumSizeHint().width(), dialog.minimumWidth());
        ASSERT_LT(narrowed, dialog.width()) << "the window opens at its least width: nothing to narrow";
        dialog.resize(narrowed, dialog.height()); // as the user drags its edge
        ASSERT_TRUE(testing_support::EventsUntil([&] { return dialog.width() == narrowed; }));
    });
    Opening([&] {
        ASSERT_TRUE(testing_support::UntilPlaced(dialog));
        EXPECT_EQ(dialog.width(), narrowed);
    });
}

// The line under the calibration file's name is in the words of its "Fichier existant !",
// for the open document's own file too.
TEST_F(ExportWindowSteady, TheLineUnderTheCalibrationsNameSpeaksOneLanguage) {
    const std::string picture = folder + "map.png";
    QImage(64, 64, QImage::Format_RGB32).save(QString::fromStdString(picture));
    route.Scaler.picturePath = picture;
    const std::string eta = folder + "map.eta";
    testing_support::WriteBytes(eta, "a calibration");
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held by the program" : "a file of its own");
        const testing_support::ScopedHeldFiles heldFiles(held ? std::vector<std::string>{eta}
                                                              : std::vector<std::string>{});
        Opening([&] {
            dialog.ShowKind(ekGPSTrack);
            ASSERT_EQ(dialog.panETA->text().toStdString(), eta);
            EXPECT_TRUE(dialog.lbETAExist->isVisible());
            EXPECT_EQ(dialog.lbETAExist->text(),
                      held ? QStringLiteral("Fichier existant, ouvert dans le programme !")
                           : QStringLiteral("Fichier existant !"));
        });
    }
}

// "1e2" typed as a side of the curve's picture is 100, as the field takes it: the
// picture exported is 100 pixels wide, not the width shown before.
TEST_F(ExportWindowSteady, APictureSizeIsExportedAsTheFieldTakesIt) {
    const std::string file = folder + "curve.png";
    Opening([&] {
        dialog.ShowKind(ekCurve);
        ASSERT_TRUE(dialog.txWidth->isEnabled());
        const auto typeOver = [](QLineEdit* edit, const char* text) {
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, QString::fromLatin1(text));
        };
        typeOver(dialog.txWidth, "1e2");
        typeOver(dialog.txHeight, "80");
        typeOver(dialog.txFile, file.c_str());
        QTest::mouseClick(dialog.btExport, Qt::LeftButton);
        EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    });
    const QImage exported(QString::fromStdString(file));
    ASSERT_FALSE(exported.isNull()) << "nothing exported";
    EXPECT_EQ(exported.width(), 100);
    EXPECT_EQ(exported.height(), 80);
}

} // namespace
