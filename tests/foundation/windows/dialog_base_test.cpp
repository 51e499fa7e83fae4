// The dialog base: texts from the string table by tag, design names, and the
// exception barrier around its handlers and events.
#include "foundation/options.h"
#include "foundation/string_table.h"
#include "foundation/windows/dialog_base.h"
#include "foundation/windows/localize_form.h"
#include "platform/ini_file.h"
#include "recording_ui.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

// A small dialog as the later ones will be: built in code on the base.
class TTestDialog : public TDialogBase {
public:
    TTestDialog() : TDialogBase(nullptr, "frmTest", 7001) {
        auto* layout = new QVBoxLayout(this);
        lbPrompt = Named(new QLabel(QStringLiteral("Invite"), this), "lbPrompt", 7002);
        btRun = Named(new QPushButton(QStringLiteral("Lancer"), this), "btRun", 7003);
        btKeep = Named(new QPushButton(QStringLiteral("Garder"), this), "btKeep");
        for (QWidget* w : std::initializer_list<QWidget*>{lbPrompt, btRun, btKeep})
            layout->addWidget(w);
        Connect(btRun, &QPushButton::clicked, [this] {
            ++runs;
            throwNext();
        });
        Connect(btKeep, &QPushButton::clicked, [this](bool checked) { keptChecked = checked; });
    }
    QLabel* lbPrompt;
    QPushButton* btRun;
    QPushButton* btKeep;
    std::function<void()> throwNext = [] {};
    int runs = 0;
    bool keptChecked = true;
    bool keyThrows = false;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (keyThrows) throw std::runtime_error("key handler failed");
        TDialogBase::keyPressEvent(event);
    }
};

struct DialogBase : ::testing::Test {
    ScopedStrings texts{{{7001, "Test dialog"}, {7002, "Prompt"}, {7003, "&Run"}}};
    testing_support::ScopedRecordingUi ui;
};

} // namespace

TEST_F(DialogBase, NamesTagsAndTextsOnFirstShow) {
    TTestDialog dialog;
    EXPECT_EQ(dialog.objectName().toStdString(), "frmTest");
    EXPECT_EQ(ComponentTag(&dialog), 7001);
    EXPECT_EQ(dialog.lbPrompt->objectName().toStdString(), "lbPrompt");
    EXPECT_EQ(ComponentTag(dialog.btRun), 7003);
    EXPECT_EQ(ComponentTag(dialog.btKeep), -1);
    EXPECT_EQ(dialog.btRun->text().toStdString(), "Lancer") << "not before the components all exist";
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Test dialog");
    EXPECT_EQ(dialog.lbPrompt->text().toStdString(), "Prompt");
    EXPECT_EQ(dialog.btRun->text().toStdString(), "&Run");
    EXPECT_EQ(dialog.btKeep->text().toStdString(), "Garder") << "no number: the layout text stays";
}

// Whatever escapes a handler is shown once, as the program's message, and the
// dialog stays open and answers the next click.
TEST_F(DialogBase, FailingHandlersShowTheMessageAndTheDialogLivesOn) {
    struct Case {
        std::function<void()> failure;
        const char* message;
    } cases[] = {
        {[] { throw std::bad_alloc(); }, "Out of memory"},
        {[] { throw std::runtime_error("Disk full"); }, "Disk full"},
        {[] { throw 42; }, "The command stopped on an unexpected failure"},
        {[] { throw platform::TReportedFailure(); }, nullptr}, // already said
    };
    TTestDialog dialog;
    dialog.show();
    int runs = 0;
    for (const Case& c : cases) {
        ui->messages.clear();
        dialog.throwNext = c.failure;
        dialog.btRun->click();
        EXPECT_EQ(dialog.runs, ++runs);
        if (c.message) {
            ASSERT_EQ(ui->messages.size(), 1u) << c.message;
            EXPECT_EQ(ui->messages[0].text, c.message);
            EXPECT_EQ(ui->messages[0].caption, platform::ApplicationTitle());
            EXPECT_EQ(ui->messages[0].icon, platform::MessageIcon::Error);
        } else {
            EXPECT_TRUE(ui->messages.empty());
        }
        EXPECT_TRUE(dialog.isVisible());
    }
    dialog.throwNext = [] {};
    ui->messages.clear();
    dialog.btRun->click();
    EXPECT_TRUE(ui->messages.empty());
    dialog.btKeep->click();
    EXPECT_FALSE(dialog.keptChecked) << "a handler takes the signal's arguments";
}

TEST_F(DialogBase, FailingEventHandlerIsCaughtToo) {
    TTestDialog dialog;
    dialog.show();
    dialog.keyThrows = true;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&dialog, &key);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, "key handler failed");
    EXPECT_TRUE(dialog.isVisible());
}

// Settings changed while a dialog was open are in the settings file as soon as
// it closes with Ok and the events run (after the code that opened it has
// applied its values); Cancel writes nothing.
TEST_F(DialogBase, OkWritesTheChangedSettingsAndCancelDoesNot) {
    TOptions& options = GetOptions();
    const QString ini = QString::fromStdString(options.GetIniPath());
    QFile::remove(ini);
    for (const bool ok : {false, true}) {
        TTestDialog dialog;
        QTimer::singleShot(0, &dialog, [&dialog, ok] { ok ? dialog.accept() : dialog.reject(); });
        const bool accepted = dialog.exec() == QDialog::Accepted;
        options.SendAPRSDest = accepted ? "APZ777" : "APZ111"; // as an opener applies its dialog's values
        options.Modified = true;
        QCoreApplication::processEvents();
        EXPECT_EQ(QFile::exists(ini), ok);
    }
    EXPECT_EQ(platform::ReadProfileString(options.GetIniPath(), "Options", "SendAPRSDest", ""), "APZ777");
    EXPECT_FALSE(options.Modified);
}
