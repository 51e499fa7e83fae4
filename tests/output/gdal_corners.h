#pragma once
// The corner coordinates that gdalinfo prints for a georeferenced picture.
#include <QRegularExpression>
#include <QString>

#include <map>
#include <string>
#include <utility>

// "Upper Left", "Upper Right", "Lower Left", "Lower Right" -> (x, y) in the
// picture's coordinate system.
inline std::map<std::string, std::pair<double, double>> GdalCorners(const std::string& gdalinfo) {
    std::map<std::string, std::pair<double, double>> corners;
    const QRegularExpression line(
        R"((Upper Left|Upper Right|Lower Left|Lower Right)\s*\(\s*([-\d.]+),\s*([-\d.]+)\))");
    for (auto it = line.globalMatch(QString::fromStdString(gdalinfo)); it.hasNext();) {
        const auto m = it.next();
        corners[m.captured(1).toStdString()] = {m.captured(2).toDouble(), m.captured(3).toDouble()};
    }
    return corners;
}
