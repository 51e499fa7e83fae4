#pragma once
// A window going away moves the focus out of its edits while its children are
// destroyed: their "editing finished" would run the window's handlers on a
// window already half gone. The destructors of the windows that listen to it
// stop listening first.
#include <QLineEdit>

inline void StopEditSignals(QObject* window) {
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        edit->disconnect(window);
}
