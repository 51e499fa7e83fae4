#pragma once
// The current-point panel of the route page (grpPoints): position, altitude,
// interpolation, section start and name of the current point, applied to every
// selected point with one undo entry; the buttons that move the current point
// and start the add, insert and re-click capture modes.
#include <QGroupBox>

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TColourPanel;
class TfrmMain;
class TPos;

class TPointPanel : public QGroupBox {
    Q_OBJECT
public:
    TPointPanel(QWidget* parent, TfrmMain& main);

    // Fills the controls from the document's current point; afresh: for a new current
    // point or selection, or a new document (the fields' own undo starts again).
    void Refresh(bool afresh = false);
    // Applies the edit of one control to the selected points; false when nothing
    // changed or the text was refused (the status line then says why).
    bool OnInputChange(QWidget* sender);
    // Applies a position or an altitude typed and not yet applied (the fields
    // apply when they are left, and the map never takes the focus). False when a
    // text cannot be read: it stays in its field (RefusedField), still to be applied.
    bool CommitEdits();
    QLineEdit* RefusedField() const { return refused_; }
    // A position or altitude typed and not yet applied (or refused), or a name being
    // typed for the current point: its field not yet left.
    bool HoldsTyped() const;
    // The name field takes the focus for the current point (a point just recorded for the
    // user to name): what is typed there is that point's until the field is left.
    void NameCurrentPoint();
    // A position captured on the map for the current point.
    void SetPosition(const TPos& pos);
    // The symbol list: no symbol, then the codes of the receiver's symbol set.
    void FillSymbols(std::int8_t symbolSet);

    QLabel* lbX;
    QLabel* lbY;
    QLineEdit* txX;
    QLineEdit* txY;
    QLineEdit* txZ;
    QLineEdit* txNom;
    QComboBox* cbPointSymbols;
    QCheckBox* chkInter;
    QCheckBox* chkStart;
    QCheckBox* chkDefaultColor;
    TColourPanel* panPointColor;
    QPushButton* btLeft;
    QPushButton* btRight;
    QPushButton* btAdd;
    QPushButton* btInsert;
    QPushButton* btSuppr;
    QPushButton* btPointClic;

private:
    bool ApplyPointPanel(QWidget* sender);
    void DefaultColorClicked();

    TfrmMain& main_;
    bool updating_ = false;
    QLineEdit* refused_ = nullptr; // the field whose text the last apply could not read
    // The point and the selection's size the fields were last filled for.
    const void* filledFor_ = nullptr;
    int filledCount_ = 0;
    // The selected points have different names: an empty name field leaves them alone.
    bool namesDiffer_ = false;
    // A name is being typed for the point the fields were filled for: the field has not
    // been left since. The name applies at each key, so the point must stay current.
    bool naming_ = false;
    // Consecutive keystrokes in one field make one undo entry: the field whose
    // entry is on top of the stack, and the stack's change count just after it was pushed.
    QWidget* mergeField_ = nullptr;
    std::uint64_t mergeCount_ = 0;
};
