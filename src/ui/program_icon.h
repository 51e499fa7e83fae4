#pragma once
// The program's icon: drawn once as an SVG picture (data/tervolen.svg), rendered to
// PNG at the sizes desktops ask for (data/icons), both compiled into the program. The
// window manager, the about box and the desktop entry show the same picture.
#include <QIcon>
#include <QString>

#include <vector>

// The name under which the desktop entry and the icon theme know the icon.
inline constexpr char kProgramIconName[] = "tervolen";

// The sizes of the PNG pictures, smallest first.
const std::vector<int>& ProgramIconSizes();
// The resource paths of the pictures: the PNG of one size, and the SVG drawing.
QString ProgramIconPng(int size);
QString ProgramIconSvg();
// Every PNG size in one icon, for windows and labels.
QIcon ProgramIcon();
