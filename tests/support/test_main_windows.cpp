// main() of the window test programs: a widget application, offscreen, with
// numbers in the "C" locale as the program sets them.
#include <QApplication>
#include <QTemporaryDir>

#include "other_user.h"
#include "shuffle_seed.h"

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
