// Typed numbers are taken only within what they can mean: a refusal names the
// field and says why, and nothing of the document changes.
#include "map_editing_harness.h"

#include "calibration/windows/auto_scale_dialog.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/typed_number.h"
#include "geodesy/grid_domain.h"
#include "output/windows/export_dialog.h"
#include "output/windows/print_dialog.h"
#include "ui/windows/calibration_page.h"
#include "ui/windows/options_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace mainWindowTest;

namespace {

struct TypedDomains : ::testing::Test, MapEditingHarness {
    // The options page writes every option it shows: later tests get the options back.
    void TearDown() override {
        if (GetOptions().HasBackup()) GetOptions().RestoreBackup(); // assignment would leave it
        GetOptions() = saved;
    }
    TOptions saved = GetOptions();
    TCalibrationPage& ScalePage() { return window->CalibrationPage(); }
    bool Exists(const std::string& file) { return QFileInfo::exists(QString::fromStdString(file)); }
    static void Type(QLineEdit* edit, const char* text) {
        edit->setText(QString::fromUtf8(text));
        edit->setModified(true);
        emit edit->textEdited(edit->text());
        emit edit->editingFinished();
    }
};

} // namespace

// The assistant takes a scale and a resolution that read wholly; its frame is never
// the 500000 km of a search that found no length, also at exactly 200 or 400 pixels.
TEST_F(TypedDomains, TheCalibrationAssistantNamesAWrongFieldAndFindsARoundLength) {
    ShowPicture("assist.png", QImage(1200, 900, QImage::Format_RGB32));
    window->Pages()->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabScale")));
    struct Step {
        const char* scale;
        const char* dpi;
        const char* refusal; // empty: taken
    };
    const Step steps[] = {
        {"25000", "300,5", "Picture resolution: '300,5' is not a number."},
        {"25000", "0", "Picture resolution: '0' is not between 1 and 100000."},
        {"-5000", "150", "Map scale: '-5000' is not between 1 and 10000000."},
        {"1:25000", "150", "Map scale: '1:25000' is not a number."},
        {"50000", "254", ""},
    };
    std::vector<std::string> seen;
    bool openAfterRefusals = true;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmAutoScale*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (const Step& s : steps) {
            dialog->cbMapScale->setCurrentText(QString::fromLatin1(s.scale));
            dialog->txDPI->setText(QString::fromLatin1(s.dpi));
            const std::size_t before = ui->messages.size();
            dialog->btOk->click();
            seen.push_back(ui->messages.size() > before ? ui->LastText() : std::string());
            if (*s.refusal) openAfterRefusals = openAfterRefusals && dialog->isVisible();
        }
        if (dialog->isVisible()) dialog->reject();
    });
    ScalePage().btAssist->click();
    ASSERT_EQ(seen.size(), std::size(steps));
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], steps[i].refusal) << steps[i].scale << " " << steps[i].dpi;
    EXPECT_TRUE(openAfterRefusals);
    // 1:50000 at 254 dpi: 1000 m make exactly 200 pixels.
    const TScaler& edit = *window->Document().Scaler.editCopy;
    EXPECT_NEAR(edit.axisLength.distance.Metres(), 1000.0, 1e-6);
    EXPECT_NEAR(edit.frame[1].x - edit.frame[0].x, 200.0, 1e-6);
}

