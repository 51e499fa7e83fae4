// main() of the core test programs: a GUI application object (offscreen) so that
// fonts and QPainter work. The C library's numeric locale stays as the environment
// sets it (a decimal comma under LC_ALL=fr_FR.UTF-8): a library cannot rely on
// main() setting it to "C", so its number formatting and parsing must not depend on it.
#include <QGuiApplication>

#include "other_user.h"
#include "shuffle_seed.h"

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_ALL, ""); // what Qt already does on Unix; said here, not relied upon
    // In-place saves keep the older content in the state folder: this run's, never the user's.
    testing_support::UseTemporaryStateFolder();
    ::testing::InitGoogleTest(&argc, argv);
    testing_support::PrintShuffleSeed();
    return RUN_ALL_TESTS();
}
