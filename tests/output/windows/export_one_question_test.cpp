// The export window asks one question of an export, naming every existing file
// it would replace: a re-export of an unchanged road book asks nothing, a No
// writes nothing and the window says so, and the name of the open document
// says so under it while the user chooses.
#include "windows_fixture.h"

#include "../../support/write_targets.h"
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include <map>

namespace {

class ExportOneQuestionTest : public ExportWindowTest {
protected:
    void SetUp() override {
        ExportWindowTest::SetUp();
        AddWalk(2);
        route.Points.begin()->Name = "Start";
        NameDocument("walk.vmr");
        Open();
    }
    // Another opening, the browser left closed.
    void Open() {
        ExportWindowTest::Open();
        dialog.chkLaunch->setChecked(false);
    }
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files))
            files[name.toStdString()] = testing_support::ReadBytes(folder + name.toStdString());
        return files;
    }
};

} // namespace

// The road book exported again: nothing asked while nothing changed; once the
// document changed, one question names the page and the pictures that change with
// it, and a No leaves every file and says so.
TEST_F(ExportOneQuestionTest, ARoadBookExportedAgainAsksOneQuestionAtMost) {
    const std::string page = folder + "walk-roadbook.htm";
    ASSERT_EQ(dialog.FileName(ekHtml), page);
    dialog.btExportClick();
    ASSERT_EQ(dialog.StatusText(), "Done.");
    ASSERT_TRUE(ui->messages.empty()) << ui->LastText();
    const std::map<std::string, std::string> first = Files();
    ASSERT_EQ(first.size(), 3u) << "page, map and curve";

    Open(); // another opening of the window: the proposed page exists now
    dialog.btExportClick();
    EXPECT_EQ(dialog.StatusText(), "Done.");
    EXPECT_TRUE(ui->messages.empty()) << "an unchanged road book asked: " << ui->LastText();
    EXPECT_EQ(Files(), first);

    AddPoint(800, 650, 200.0f);
    Open();
    ui->answers = {platform::Answer::No};
    dialog.btExportClick();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text,
              qorUtil::FormatC(LoadStr(strid::AskReplaceFiles).c_str(),
                               ("'" + page + "'\n'" + folder + "walk-roadbook_map.jpg'\n'" + folder +
                                "walk-roadbook_curve.gif'\n")
                                   .c_str()));
    EXPECT_EQ(dialog.StatusText(), LoadStr(strid::ExportDeclined));
    EXPECT_EQ(Files(), first) << "a No wrote something";

    ui->messages.clear();
    ui->answers = {platform::Answer::Yes};
    dialog.btExportClick();
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(dialog.StatusText(), "Done.");
    EXPECT_NE(Files(), first);
}

// The open ".gpx" document proposed as the GPX export's file: the line under the
// name says it is the open document, as the question at Export does.
TEST_F(ExportOneQuestionTest, TheOpenDocumentsFileIsSaidAsSuchUnderTheName) {
    const std::string gpx = folder + "walk.gpx";
    testing_support::WriteBytes(gpx, "the document");
    const std::string other = folder + "other.gpx";
    testing_support::WriteBytes(other, "another file");
    const testing_support::ScopedHeldFiles held({gpx});
    Open();
    dialog.ShowKind(ekGPX);
    ASSERT_EQ(dialog.txFile->text().toStdString(), gpx);
    EXPECT_TRUE(dialog.lbFileError->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.lbFileError->text().toStdString(), LoadStr(strid::ExistingHeldFile));

    dialog.txFile->setText(QString::fromStdString(other));
    dialog.txFileChange();
    EXPECT_EQ(dialog.lbFileError->text().toStdString(), LoadStr(strid::ExistingFile));
}
