/*
 * Builds the resource paths of the program's pictures and gathers the listed PNG sizes in one
 * QIcon.
 */
#include "ui/program_icon.h"

const std::vector<int>& ProgramIconSizes() {
    static const std::vector<int> sizes{32, 48, 256};
    return sizes;
}

QString ProgramIconPng(int size) {
    // Size 48 gives ":/icons/tervolen-48.png".
    return QStringLiteral(":/icons/tervolen-%1.png").arg(size);
}

QString ProgramIconSvg() {
    return QStringLiteral(":/icons/tervolen.svg");
}

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : ProgramIconSizes())
        icon.addFile(ProgramIconPng(size), QSize(size, size));
    return icon;
}
