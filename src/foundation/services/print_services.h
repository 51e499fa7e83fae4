#pragma once
// What the route model asks of the printing code. The output area implements it
// and installs it at start-up; lower code fetches it with PrintServices() and
// checks for null.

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

// The installed printing services, or null.
TPrintServices* PrintServices();
// Installs the printing services (not owned); null clears them.
void InstallPrintServices(TPrintServices* services);
