/*
 * Lets the user pick a plug-in library and try it at once, working on the shared options while the
 * dialog is open. Showing the dialog copies the two plug-in options aside and fills the widgets.
 * Browse writes the new path into the options straight away and makes a first call into the
 * library, so Cancel has to undo that from the copies. The tick box reaches the options only
 * through OK.
 */
#include "calibration/windows/map_plugin_dialog.h"

#include "calibration/map_plugin.h"
#include "calibration/windows/ok_cancel_buttons.h"
#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/setting_value.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_dialogs.h"
#include "foundation/util_messages.h"
#include "platform/ui_provider.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmMapPlugin::TfrmMapPlugin(QWidget* parent) : TDialogBase(parent, "frmMapPlugin", -1) {
    auto* layout = new QVBoxLayout(this);
    chkUseMapPlugin = Named(new QCheckBox(QStringLiteral("Use this Map Plugin :"), this), "chkUseMapPlugin");
    layout->addWidget(chkUseMapPlugin);
    Connect(chkUseMapPlugin, &QCheckBox::clicked, [this] { chkUseMapPluginClick(); });
    auto* path = new QHBoxLayout;
    txMapPlugin = Named(new QLineEdit(this), "txMapPlugin");
    // Read-only, so a new path can come only from Browse, which checks that the settings can keep
    // it.
    txMapPlugin->setReadOnly(true);
    txMapPlugin->setMinimumWidth(320);
    btBrowse = Named(new QPushButton(QStringLiteral("&Browse..."), this), "btBrowse");
    path->addWidget(txMapPlugin, 1);
    path->addWidget(btBrowse);
    layout->addLayout(path);
    Connect(btBrowse, &QPushButton::clicked, [this] { btBrowseClick(); });
    btConfig = Named(new QPushButton(QStringLiteral("Settings..."), this), "btConfig");
    Connect(btConfig, &QPushButton::clicked, [this] { btConfigClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btConfig);
    AddOkCancelButtons(*this, *buttons, this, btOk, btCancel, [this] { btOkClick(); });
    layout->addLayout(buttons);
    // Cancel, Escape and the close box alike.
    Connect(this, &QDialog::rejected, [this] { btCancelClick(); });
    // Ties the window to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmMapPlugin::showEvent(QShowEvent* event) {
    TDialogBase::showEvent(event);
    const TOptions& o = GetOptions();
    m_savedUse = o.UseMapPlugin;
    m_savedPath = o.MapPlugin;
    chkUseMapPlugin->setChecked(o.UseMapPlugin);
    txMapPlugin->setText(QString::fromStdString(o.MapPlugin));
}

// Plug-ins are shared libraries here (".so"), where the program's own platform used ".dll".
void TfrmMapPlugin::btBrowseClick() {
    const std::string chosen = qorUtil::ExecuteFileDialog(
        "so", "*.so|*.so", txMapPlugin->text().toStdString(), false, windowTitle().toStdString());
    if (chosen.empty()) return;
    // A library whose name the settings cannot keep as written (a blank at its
    // ends) is said and not taken: the next start would look for another file.
    if (const std::string refusal = SettingValueRefusal(chosen, TValueRefused::FieldKept); !refusal.empty()) {
        platform::Ui().ShowMessage(platform::ApplicationTitle(), refusal, platform::MessageIcon::Warning);
        return;
    }
    txMapPlugin->setText(QString::fromStdString(chosen));
    TOptions& o = GetOptions();
    // Choosing the same file again keeps the loaded library; another path drops the old one first,
    // so that the call below is made with the new path in the options.
    if (o.MapPlugin != chosen) {
        mapPlugin::Unload();
        o.MapPlugin = chosen;
    }
    // A library that cannot be loaded, or lacks the function, has been reported by the loader.
    const bool loaded = mapPlugin::CallGuarded([&] {
        const int version = mapPlugin::GetAPIVersion();
        // An older version is only reported: the call itself succeeded, so the box still ends up
        // ticked. The finished text goes through "%s" so that a percent sign in the path is not
        // taken for a format.
        if (version < mapPlugin::ExpectedAPIVersion)
            qorUtil::ShowMessageFmt("%s",
                                    qorUtil::FormatC(LoadStr(strid::PluginOldApiVersion).c_str(),
                                                     chosen.c_str(), version, mapPlugin::ExpectedAPIVersion)
                                        .c_str());
    });
    // Set from code, this emits no clicked signal, so chkUseMapPluginClick does not run.
    chkUseMapPlugin->setChecked(loaded);
}

void TfrmMapPlugin::btConfigClick() {
    if (!mapPlugin::CallGuarded([] { mapPlugin::ShowConfigurationDialog(); }))
        chkUseMapPlugin->setChecked(false);
}

void TfrmMapPlugin::chkUseMapPluginClick() {
    if (!chkUseMapPlugin->isChecked()) mapPlugin::Unload();
}

// Runs before the dialog is accepted. Modified is set even when neither value changed.
void TfrmMapPlugin::btOkClick() {
    TOptions& o = GetOptions();
    o.UseMapPlugin = chkUseMapPlugin->isChecked();
    o.MapPlugin = txMapPlugin->text().toStdString();
    o.Modified = true;
}

// The options as they were when the dialog opened; a library loaded meanwhile goes.
void TfrmMapPlugin::btCancelClick() {
    TOptions& o = GetOptions();
    // The comparison must come before the path is put back, or a library chosen meanwhile would
    // stay loaded.
    if (o.MapPlugin != m_savedPath) mapPlugin::Unload();
    o.MapPlugin = m_savedPath;
    o.UseMapPlugin = m_savedUse;
}
