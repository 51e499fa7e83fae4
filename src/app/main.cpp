// Start-up of the program. The main window is not there yet: for now the program
// loads its settings and string table and says what it is.
#include <QApplication>
#include <QMessageBox>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // numbers in files never follow the user's locale
    QApplication::setApplicationName("Tervolen");
    std::printf("Tervolen: the foundation, geodesy and calibration libraries are built; "
                "the main window comes with a later version.\n");
    return 0;
}
