#pragma once
// The main window shown at 800 x 600 on a 2000-pixel map of UTM zone 31 at 5 m
// a pixel, its bottom-left corner at (500000, 4800000): what the tests of live
// positions and GPS data put their points on.
#include "calibration_test_support.h"
#include "ui/windows/main_window.h"

#include <QImage>

inline void ShowOnUtmMap(TfrmMain& window) {
    TScaler& s = window.Document().Scaler;
    *s.picture = QImage(2000, 2000, QImage::Format_RGB32);
    s.frame[0] = TPixelPos{0, 2000};
    s.frame[1] = TPixelPos{2000, 2000};
    s.frame[2] = TPixelPos{0, 0};
    MakeUtmFrame(s, 500000, 4800000, 10000);
    window.LayoutMapView();
    window.setWindowState(Qt::WindowNoState);
    window.resize(800, 600);
    window.show();
}
