// Ctrl+S while a field still holds what was typed: the save writes what was typed,
// and a text that cannot be read is asked about as closing asks, before anything
// is written. A save under a ".gpx" name that would lose part of the document says
// what, and offers the document file instead.
#include "map_editing_harness.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/windows/field_caption.h"
#include "route/balise_set.h"
#include "ui/windows/point_panel.h"
#include "ui/windows/releve_page.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

using namespace mainWindowTest;

namespace {

struct SaveTakesWhatWasTyped : ::testing::Test, MapEditingHarness {
    void SetUp() override {
        GetOptions().Feet = false;
        ShowCalibratedRoute({{100, 100}, {200, 100}});
        window->Document().Points.front().Altitude = 1560.0f;
        // The real document writer: the file says what was saved.
        window->SetDocumentFiles(
            {ReadTestDocument, [](TRoute& doc, const std::string& path, platform::TProgress& progress) {
                 return doc.WriteDocument(path, platform::TNameOrigin::User, progress);
             }});
        ASSERT_TRUE(window->Document().WriteDocument(path, platform::TNameOrigin::User));
        window->Document().SetCurrent(window->Document().Points.begin());
        window->RefreshEditingPages();
        window->show();
        EXPECT_TRUE(testing_support::GiveKeysTo(*Alt()));
        saved = ReadBytes(path);
        ui->messages.clear();
    }
    QLineEdit* Alt() { return window->PointPanel().txZ; }
    // Typed, the field not left.
    void Type(const QString& text) {
        Alt()->setText(text);
        Alt()->setModified(true);
        emit Alt()->textEdited(text);
    }
    void CtrlS() { QTest::keyClick(Alt(), Qt::Key_S, Qt::ControlModifier); }
    float SavedAltitude() {
        TRoute back;
        EXPECT_TRUE(back.ReadDocument(path));
        return back.Points.empty() ? -1.0f : float(back.Points.front().Altitude);
    }
    std::string SavedStatus() {
        return " " + qorUtil::FormatC(LoadStr(strid::FileSaved).c_str(), "rando.vmr");
    }

    std::string path = folder + "rando.vmr";
    std::string saved;
};

TEST_F(SaveTakesWhatWasTyped, CtrlSSavesTheAltitudeStillInItsField) {
    ASSERT_EQ(QApplication::focusWidget(), Alt());
    Type(QStringLiteral("1600"));
    CtrlS();
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_EQ(SavedAltitude(), 1600.0f);
    EXPECT_EQ(StatusText(), SavedStatus());
    EXPECT_FALSE(window->Document().Modified);
}

TEST_F(SaveTakesWhatWasTyped, CtrlSWithAnUnreadableAltitudeAsksAsClosingDoes) {
    ASSERT_EQ(QApplication::focusWidget(), Alt());
    const std::string question =
        qorUtil::FormatC(LoadStr(strid::RefusedFieldQuestion).c_str(), FieldCaption(Alt()).c_str());
    Type(QStringLiteral("abc"));
    // Back to the field: nothing is written.
    ui->answers = {platform::Answer::Yes};
    CtrlS();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(ui->messages[0].question);
    EXPECT_EQ(ui->messages[0].text, question);
    EXPECT_EQ(ReadBytes(path), saved);
    EXPECT_EQ(Alt()->text(), QStringLiteral("abc"));
    EXPECT_EQ(QApplication::focusWidget(), Alt());
    EXPECT_NE(StatusText(), SavedStatus());
    // What was typed dropped: the save goes on with the altitude the point has.
    ui->messages.clear();
    ui->answers = {platform::Answer::No};
    CtrlS();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, question);
    EXPECT_EQ(SavedAltitude(), 1560.0f);
    EXPECT_EQ(Alt()->text(), QStringLiteral("1560"));
    EXPECT_EQ(StatusText(), SavedStatus());
}

