#pragma once
// The paste options asked when route points are pasted: where they go (after or
// before the current position) and whether in reverse order. The choices stay
// from one pasting to the next.
#include "foundation/windows/dialog_base.h"

class QCheckBox;
class QRadioButton;

class TfrmPaste : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmPaste(QWidget* parent);
    bool Reverse() const;
    bool Before() const;

    QRadioButton* rdgAfter = nullptr;
    QRadioButton* rdgBefore = nullptr;
    QCheckBox* chkReverse = nullptr;
};