// A UTM zone is one of the 60, or 0 for the polar UPS grid: zone 99 would give
// longitudes of 408 degrees. The Scale page refuses it, naming its field, and so do
// the options for their default zone, in the same words.
TEST_F(TypedDomains, AZoneIsOneOfTheSixtyOrUps) {
    ShowCalibratedRoute({{100, 100}, {200, 100}});
    window->Pages()->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabScale")));
    const std::int16_t zoneBefore = window->Document().Scaler.zone;
    for (const char* zone : {"99", "-5", "61"}) {
        SCOPED_TRACE(zone);
        window->SetStatusText("");
        ScalePage().Refresh(&window->Document().Scaler);
        ScalePage().txUTM->setText(QString::fromLatin1(zone));
        ScalePage().txUTM->setModified(true);
        ScalePage().OnScalerInputChange(ScalePage().txUTM);
        EXPECT_EQ(ScalePage().RefusedField(), ScalePage().txUTM);
        EXPECT_NE(StatusText().find(std::string("'") + zone + "' is not between 0 and 60."),
                  std::string::npos)
            << StatusText();
        if (TScaler* edit = window->Document().Scaler.editCopy.get()) {
            EXPECT_EQ(edit->zone, zoneBefore);
        }
    }
    // Zone 0 is the polar grid: its origin is a place near a pole (85 N, 30 E).
    const struct {
        int zone;
        const char* x;
        const char* y;
    } takenZones[] = {{32, nullptr, nullptr}, {0, "2277729", "1518960"}};
    for (const auto& taken : takenZones) {
        SCOPED_TRACE(taken.zone);
        ScalePage().Refresh(&window->Document().Scaler);
        if (taken.x) {
            ScalePage().txMapX->setText(QString::fromLatin1(taken.x));
            ScalePage().txMapY->setText(QString::fromLatin1(taken.y));
        }
        ScalePage().txUTM->setText(QString::number(taken.zone));
        ScalePage().txUTM->setModified(true);
        ScalePage().OnScalerInputChange(ScalePage().txUTM);
        EXPECT_EQ(ScalePage().RefusedField(), nullptr) << StatusText();
        ASSERT_NE(window->Document().Scaler.editCopy, nullptr);
        EXPECT_EQ(window->Document().Scaler.editCopy->zone, taken.zone);
        ScalePage().Cancel();
    }

    // An origin two zeros too long names no place either.
    window->SetStatusText("");
    ScalePage().Refresh(&window->Document().Scaler);
    ScalePage().txMapX->setText(QStringLiteral("44000000"));
    ScalePage().txMapX->setModified(true);
    ScalePage().OnScalerInputChange(ScalePage().txMapX);
    EXPECT_EQ(ScalePage().RefusedField(), ScalePage().txMapX);
    EXPECT_NE(StatusText().find("'44000000' names no place of the map's grid."), std::string::npos)
        << StatusText();
    ScalePage().Cancel();

    auto* options = window->findChild<TOptionsPage*>(QStringLiteral("optionsPage"));
    ASSERT_NE(options, nullptr);
    const std::int16_t zone = GetOptions().DefaultZone;
    for (const char* typed : {"61", "-5", "3l", "31.5"}) {
        SCOPED_TRACE(typed);
        ui->messages.clear();
        Type(options->txDefaultZone, typed);
        EXPECT_EQ(GetOptions().DefaultZone, zone);
        EXPECT_EQ(options->txDefaultZone->text(), QString::number(zone)) << "the stored zone comes back";
        std::string refusal;
        ReadTypedNumber(typed, "UTM Zone", kUtmZones, refusal);
        EXPECT_EQ(ui->LastText(), refusal);
    }
    EXPECT_EQ(ui->LastText(), "UTM Zone: '31.5' is not a whole number.");
    for (const int taken : {60, 0}) {
        Type(options->txDefaultZone, std::to_string(taken).c_str());
        EXPECT_EQ(GetOptions().DefaultZone, taken);
    }
    // Back to the zone stored, as the options are written for the next windows too.
    Type(options->txDefaultZone, std::to_string(zone).c_str());
    EXPECT_EQ(GetOptions().DefaultZone, zone);
}

// An axis of the map is a length above 0 and within the Earth: 0 or "nan" collapsed the
// map onto its origin, -1000 turned it over and "12x" read as 12. The Scale page
// refuses each naming its field, and the calibration keeps its length.
TEST_F(TypedDomains, AnAxisIsALengthOnTheEarth) {
    ShowCalibratedRoute({{100, 100}, {200, 100}});
    window->Pages()->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabScale")));
    struct Length {
        const char* typed;
        const char* said; // in the status line; "" when taken
    };
    const Length lengths[] = {
        {"0", "'0' is not between 0.001 and 20000000."},
        {"-1000", "'-1000' is not between 0.001 and 20000000."},
        {"1e12", "'1e12' is not between 0.001 and 20000000."},
        {"nan", "Bad input format !"},
        {"12x", "Bad input format !"},
        {"1200", ""},
    };
    for (const Length& length : lengths) {
        SCOPED_TRACE(length.typed);
        window->SetStatusText("");
        ScalePage().Refresh(&window->Document().Scaler);
        ScalePage().txScaleLen->setText(QString::fromLatin1(length.typed));
        ScalePage().txScaleLen->setModified(true);
        ScalePage().OnScalerInputChange(ScalePage().txScaleLen);
        const TScaler* edit = window->Document().Scaler.editCopy.get();
        const double metres = edit ? edit->axisLength.distance.Metres() : -1.0;
        if (*length.said) {
            EXPECT_EQ(ScalePage().RefusedField(), ScalePage().txScaleLen);
            EXPECT_NE(StatusText().find(length.said), std::string::npos) << StatusText();
            if (edit) {
                EXPECT_DOUBLE_EQ(metres, 600.0);
            }
        } else {
            EXPECT_EQ(ScalePage().RefusedField(), nullptr);
            EXPECT_DOUBLE_EQ(metres, 1200.0);
        }
        ScalePage().Cancel();
    }
}

