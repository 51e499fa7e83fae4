// The extended file dialogs, answered by a timer while they run offscreen.
#include "foundation/windows/ext_file_dialog.h"

#include "peers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

// Answers the next modal file dialog: chooses the files (names in the shown folder) or cancels.
void AnswerNextDialog(const QStringList& names) {
    // Must be called before Execute: the zero timer fires only once events run, which is inside
    // the dialog's own modal loop. The names are captured by value because the caller's list is
    // gone by then.
    QTimer::singleShot(0, [names] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // A failure here leaves only this lambda, not the test that set the timer.
        ASSERT_NE(dialog, nullptr);
        if (names.isEmpty()) {
            dialog->reject();
            return;
        }
        // Several files go to the dialog as one text of quoted names with spaces between, such as
        // "a.vmr" "b.vmr"; a single name goes unquoted.
        QStringList quoted;
        for (const QString& n : names)
            quoted << QLatin1Char('"') + n + QLatin1Char('"');
        dialog->selectFile(names.size() == 1 ? names.front() : quoted.join(QLatin1Char(' ')));
        // QFileDialog makes accept protected, so it is invoked by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

} // namespace

TEST(ExtFileDialog, StartsAsTheCommonDialogsDo) {
    const TExtOpenDialog d(nullptr);
    // Filters count from 1, so this is the first one.
    EXPECT_EQ(d.FilterIndex, 1);
    EXPECT_EQ(d.HistoryListSize, 10);
    EXPECT_EQ(d.Options, TOpenOptions{TOpenOption::ofEnableSizing});
    EXPECT_FALSE(d.DynamicChangeDefaultExt);
    EXPECT_TRUE(d.HistoryList.empty());
}

TEST(ExtFileDialog, SeveralFilesComeBackAsFullPaths) {
    const std::string folder = TempFolder();
    for (const char* name : {"a.vmr", "b.vmr", "c.vmr"})
        WriteBytes(folder + name, "x");
    TExtOpenDialog d(nullptr);
    d.Options.insert(TOpenOption::ofAllowMultiSelect);
    d.Filter = "Tervolen Files (*.vmr)|*.vmr|All (*.*)|*.*|";
    d.InitialDir = folder;
    AnswerNextDialog({"a.vmr", "b.vmr", "c.vmr"});
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.FileName, folder + "a.vmr");
    EXPECT_EQ(d.Files, (std::vector<std::string>{folder + "a.vmr", folder + "b.vmr", folder + "c.vmr"}));
    EXPECT_EQ(d.FilterIndex, 1);

    // The same object runs again: Files is replaced by the new choice, while HistoryList carries
    // on from the first run.
    AnswerNextDialog({"b.vmr"});
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.Files, std::vector<std::string>{folder + "b.vmr"});
    // The history goes from a, b, c to a, c, b, so its size stays 3.
    EXPECT_EQ(d.HistoryList.back(), folder + "b.vmr") << "chosen again: moved to the end";
    EXPECT_EQ(d.HistoryList.size(), 3u);
}

TEST(ExtFileDialog, CancelChangesNothingButTheFileList) {
    TExtOpenDialog d(nullptr);
    d.FileName = "/maps/kept.vmr";
    d.FilterIndex = 2;
    d.Filter = "A|*.a|B|*.b|";
    // A stale entry, to show that even a cancelled Execute empties the list.
    d.Files = {"/old"};
    AnswerNextDialog({});
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.FileName, "/maps/kept.vmr");
    EXPECT_EQ(d.FilterIndex, 2);
    EXPECT_TRUE(d.Files.empty());
    EXPECT_TRUE(d.HistoryList.empty());
}

TEST(ExtFileDialog, HistoryKeepsTheLastTen) {
    TExtOpenDialog d(nullptr);
    // Accept is called directly, without a dialog. Twelve files go into a history of ten, so 1 and
    // 2 drop out and 3 becomes the oldest.
    for (int i = 1; i <= 12; ++i)
        d.Accept({"/maps/" + std::to_string(i) + ".vmr"}, 1);
    ASSERT_EQ(d.HistoryList.size(), 10u);
    EXPECT_EQ(d.HistoryList.front(), "/maps/3.vmr");
    // File 5 is still among 3 to 12, so it moves to the end and nothing else is pushed out.
    d.Accept({"/maps/5.vmr"}, 0);
    EXPECT_EQ(d.HistoryList.size(), 10u);
    EXPECT_EQ(d.HistoryList.back(), "/maps/5.vmr");
    EXPECT_EQ(d.FilterIndex, 1) << "no filter index from the dialog keeps the old one";
}

TEST(ExtFileDialog, OptionsShapeTheDialog) {
    // Without ofFileMustExist or ofAllowMultiSelect an open dialog takes any name, also one of a
    // file that does not exist.
    struct Case {
        bool save;
        TOpenOptions options;
        QFileDialog::FileMode mode;
        bool confirmOverwrite;
    } cases[] = {
        {false, {TOpenOption::ofAllowMultiSelect}, QFileDialog::ExistingFiles, false},
        {false, {TOpenOption::ofFileMustExist}, QFileDialog::ExistingFile, false},
        {false, {}, QFileDialog::AnyFile, false},
        {true, {TOpenOption::ofOverwritePrompt}, QFileDialog::AnyFile, true},
        {true, {}, QFileDialog::AnyFile, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TExtOpenDialog> d =
            c.save ? std::make_unique<TExtSaveDialog>(nullptr) : std::make_unique<TExtOpenDialog>(nullptr);
        d->Options = c.options;
        d->Filter = "Pictures (*.jpg)|*.jpg|Maps (*.map)|*.map|";
        d->FilterIndex = 2;
        d->DefaultExt = "vmr";
        // Never shown: Configure only sets it up, and the settings are read back from it.
        QFileDialog dialog;
        d->Configure(dialog);
        EXPECT_EQ(dialog.acceptMode(), c.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.fileMode(), c.mode);
        // Qt's option is the negative one, so it is turned round here; open dialogs are expected
        // to have it set.
        EXPECT_EQ(!dialog.testOption(QFileDialog::DontConfirmOverwrite), c.confirmOverwrite);
        // FilterIndex 2 picks the second pair of the filter text, and its pattern comes out in
        // small and capital letters.
        EXPECT_EQ(dialog.selectedNameFilter().toStdString(), "Maps (*.map *.MAP)");
        EXPECT_EQ(dialog.defaultSuffix().toStdString(), "vmr");
    }
}
