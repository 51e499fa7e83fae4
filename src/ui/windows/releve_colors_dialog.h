#pragma once
// The releve colour rules: each rule pairs an identifier with a colour; a releve
// whose comment holds the identifier takes the colour. The rules in force are
// edited directly so that the map shows them at once; OK saves them, Cancel (and
// closing the window) puts back the rules of the opening.
#include "foundation/windows/dialog_base.h"
#include "route/releve_palette.h"

#include <functional>

class QLineEdit;
class QPushButton;
class TColourList;
class TColourPanel;

class TfrmReleveColors : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmReleveColors(QWidget* parent);
    ~TfrmReleveColors() override;

    // The rules edited; their rules in force are copied as the state to go back to.
    void SetPalette(TRelevePalette* palette);
    // The map shows the rules' colours again.
    std::function<void()> InvalidateReleves;

    void FillList();
    void TransferRule(TRelevePalette::TColoredID* rule, bool save);
    TRelevePalette::TColoredID* SelectedRule();
    void RulesChanged(bool save);
    void btAddClick();
    void btDeleteClick();
    void btOkClick();
    void btCancelClick();

    TColourList* lvPalette = nullptr;
    QLineEdit* txFrom = nullptr;
    TColourPanel* panColor = nullptr;
    QPushButton* btOk = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    TRelevePalette* palette_ = nullptr;
    bool filling_ = false;
};
