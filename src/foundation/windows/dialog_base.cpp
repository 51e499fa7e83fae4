#include "foundation/windows/dialog_base.h"

#include "foundation/windows/localize_form.h"

void NameComponent(QObject* component, const char* name, int tag) {
    component->setObjectName(QLatin1String(name));
    SetComponentTag(component, tag);
}

TDialogBase::TDialogBase(QWidget* parent, const char* name, int tag) : TGuardedEvents(parent) {
    NameComponent(this, name, tag);
}

void TDialogBase::Localize() {
    if (localized_) return;
    localized_ = true;
    LocalizeForm(this);
}

// The components exist once the derived constructor has run: the first show
// is the first moment they can all be translated.
void TDialogBase::showEvent(QShowEvent* event) {
    Localize();
    QDialog::showEvent(event);
}
