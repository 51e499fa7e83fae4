#pragma once
// The "Info" group of the route page: a choice of range and up to 25 lines of
// facts about the current point and statistics of the range.
#include "platform/windows/guarded_events.h"
#include "ui/route_info.h"

#include <QGroupBox>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class TRoute;

class TRouteInfoPanel : public platform::TGuardedEvents<QGroupBox> {
    Q_OBJECT
public:
    static constexpr int kLabelCount = 25;
    TRouteInfoPanel(QWidget* parent, std::function<TRoute&()> document);

    // revision: advanced by the window on every change of document.
    void RefreshRouteInfo(std::uint64_t revision);
    QComboBox* RangeCombo() const { return cbInfo; }
    std::vector<std::string> Lines() const { return rows; }

private:
    std::function<TRoute&()> document;
    std::uint64_t lastRevision = 0;
    TRouteInfoCache cache;
    std::vector<std::string> rows;
    QComboBox* cbInfo = nullptr;
    std::vector<QLabel*> labels;
};
