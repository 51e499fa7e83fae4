#pragma once
// Shared by the tests of the calibration files: a temporary folder holding
// pictures and calibration files written from text.
#include "calibration/scaler.h"
#include "peers.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <string>

// A white picture of the size, in the format of the name's extension.
inline std::string MakePicture(const std::string& path, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    image.save(QString::fromStdString(path));
    return path;
}

// Writes the text as it stands (bytes) and returns the path.
inline std::string MakeFile(const std::string& path, const std::string& text) {
    testing_support::WriteBytes(path, text);
    return path;
}

// Whether a file (or a link, followed) is there.
inline bool Exists(const std::string& path) {
    return QFileInfo::exists(QString::fromStdString(path));
}

// The text with every "\n" written as CR LF, as Windows programs write it.
inline std::string WithCrLf(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

// The GPS point of a view pixel of the calibration.
inline TSemicircle PixelToGps(const TScaler& scaler, double x, double y) {
    TPos pos;
    scaler.ScreenToMap(TPixelPos{x * scaler.zoom, y * scaler.zoom}, pos);
    TSemicircle point;
    pos.GetSemicircle(point, scaler);
    return point;
}
