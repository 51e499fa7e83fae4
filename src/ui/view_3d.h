#pragma once
// Where the 3D view looks from, and how a mouse drag changes it. Kept apart
// from the window so that it survives closing and is tested without OpenGL.
#include <QMatrix4x4>

#include <string>

class TView3D {
public:
    // What a drag with the left button changes.
    enum TMouseMode : char { mmTurnX = 0, mmTurnY = 1, mmTurnZ = 2, mmMove = 3, mmZoom = 4 };

    TView3D() { Reset(); }

    // Rotations (-67, 0, 0), translation (0, -0.44, -9.6), mode "turn around Z".
    void Reset();
    // dx, dy: the last mouse position minus the new one, in pixels.
    void ApplyDrag(float dx, float dy);

    // The mode's name from the string table (strid::TurnAroundX to strid::ZoomMode); "???" for any other
    // value.
    static std::string MouseModeName(int mode);

    // The perspective of the drawing surface of that size (in pixels): 25 degrees
    // vertically, near 0.1, far 10000; a height of 0 gives the aspect of the width.
    static QMatrix4x4 Projection(int width, int height);
    static double Aspect(int width, int height);

    double rotX = 0.0, rotY = 0.0, rotZ = 0.0;    // degrees about x, y and z
    double viewX = 0.0, viewY = 0.0, viewZ = 0.0; // eye-space translation; viewZ < 0 is the distance
    char mouseMode = mmTurnZ;
};
