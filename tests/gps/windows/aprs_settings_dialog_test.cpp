// The APRS settings offscreen: the options shown and written back on OK (and
// not on Cancel), the symbol list with its overlay rule, the overlay field's
// characters, and the label look that asks for a repaint.
#include "../../route/route_test_support.h"
#include "foundation/options.h"
#include "foundation/services/gps_services.h"
#include "gps/gpx_document_services.h"
#include "gps/windows/aprs_settings_dialog.h"
#include "recording_ui.h"
#include "route/symbol_images.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

namespace {

class AprsSettingsDialog : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        images.Width = images.Height = 16;
        images.Images.assign(200, QImage(16, 16, QImage::Format_ARGB32));
        dialog.SetImageList(&images);
        TOptions& o = GetOptions();
        o.MobileSource = 1;
        o.MobileFile = "/tmp/heard.txt";
        o.SendAPRSsymbol = 166;
        o.SendAPRSid = "F4XYZ-9";
        o.SendAPRSoverlay = "";
        o.MobileLabel = false;
    }
    // Shows the dialog, lets it fill itself, then closes it with the button named.
    void ShowAndPress(const char* button, const std::function<void()>& edit = {}) {
        QTimer::singleShot(0, &dialog, [this, button, edit] {
            if (edit) edit();
            dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        });
        dialog.exec();
    }

    TGpxDocumentServices services;
    platform::TScopedHook<TGpsServices> hook{GpsServices(), &services};
    TImageList images;
    TfrmAPRSConfig dialog;
};

TEST_F(AprsSettingsDialog, ShowsTheOptionsAndWritesThemBackOnOk) {
    ShowAndPress("btOk", [this] {
        EXPECT_TRUE(dialog.opFile->isChecked());
        EXPECT_EQ(dialog.txFile->text(), QStringLiteral("/tmp/heard.txt"));
        EXPECT_EQ(dialog.txID->text(), QStringLiteral("F4XYZ-9"));
        EXPECT_EQ(dialog.cbAPRS->currentData().toInt(), 166);
        EXPECT_TRUE(dialog.txOverlay->isEnabled()) << "166 takes an overlay";
        dialog.opAgwReceive->setChecked(true);
        dialog.opSendAgw->setChecked(true);
        dialog.udAgwSendPort->setValue(3);
        dialog.txDest->setText(QStringLiteral("APZ001"));
        dialog.cbFormat->setCurrentIndex(2);
        dialog.cbAPRS->setCurrentIndex(dialog.cbAPRS->findData(133));
        EXPECT_FALSE(dialog.txOverlay->isEnabled()) << "133 takes none";
    });
    const TOptions& o = GetOptions();
    EXPECT_EQ(o.MobileSource, 2);
    EXPECT_EQ(o.SendAPRSWith, 1);
    EXPECT_EQ(o.SendAPRSAgwPort, 3);
    EXPECT_EQ(o.SendAPRSDest, "APZ001");
    EXPECT_EQ(o.SendAPRSDataType, 2);
    EXPECT_EQ(o.SendAPRSsymbol, 133);
    EXPECT_TRUE(o.Modified);
    EXPECT_FALSE(dialog.MobileLabelChanged());
}

// A field whose blanks at its ends mean nothing (the call sign, the
// destination, the comment) takes its value without them; where they could
// mean something (a file's name), OK says so and the dialog stays open on that
// field, taking nothing until it is mended (before, both were taken as typed,
// and the next save of the settings said that they were not kept).
TEST_F(AprsSettingsDialog, BlanksAtTheEndsOfAFieldAreDroppedOrSaidOnOk) {
    testing_support::ScopedRecordingUi ui;
    bool stayed = false;
    std::size_t said = 0;
    QWidget* focus = nullptr;
    std::string idMeanwhile;
    QTimer::singleShot(0, &dialog, [&] {
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btOk"));
        dialog.txID->setText(QStringLiteral("  F4ABC-7 "));
        dialog.txDest->setText(QStringLiteral(" APZ001\t"));
        dialog.txComment->setText(QStringLiteral(" on the ridge  "));
        dialog.txFile->setText(QStringLiteral("/tmp/heard.txt "));
        ok->click();
        stayed = dialog.isVisible();
        said = ui->messages.size();
        focus = dialog.focusWidget();
        idMeanwhile = GetOptions().SendAPRSid;
        dialog.txFile->setText(QStringLiteral("/tmp/heard again.txt"));
        ok->click();
    });
    dialog.exec();
    EXPECT_TRUE(stayed);
    ASSERT_EQ(said, 1u);
    EXPECT_EQ(ui->messages[0].text.rfind("'/tmp/heard.txt ' can not be kept in the settings", 0), 0u)
        << ui->messages[0].text;
    EXPECT_TRUE(ui->messages[0].text.ends_with("Change it, or cancel.")) << "the dialog has a Cancel";
    EXPECT_EQ(focus, dialog.txFile);
    EXPECT_EQ(idMeanwhile, "F4XYZ-9") << "nothing taken while a field is refused";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const TOptions& o = GetOptions();
    EXPECT_EQ(o.SendAPRSid, "F4ABC-7");
    EXPECT_EQ(o.SendAPRSDest, "APZ001");
    EXPECT_EQ(o.SendAPRScomment, "on the ridge");
    EXPECT_EQ(o.MobileFile, "/tmp/heard again.txt");
    EXPECT_EQ(ui->messages.size(), 1u);
}

TEST_F(AprsSettingsDialog, CancelWritesNothing) {
    ShowAndPress("btCancel", [this] {
        dialog.txID->setText(QStringLiteral("OTHER"));
        dialog.chkMobileLabel->setChecked(true);
    });
    EXPECT_EQ(GetOptions().SendAPRSid, "F4XYZ-9");
    EXPECT_FALSE(GetOptions().MobileLabel);
    EXPECT_FALSE(dialog.MobileLabelChanged());
}

TEST_F(AprsSettingsDialog, TheLabelLookAsksForARepaintAndTheListsStayFilled) {
    int symbols = 0;
    ShowAndPress("btOk", [&] {
        symbols = dialog.cbAPRS->count();
        dialog.chkMobileLabel->setChecked(true);
    });
    EXPECT_GT(symbols, 100);
    EXPECT_TRUE(dialog.MobileLabelChanged());
    EXPECT_TRUE(GetOptions().MobileLabel);
    ShowAndPress("btCancel", [&] { EXPECT_EQ(dialog.cbAPRS->count(), symbols); });
}

TEST_F(AprsSettingsDialog, TheOverlayTakesOneUpperCaseLetterOrDigit) {
    ShowAndPress("btOk", [this] {
        for (const auto& [typed, kept] : std::vector<std::pair<QString, QString>>{
                 {"a", "A"}, {"-", ""}, {QStringLiteral("é"), ""}, {"7", "7"}}) {
            dialog.txOverlay->clear();
            dialog.txOverlay->textEdited(typed);
            EXPECT_EQ(dialog.txOverlay->text(), kept) << typed.toStdString();
        }
        dialog.txOverlay->textEdited(QStringLiteral("b"));
        // A primary symbol greys the field; the text is still written back.
        dialog.cbAPRS->setCurrentIndex(dialog.cbAPRS->findData(5));
        EXPECT_FALSE(dialog.txOverlay->isEnabled());
    });
    EXPECT_EQ(GetOptions().SendAPRSoverlay, "B");
}

} // namespace
