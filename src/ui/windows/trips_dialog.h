#pragma once
// The document's trips (other routes drawn over the map): add trip files, remove
// them, set or reset their colour, show their points' names, reload them. The
// dialog works on a copy; the opener puts it into the document after OK.
#include "foundation/windows/dialog_base.h"
#include "route/route.h"

#include <vector>

class QCheckBox;
class QPushButton;
class TColourList;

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
    // Adds the files as trips onto the document's calibration; unreadable files add nothing.
    void AddFiles(const std::vector<std::string>& files);

    TColourList* lvPalette = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btColor = nullptr;
    QPushButton* btDefaultColor = nullptr;
    QPushButton* btReload = nullptr;
    QCheckBox* chkPoints = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TRoute* document_ = nullptr;
    std::vector<TRoute> trips_;
    bool filling_ = false;
};
