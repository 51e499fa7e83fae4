#pragma once
// The map plug-in dialog: switches the plug-in on or off, chooses its library
// and opens the plug-in's own settings. OK stores both options; Cancel puts
// back the options as they were when the dialog opened, the library path
// chosen with Browse included. Components carry their design names as objectName.
#include "foundation/windows/dialog_base.h"

#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TfrmMapPlugin : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmMapPlugin(QWidget* parent = nullptr);

    // Handlers, public so that tests drive them as the user would.
    void btBrowseClick();
    void btConfigClick();
    void chkUseMapPluginClick();
    void btOkClick();
    void btCancelClick();

    QCheckBox* chkUseMapPlugin = nullptr;
    QLineEdit* txMapPlugin = nullptr;
    QPushButton* btBrowse = nullptr;
    QPushButton* btConfig = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_savedUse = false;
    std::string m_savedPath;
};
