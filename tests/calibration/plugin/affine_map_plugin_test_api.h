#pragma once
// What the tests set and read in their affine map plug-in, through its extra
// function AffinePluginState.
#include <QColor>

#include <cmath>

struct TAffinePluginState {
    // The map: view pixel (0, 0) at (westEasting, northNorthing), north up.
    double westEasting = 400000.0;
    double northNorthing = 5000000.0;
    double metresPerPixel = 2.0;
    double zoom = 1.0;
    int apiVersion = 5;
    // Grid system reported by GetGridParams.
    int gridType = 0;
    int zone = 31;
    int southern = 0;
    char datumName[100] = "WGS 84";
    char squareLetters[100] = "";
    // What the program asked of the plug-in.
    int initialised = 0;
    void* window = nullptr;
    int brightness = 0;
    int movedX = 0;
    int movedY = 0;
    double centerX = 0.0;
    double centerY = 0.0;
    int centerMode = 0;
    int drawCount = 0;
    int printCount = 0;
    int endPrintCount = 0;
    int configCount = 0;
};

// The colour the plug-in prints at a map position: squares of 100 metres
// told apart by the parity of their easting and northing.
inline QRgb AffinePluginSquareColour(double easting, double northing) {
    const bool odd = static_cast<long long>(std::floor(easting / 100)) % 2 != 0;
    const bool high = static_cast<long long>(std::floor(northing / 100)) % 2 != 0;
    return qRgb(odd ? 220 : 30, high ? 200 : 50, 120);
}

extern "C" {
typedef TAffinePluginState* (*TAffinePluginStateFunction)(void);
}
