// The 3D view's viewpoint and its mouse drag.
#include "ui/view_3d.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"

#include <cmath>

namespace {

// The string-table names of the mouse modes, by mode.
constexpr int kMouseModeNames[] = {strid::TurnAroundX, strid::TurnAroundY, strid::TurnAroundZ,
                                   strid::MoveOrigin, strid::ZoomMode};

} // namespace

void TView3D::Reset() {
    rotX = -67.0;
    rotY = 0.0;
    rotZ = 0.0;
    viewX = 0.0;
    viewY = -0.44;
    viewZ = -9.6;
    mouseMode = mmTurnZ;
}

// The factor k grows with distance: at the reset viewZ of -9.6 it is exp(0.6 * 0.25), about 1.16,
// so a 10-pixel drag turns the scene by about 11.6 degrees.
void TView3D::ApplyDrag(float dx, float dy) {
    // Slower near the scene, capped far from it.
    const double k = viewZ > -20.0 ? std::exp((-9.0 - viewZ) * 0.25) : 10.0;
    switch (mouseMode) {
    case mmTurnX:
        rotX += dx * k;
        break;
    case mmTurnY:
        rotY += dx * k;
        break;
    case mmTurnZ:
        rotZ += dx * k;
        break;
    case mmMove:
        // The deltas are old minus new, so a drag to the right has a negative dx and raises viewX.
        // Screen y grows downwards and view y upwards, hence the opposite sign below: the scene
        // follows the pointer both ways.
        viewX -= dx * k * 0.01;
        viewY += dy * k * 0.01;
        break;
    case mmZoom:
        viewZ += dy * k * 0.05;
        break;
    default:
        break;
    }
    // fmod keeps the sign, so angles stay between -360 and 360: 370 becomes 10 and -370 becomes
    // -10.
    rotX = std::fmod(rotX, 360.0);
    rotY = std::fmod(rotY, 360.0);
    rotZ = std::fmod(rotZ, 360.0);
}

std::string TView3D::MouseModeName(int mode) {
    // The range check also guards the table index below.
    if (mode < mmTurnX || mode > mmZoom) return "???";
    return LoadStr(kMouseModeNames[mode - mmTurnX]);
}

double TView3D::Aspect(int width, int height) {
    return height == 0 ? double(width) : double(width) / double(height);
}

QMatrix4x4 TView3D::Projection(int width, int height) {
    QMatrix4x4 m;
    m.perspective(25.0f, static_cast<float>(Aspect(width, height)), 0.1f, 10000.0f);
    return m;
}
