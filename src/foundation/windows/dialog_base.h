#pragma once
// The base of the program's dialogs. A dialog built in code names each
// component after its design name (objectName) and gives it its string number
// (the "tag" property) with Named; the base applies the string table's texts
// through LocalizeForm the first time the dialog shows (or at Localize), and
// runs every event handler and every handler connected with Connect through the
// exception barrier: a failure in a handler shows the program's message and the
// dialog stays open. A close that reaches the base while the dialog runs long work
// (dialog_work.h: its gauge shows, or a handler holds a TDialogWork) is Stop, and
// the dialog closes once the work has ended; a dialog that stops its work and
// closes at once itself never passes such a close on.
#include "platform/windows/guarded_events.h"

#include <QDialog>

class QObject;

// Gives a component its design name and string number (-1: nothing to translate).
void NameComponent(QObject* component, const char* name, int tag);

class TDialogBase : public platform::TGuardedEvents<QDialog> {
    Q_OBJECT
public:
    // name: the dialog's design name; tag: the string number of its caption.
    TDialogBase(QWidget* parent, const char* name, int tag);

    // Names a component and gives it its string number; returns it.
    template <class Component> Component* Named(Component* component, const char* name, int tag = -1) {
        NameComponent(component, name, tag);
        return component;
    }

    // Applies the texts of the string table now; later calls do nothing.
    void Localize();

    void setVisible(bool visible) override;
    void done(int result) override;

protected:
    // Takes the size the dialog shows with, before the window system makes or maps its
    // window; the base then gives the captions and the title their room.
    virtual void SizeForShowing() {}
    void showEvent(QShowEvent* event) override;

private:
    bool localized_ = false;
};
