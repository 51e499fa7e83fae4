#pragma once
// The about box: the program's icon, title, language, version (the build date
// and time as its hint), its web page and the support address.
#include "foundation/windows/dialog_base.h"

class QLabel;

class TfrmAbout : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent);
    // Opens the web page: "index.html" appended when the address names no page.
    void lbURLClick();
    static std::string PageAddress(const std::string& labelText);

    QLabel* lbSoftURL = nullptr;
};
