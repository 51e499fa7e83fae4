// Loaded into the program that the start-up tests start (LD_PRELOAD): the first
// show of the main window throws, as a failure that nothing below main catches
// would, so that main's own barrier is what meets it. Every other show is Qt's.
#include <QMetaObject>
#include <QWidget>

#include <dlfcn.h>

#include <cstring>
#include <stdexcept>

void QWidget::show() {
    static bool thrown = false;
    if (!thrown && std::strcmp(metaObject()->className(), "TfrmMain") == 0) {
        thrown = true;
        throw std::runtime_error("The main window could not be shown.");
    }
    using TShow = void (*)(QWidget*);
    static const auto qtShow = reinterpret_cast<TShow>(dlsym(RTLD_NEXT, "_ZN7QWidget4showEv"));
    qtShow(this);
}
