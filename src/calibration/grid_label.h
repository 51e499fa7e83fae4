#pragma once
// The label of a coordinate grid line: kilometres with as many decimals as the
// step needs, or an angle cut after the step's own precision.
#include <QChar>
#include <QString>

class TScaler;

class TGridLabel {
public:
    // step: metres, or degrees for a latitude/longitude grid that keeps degrees.
    TGridLabel(const TScaler& grid, double step);
    // The label of the line at value v (metres or degrees).
    QString operator()(double v) const;

private:
    bool angles_;
    bool dms_ = false;
    QChar sign_;
    qsizetype digits_ = 0;
    int decimals_ = 0;
};
