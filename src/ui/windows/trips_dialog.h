#pragma once
// The document's trips (other routes drawn over the map): add trip files, remove
// them, set or reset their colour, show their points' names, reload them. The
// dialog works on a copy; the opener puts it into the document after OK.
#include "foundation/windows/dialog_base.h"
#include "route/route.h"

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QProgressBar;
class QPushButton;
class TColourList;
class TDialogProgress;

class TfrmTrips : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmTrips(QWidget* parent);

    void SetDocument(TRoute* document);
    std::vector<TRoute>& Trips() { return trips_; }

    void FillList();
    void UpdateButtons();
    TRoute* SelectedTrip();
    void btAddClick();
    void btDeleteClick();
    void btColorClick();
    void btDefaultColorClick();
    void btReloadClick();
    // Adds the files as trips onto the document's calibration; unreadable files add
    // nothing, and a Stop adds none of them.
    void AddFiles(const std::vector<std::string>& files);

    TColourList* lvPalette = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btColor = nullptr;
    QPushButton* btDefaultColor = nullptr;
    QPushButton* btReload = nullptr;
    QCheckBox* chkPoints = nullptr;
    QProgressBar* cgProgress = nullptr;
    QPushButton* btStop = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // A close while trip files are read stops the reading; the dialog closes once it has stopped.
    void done(int result) override;

private:
    // Runs the work with the gauge and Stop shown and the other controls
    // disabled; false when the user stopped it.
    bool RunStoppable(const std::function<void(platform::TProgress&)>& work);

    std::vector<QWidget*> controls_;
    TDialogProgress* running_ = nullptr;
    std::optional<int> closeAsked_; // the result of a close asked for while files were read
    TRoute* document_ = nullptr;
    std::vector<TRoute> trips_;
    bool filling_ = false;
};
