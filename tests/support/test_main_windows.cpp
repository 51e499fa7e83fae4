// main() of the window test programs: a widget application, offscreen, in the
// program's style, with numbers in the "C" locale as the program sets them.
#include <QApplication>
#include <QTemporaryDir>

#include "foundation/windows/program_style.h"
#include "other_user.h"
#include "shuffle_seed.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

QtMessageHandler qtHandler = nullptr;

// The offscreen platform says, at every window shown, that it cannot raise it or
// pass on its size hints: thousands of lines that would bury a failure's own.
void DropPlatformLimits(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support"))) return;
    qtHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    qtHandler = qInstallMessageHandler(DropPlatformLimits);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallProgramStyle(); // the windows look as they do in the program
    // Dialogs write the settings when they close with Ok: into a folder of this
    // run (tests that look at the file set their own), never the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    std::setlocale(LC_NUMERIC, "C");
    // In-place saves keep the older content in the state folder: this run's, never the user's.
    testing_support::UseTemporaryStateFolder();
    ::testing::InitGoogleTest(&argc, argv);
    testing_support::PrintShuffleSeed();
    return RUN_ALL_TESTS();
}
