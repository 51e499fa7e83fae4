#include "foundation/windows/dialog_base.h"

#include "foundation/options.h"
#include "foundation/settings_save.h"
#include "foundation/windows/dialog_work.h"
#include "foundation/windows/localize_form.h"
#include "foundation/windows/screen_placement.h"

#include <QApplication>
#include <QLayout>
#include <QTimer>

void NameComponent(QObject* component, const char* name, int tag) {
    component->setObjectName(QLatin1String(name));
    SetComponentTag(component, tag);
}

TDialogBase::TDialogBase(QWidget* parent, const char* name, int tag) : TGuardedEvents(parent) {
    NameComponent(this, name, tag);
    KeepOnScreenWhileShown(*this);
    // Settings changed through a dialog are written when it closes with Ok, not
    // only at exit: a program killed later keeps them. The write waits for the
    // event loop, so that the code that opened the dialog has applied its values.
    connect(this, &QDialog::accepted, qApp, [] {
        QTimer::singleShot(0, qApp, [] {
            TOptions& options = GetOptions();
            if (options.Modified) SaveSettings(options);
        });
    });
}

// Escape, the close box, Cancel or OK while work runs on the dialog: the work hears
// Stop, and the dialog goes once it has ended, never over it.
void TDialogBase::done(int result) {
    if (TDialogWork::DeferClose(*this)) return;
    TGuardedEvents::done(result);
}

void TDialogBase::Localize() {
    if (localized_) return;
    localized_ = true;
    LocalizeForm(this);
}

namespace {

// Captions translated in panels of their own widen those panels only when their
// layouts run, which they would do after the dialog is placed: every layout takes
// them in now, each panel's before the layout it sits in.
void TakeInNewCaptions(QWidget& window) {
    const QList<QWidget*> inner = window.findChildren<QWidget*>(); // each before its own children
    for (auto w = inner.crbegin(); w != inner.crend(); ++w)
        if (QLayout* own = (*w)->layout(); own && (*w)->window() == &window) own->activate();
    if (QLayout* own = window.layout()) own->activate();
}

// A window of a fixed size keeps it only while its texts fit: it grows to what its
// layout needs, in height as in width.
void GrowFixedSize(QWidget& window) {
    const QLayout* own = window.layout();
    if (!own || window.minimumSize() != window.maximumSize()) return;
    const QSize needed = window.minimumSize().expandedTo(own->totalMinimumSize());
    if (needed != window.minimumSize()) window.setFixedSize(needed);
}

} // namespace

// The window system makes a window the first time it shows, at the size it has then,
// and a window manager may keep the size it first saw over a resize that came while it
// mapped the window (openbox, now and then, under load). The captions and the title
// take their room before the window is made, not in the show handlers that run after.
void TDialogBase::setVisible(bool visible) {
    if (visible && !isVisible()) {
        ensurePolished();
        Localize();
        TakeInNewCaptions(*this);
        // A window never sized takes its layout's size as it shows: it takes it first,
        // so that what widens it below starts from there, as Qt would leave it.
        if (!testAttribute(Qt::WA_Resized)) {
            adjustSize();
            setAttribute(Qt::WA_Resized, false);
        }
        SizeForShowing();
        GrowFixedSize(*this);
        FitTitle(*this);
    }
    TGuardedEvents<QDialog>::setVisible(visible);
}

// The components exist once the derived constructor has run: the first show
// is the first moment they can all be translated. The translated captions take
// their room at once, and the title, set by the opener, its room in the title
// bar: the window does not show a first frame with them cut, nor grows after
// it was centred.
void TDialogBase::showEvent(QShowEvent* event) {
    Localize();
    TakeInNewCaptions(*this);
    GrowFixedSize(*this);
    FitTitle(*this);
    // A window shown the first time opens over its owner, not where the window manager drops it.
    if (!testAttribute(Qt::WA_Moved) && parentWidget()) CentreOverOwner(*this, *parentWidget()->window());
    QDialog::showEvent(event);
}