// The Records page asks about a figure it cannot take as the point panel does: Ctrl+S
// with "abc" in Distance or Azimut, the field not left, writes nothing until the text
// is dropped, and the status line then says the file was saved.
TEST_F(SaveTakesWhatWasTyped, CtrlSWithAnUnreadableReleveFigureAsksAsThePointPanelDoes) {
    TRoute& doc = window->Document();
    doc.NewReleve(MapAt(QPoint(300, 300)), 50.0, 90.0, "c");
    doc.RecalcScreen();
    window->RefreshEditingPages();
    const auto measures = [](const TRoute& route) {
        double bearing = 0.0, metres = 0.0;
        route.Releves.front().GetAzimuthDistance(bearing, metres, route.Scaler);
        return std::pair{bearing, metres};
    };
    // The releve as its file holds it, rounded as it is written.
    ASSERT_TRUE(doc.WriteDocument(path, platform::TNameOrigin::User));
    TRoute written;
    ASSERT_TRUE(written.ReadDocument(path));
    const auto before = measures(written);
    TRelevePage& page = *window->RelevePage();
    for (QLineEdit* field : {page.DistanceEdit(), page.AzimuthEdit()}) {
        const std::string name = field->objectName().toStdString();
        SCOPED_TRACE(name);
        ASSERT_TRUE(window->ShowPage("tabReleve"));
        ASSERT_TRUE(testing_support::GiveKeysTo(*field));
        const QString shown = field->text();
        saved = ReadBytes(path);
        const std::string question =
            qorUtil::FormatC(LoadStr(strid::RefusedFieldQuestion).c_str(), FieldCaption(field).c_str());
        field->setText(QStringLiteral("abc"));
        field->setModified(true);
        emit field->textEdited(field->text());
        window->SetStatusText("");
        // Back to the field: nothing is written.
        ui->messages.clear();
        ui->answers = {platform::Answer::Yes};
        QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_TRUE(ui->messages[0].question);
        EXPECT_EQ(ui->messages[0].text, question);
        EXPECT_EQ(ReadBytes(path), saved);
        EXPECT_EQ(field->text(), QStringLiteral("abc"));
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_NE(StatusText(), SavedStatus());
        // Dropped: the save goes on with the releve as it was.
        ui->messages.clear();
        ui->answers = {platform::Answer::No};
        QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].text, question);
        EXPECT_EQ(field->text(), shown);
        EXPECT_EQ(StatusText(), SavedStatus());
        TRoute back;
        ASSERT_TRUE(back.ReadDocument(path));
        ASSERT_EQ(back.Releves.size(), 1u);
        EXPECT_NEAR(measures(back).first, before.first, 1e-9);
        EXPECT_NEAR(measures(back).second, before.second, 1e-9);
    }
}

// Two balise sets under a ".gpx" name: the question names what the GPX document
// loses; Yes saves a document file under the name chosen from the one proposed,
// No the GPX document all the same, Cancel nothing.
TEST_F(SaveTakesWhatWasTyped, AGpxNameThatWouldLoseBaliseSetsOffersTheDocumentFile) {
    TRoute& doc = window->Document();
    TWayPoint a = doc.Points.front();
    doc.BaliseSets[0].AddPoint(a, doc.Scaler);
    TBaliseSet second;
    second.AddPoint(doc.Points.back(), doc.Scaler);
    doc.BaliseSets.push_back(second);
    const std::string gpx = folder + "rando_doc.gpx";
    const std::string question =
        qorUtil::FormatC(LoadStr(strid::GpxDocumentLoses).c_str(),
                         qorUtil::FormatC(LoadStr(strid::GpxLosesBaliseSets).c_str(), 2).c_str(), "vmr");
    struct TAnswer {
        platform::Answer answer;
        std::string written; // empty: nothing
    } answers[] = {
        {platform::Answer::Cancel, ""},
        {platform::Answer::No, gpx},
        {platform::Answer::Yes, folder + "kept.vmr"},
    };
    for (const TAnswer& a : answers) {
        SCOPED_TRACE(static_cast<int>(a.answer));
        QFile::remove(QString::fromStdString(gpx));
        ui->messages.clear();
        ui->fileRequests.clear();
        ui->fileAnswers = {{gpx}};
        if (a.answer == platform::Answer::Yes) ui->fileAnswers.push_back({folder + "kept.vmr"});
        ui->answers = {a.answer};
        Item("mnuSaveAs")->trigger();
        ASSERT_FALSE(ui->messages.empty());
        EXPECT_EQ(ui->messages[0].text, question);
        if (a.written.empty()) {
            EXPECT_FALSE(QFile::exists(QString::fromStdString(gpx)));
            continue;
        }
        if (a.answer == platform::Answer::Yes) {
            ASSERT_EQ(ui->fileRequests.size(), 2u);
            EXPECT_EQ(qorUtil::FileNamePart(ui->fileRequests[1].fileName), "rando_doc.vmr");
            EXPECT_EQ(ui->fileRequests[1].defaultExt, "vmr");
        }
        EXPECT_EQ(doc.FileName, a.written);
        TRoute back;
        ASSERT_TRUE(back.ReadDocument(a.written));
        std::size_t balises = 0;
        for (const TBaliseSet& set : back.BaliseSets)
            balises += set.Points.size();
        EXPECT_EQ(balises, 2u);
        EXPECT_EQ(back.BaliseSets.size(), a.answer == platform::Answer::Yes ? 2u : 1u);
    }
}

} // namespace