// A document point at no place on the Earth is written by no GPS export: the window
// says which point, not "Done." over a file gpsbabel refuses.
TEST_F(TypedDomains, TheGpxExportSaysWhichPointLiesAtNoPlace) {
    ShowCalibratedRoute({{100, 100}, {200, 100}, {300, 200}});
    std::next(window->Document().Points.begin())->Pos.x = 30030000; // as a file may hold it
    std::next(window->Document().Points.begin())->Pos.ClearCache();
    const std::string file = folder + "walk.gpx";
    std::string status;
    QTimer::singleShot(0, [&] {
        auto* exporter = qobject_cast<TfrmExport*>(QApplication::activeModalWidget());
        ASSERT_NE(exporter, nullptr);
        exporter->ShowKind(ekGPX);
        exporter->txFile->setText(QString::fromStdString(file));
        exporter->txFileChange();
        ui->messages.clear();
        exporter->btExportClick();
        status = exporter->lbStatus->text().toStdString();
        exporter->reject();
    });
    Item("mnuExport")->trigger();
    EXPECT_EQ(status, LoadStr(strid::ExportFailed));
    EXPECT_EQ(ui->LastText().rfind("Nothing is written: the point #2 at x = 30030000", 0), 0u)
        << ui->LastText();
    EXPECT_FALSE(Exists(file));
}

// The export window draws no picture of a size it cannot draw and writes no file whose
// extension names no format: it says which field or file and why, not "Done.".
TEST_F(TypedDomains, TheExportWindowSaysWhyAPictureCannotBeWritten) {
    ShowCalibratedRoute({{100, 100}, {200, 100}, {300, 200}});
    const std::string picture = folder + "walk.png";
    struct Case {
        const char* width;
        const char* height;
        const char* said;
    };
    const Case cases[] = {
        {"0", "0", "Picture Size: '0' is not between 1 and 32767."},
        {"abc", "12x", "Picture Size: 'abc' is not a number."},
        {"640", "12x", "Picture Size: '12x' is not a number."},
        {"99999", "99999", "Picture Size: '99999' is not between 1 and 32767."},
        {"30000", "30000", "A picture of 30000 \u00d7 30000 pixels cannot be drawn"},
    };
    std::vector<std::string> statuses, messages;
    std::vector<bool> written;
    std::string unknown, unknownStatus;
    bool fine = false;
    QTimer::singleShot(0, [&] {
        auto* exporter = qobject_cast<TfrmExport*>(QApplication::activeModalWidget());
        ASSERT_NE(exporter, nullptr);
        exporter->ShowKind(ekMap);
        exporter->chkMapSize->setChecked(false);
        exporter->UpdateControls();
        exporter->txFile->setText(QString::fromStdString(picture));
        exporter->txFileChange();
        for (const Case& c : cases) {
            exporter->txWidth->setText(QString::fromLatin1(c.width));
            exporter->txHeight->setText(QString::fromLatin1(c.height));
            ui->messages.clear();
            exporter->btExportClick();
            statuses.push_back(exporter->lbStatus->text().toStdString());
            messages.push_back(ui->LastText());
            written.push_back(QFileInfo::exists(QString::fromStdString(picture)));
        }
        exporter->txWidth->setText(QStringLiteral("320"));
        exporter->txHeight->setText(QStringLiteral("200"));
        exporter->txFile->setText(QString::fromStdString(folder + "x.xyz"));
        exporter->txFileChange();
        ui->messages.clear();
        exporter->btExportClick();
        unknown = ui->LastText();
        unknownStatus = exporter->lbStatus->text().toStdString();
        exporter->txFile->setText(QString::fromStdString(picture));
        exporter->txFileChange();
        exporter->btExportClick();
        fine = exporter->lbStatus->text().toStdString() == LoadStr(strid::ExportDone);
        exporter->reject();
    });
    Item("mnuExport")->trigger();
    ASSERT_EQ(statuses.size(), std::size(cases));
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].width) + " x " + cases[i].height);
        EXPECT_EQ(messages[i].rfind(cases[i].said, 0), 0u) << messages[i];
        EXPECT_NE(statuses[i], LoadStr(strid::ExportDone));
        EXPECT_FALSE(written[i]);
    }
    EXPECT_EQ(
        unknown.rfind("'" + folder + "x.xyz' is not written: its extension names none of the formats", 0), 0u)
        << unknown;
    EXPECT_NE(unknown.find("bmp"), std::string::npos) << unknown;
    EXPECT_FALSE(Exists(folder + "x.xyz"));
    EXPECT_NE(unknownStatus, LoadStr(strid::ExportDone));
    EXPECT_TRUE(fine);
    const QImage written320(QString::fromStdString(picture));
    EXPECT_EQ(written320.size(), QSize(320, 200));
}

