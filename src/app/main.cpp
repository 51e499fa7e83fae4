// Start-up of the program. The main window is not there yet: for now the program
// sets itself up as it will for the window (numbers in the "C" locale, messages
// through Qt widgets, the settings loaded) and says what this version holds.
#include "foundation/options.h"
#include "platform/ui_provider.h"
#include "platform/windows/widgets_ui.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    std::printf("Tervolen: this version holds the program's libraries (settings, text files, pictures,\n"
                "geodesy, calibration); the main window comes with a later version.\n");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // numbers in files never follow the user's locale
    QApplication::setApplicationName("Tervolen");
    platform::SetApplicationTitle("Tervolen");
    platform::SetUi(std::make_unique<platform::WidgetsUi>());
    GetOptions().Load();
    std::printf("Settings read from %s.\n", GetOptions().GetIniPath().c_str());
    return 0;
}
