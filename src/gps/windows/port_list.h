#pragma once
// A serial port list (transfer, APRS reception, position sending): the
// program's ports COM1 to COM19 and the serial devices present, the chosen or
// stored device path kept in the list.
#include <string>

class QComboBox;

// Fills the list and selects `chosen` (COM names without regard to case); true
// when it is listed. Refills only when the entries differ, so an open list is
// left alone while nothing is plugged in or out.
bool FillPortList(QComboBox& box, const std::string& chosen);