namespace {

// What is not white on the first page of a PDF, as pdftoppm renders it in grey at 20 dpi.
int PdfInk(const std::string& pdf) {
    const auto shown =
        testing_support::RunPeer("pdftoppm", {"-r", "20", "-gray", "-png", "-singlefile", pdf, pdf});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    const QImage page(QString::fromStdString(pdf + ".png"));
    int ink = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            ink += qGray(page.pixel(x, y)) < 245 ? 1 : 0;
    return ink;
}

} // namespace

// A fixed scale is a 1:N of N from 1 up: -5000 printed a blank page, "abc" fell
// back to the full page without a word. Each is now refused, said with the field
// and why, and nothing is printed while it stands; 0 is no fixed scale and fills
// the page. A PDF into a missing folder says that the folder is missing.
TEST_F(TypedDomains, ThePrintWindowSaysWhyAFixedScaleIsRefusedAndWhereAFileCannotGo) {
    REQUIRE_PEER("pdftoppm");
    ShowCalibratedRoute({{100, 100}, {200, 100}, {300, 200}});
    const std::string pdf = folder + "print_neg.pdf";
    std::vector<std::string> statuses;
    std::string refusedStatus, missingStatus;
    std::size_t refusedFileRequests = 1;
    bool intoFile = false, taken = false;
    QTimer::singleShot(0, [&] {
        auto* print = qobject_cast<TfrmPrint*>(QApplication::activeModalWidget());
        ASSERT_NE(print, nullptr);
        intoFile = print->Printer().outputFormat() == QPrinter::PdfFormat;
        auto* optFixed = print->findChild<QRadioButton*>(QStringLiteral("optFixed"));
        auto* cbMapScale = print->findChild<QComboBox*>(QStringLiteral("cbMapScale"));
        ASSERT_NE(optFixed, nullptr);
        ASSERT_NE(cbMapScale, nullptr);
        optFixed->setChecked(true);
        print->OnInputChange(optFixed);
        for (const char* scale : {"abc", "0", "-5000"}) {
            cbMapScale->setCurrentText(QString::fromLatin1(scale));
            print->OnInputChange(cbMapScale);
            statuses.push_back(print->StatusText());
        }
        cbMapScale->setCurrentText(QStringLiteral("0"));
        print->OnInputChange(cbMapScale);
        ui->fileAnswers.push_back({pdf});
        print->btOkClick();
        cbMapScale->setCurrentText(QStringLiteral("-5000"));
        print->OnInputChange(cbMapScale);
        ui->fileRequests.clear();
        ui->fileAnswers.push_back({folder + "refused.pdf"});
        print->btOkClick();
        ui->fileAnswers.clear();
        refusedFileRequests = ui->fileRequests.size();
        refusedStatus = print->StatusText();
        cbMapScale->setCurrentText(QStringLiteral("25000"));
        print->OnInputChange(cbMapScale);
        taken = print->StatusText().empty();
        ui->fileAnswers.push_back({folder + "missing/walk.pdf"});
        ui->messages.clear();
        print->btOkClick();
        missingStatus = print->StatusText();
        print->reject();
    });
    Item("mnuPrint")->trigger();
    const std::string refusal = "Fixed: '-5000' is not between 1 and 1000000000.";
    const std::vector<std::string> said = {"Fixed: 'abc' is not a number.", "", refusal};
    EXPECT_EQ(statuses, said);
    EXPECT_EQ(refusedFileRequests, 0u) << "no file is asked for while the scale is refused";
    EXPECT_EQ(refusedStatus, refusal);
    EXPECT_FALSE(Exists(folder + "refused.pdf"));
    EXPECT_TRUE(taken) << "a scale that reads takes its word back";
    if (!intoFile) GTEST_SKIP() << "a printer is installed here";
    ASSERT_TRUE(Exists(pdf));
    EXPECT_GT(PdfInk(pdf), 1000) << "0 fills the page: no blank page";
    EXPECT_EQ(missingStatus, "Can not save '" + folder + "missing/walk.pdf': the folder '" + folder +
                                 "missing' does not exist.");
    EXPECT_EQ(ui->LastText(), missingStatus);
}
