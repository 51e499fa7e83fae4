#pragma once
// What the route model asks of the printing code. The output area implements it
// and installs it at start-up; lower code fetches it with PrintServices() and
// checks for null.
#include "platform/hook.h"

class QPainter;
class TPrintParams;
class TRoute;

class TPrintServices {
public:
    virtual ~TPrintServices() = default;

    // Draws the route's title block with its left at x and its bottom at bottomY:
    // the name in bold (with the part or section numbers when params ask for
    // them), the start and end point names and a distance line. params may be null.
    virtual void DrawTitle(TRoute& route, QPainter& canvas, int x, int bottomY,
                           const TPrintParams* params) = 0;
};

// The hook through which lower code reaches the printing services (not owned; null when
// none is installed): `TPrintServices* s = PrintServices();`, `PrintServices().Install(&services)`.
platform::THook<TPrintServices>& PrintServices();
