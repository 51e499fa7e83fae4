#pragma once
// The releves page: the document's releves, the current one's points, comment,
// azimuth and distance, with renaming, re-measuring and deleting.
#include "platform/windows/guarded_events.h"
#include "ui/windows/page_host.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TRelevePage : public platform::TGuardedEvents<QWidget> {
    Q_OBJECT
public:
    TRelevePage(QWidget* parent, TPageHost host);

    // Opens the releve entry dialog (the menu command's handler).
    void SetCreateHandler(std::function<void()> handler) { createHandler = std::move(handler); }

    void RefreshReleveList();
    void RefreshReleveDetail();
    // previous -2: the current index. The change goes through the window's one place.
    void SelectReleve(int index, int previous);
    // The current releve changed: the page opens on it, with its row and detail.
    void FollowCurrentReleve();
    void ShowCurrentReleve();
    // Comment, azimuth or distance typed and not yet applied go to the current releve;
    // false when a number cannot be taken (it stays in RefusedField, still to be applied).
    bool CommitEdits();
    QLineEdit* RefusedField() const { return refused_; }
    // A text typed and not yet applied (or refused).
    bool HoldsTyped() const;
    void DeleteCurrentReleve();
    // The edits left: applied when they were changed; a number that cannot be taken
    // stays typed, refused on the status line.
    void CommentExit();
    void AzimuthOrDistanceExit(bool distance);

    QTreeWidget* List() const { return lvReleves; }
    QLineEdit* DistanceEdit() const { return txReleveDistance; }
    QLineEdit* AzimuthEdit() const { return txReleveAzimut; }

protected:
    // F2 on the list renames the selected releve.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    // The page becomes the open one, its list taking the keys.
    void Open();
    // The list's row of the current releve is selected, nothing else changing.
    void SelectCurrentRow();
    void RowRenamed(QTreeWidgetItem* item);
    TRoute& Doc() const { return host.document(); }

    TPageHost host;
    std::function<void()> createHandler;
    bool updating = false;
    QPushButton* btReleveCreate = nullptr;
    QPushButton* btReleveDelete = nullptr;
    QTreeWidget* lvReleves = nullptr;
    QLabel* lbReleveFormat = nullptr;
    QTreeWidget* lvRelevePoints = nullptr;
    QLineEdit* txReleveComment = nullptr;
    QLineEdit* txReleveAzimut = nullptr;
    QLineEdit* txReleveDistance = nullptr;
    QLabel* lbReleveDistanceUnit = nullptr;
    QLineEdit* refused_ = nullptr; // the edit whose text the last apply could not take
};
