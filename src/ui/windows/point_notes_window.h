#pragma once
// The point notes window: a tool window on top of the main window showing the
// notes and the linked picture of the point the user works on (the current route
// point, or the beacon selected on the beacons page). Each change is one undo
// step of the document; typed notes are committed before the notes point can
// change (focus leaving, deactivation, Escape, Page Up/Down, the wheel, closing).
#include "foundation/windows/dialog_base.h"
#include "ui/windows/plain_memo.h"

#include <functional>
#include <string>

class QLabel;
class QPushButton;
class TRoute;
class TUndo;
class TWayPoint;

class TfrmPointNotes : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmPointNotes(QWidget* main);
    ~TfrmPointNotes() override;

    void SetDocument(TRoute* document, TUndo* undo);
    // The beacon selected on the beacons page while that page is shown, and
    // whether its fields may be edited; given by the main window.
    std::function<TWayPoint*()> SelectedBalise;
    std::function<bool()> BaliseEditable;
    // Asks the main window to repaint the map after a change of the point.
    std::function<void()> PointChanged;

    TWayPoint* NotesPoint();
    bool HasPoints() const;
    // Shows the notes point afresh: what the memo held goes (the window shows anew, or
    // the content it showed went).
    void Refresh();
    // Follows what the main window shows now: a text typed for the point shown, which
    // the window still shows, stays in the memo as typed, to be given to it.
    void Follow();
    // The point's name, distance and altitude in the title, after an edit of them: the notes
    // being typed stay.
    void RefreshTitle();
    void CommitNotes();
    // Notes typed and not yet given to their point.
    bool HoldsTyped() const;
    void btBitmapClick();
    void btCancelClick();
    void FitPicture();
    const std::string& ShownPicture() const { return shownPicture_; }
    int PictureLoads() const { return pictureLoads_; }

    TPlainMemo* memNotes = nullptr;
    QLabel* lbBitmap = nullptr;
    QPushButton* btBitmap = nullptr;
    QPushButton* btCancel = nullptr;
    QLabel* panPicture = nullptr;
    QLabel* imBitmap = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ChangePicture(const std::string& path);
    void ShowPicture(const std::string& path);
    void Show(bool keepTyped);

    QWidget* main_;
    TRoute* document_ = nullptr;
    TUndo* undo_ = nullptr;
    std::string shownPicture_ = "?";
    const TWayPoint* shownPoint_ = nullptr; // the point whose notes the memo shows
    QImage picture_;
    int pictureLoads_ = 0;
};
