/*
 * Mirrors the names from SerialPortChoices into a combo box and reselects the chosen device.
 */
#include "gps/windows/port_list.h"

#include "gps/serial_devices.h"

#include <QComboBox>
#include <QStringList>

bool FillPortList(QComboBox& box, const std::string& chosen) {
    QStringList entries;
    for (const std::string& name : SerialPortChoices(chosen))
        entries << QString::fromStdString(name);
    QStringList current;
    for (int i = 0; i < box.count(); ++i)
        current << box.itemText(i);
    if (entries != current) {
        box.clear();
        box.addItems(entries);
    }
    const int index = box.findText(QString::fromStdString(chosen), Qt::MatchFixedString);
    // findText gives -1 when nothing matches, and setting index -1 leaves the box without a
    // selection.
    box.setCurrentIndex(index);
    return index >= 0;
}
