#pragma once
// The 3D view's scene: the document's route turned into coloured primitives
// (route line, shadow, support walls, ground grid, axes, poles, markers) and
// label anchors, without any OpenGL, so that the window only uploads them.
//
// Scene coordinates: X = (x - originX) / xyScale, Y = (y - originY) / xyScale
// (map units), Z = metres(altitude - originZ) / zScale. The ground plane Z = 0
// is the level of the route's lowest point.
#include "route/route_color.h"

#include <array>
#include <string>
#include <vector>

class TRoute;
class TWayPoint;

struct TSceneColor {
    float r = 0.0f, g = 0.0f, b = 0.0f;
    friend bool operator==(const TSceneColor&, const TSceneColor&) = default;
};

// A TColor (red in the low byte) times a shade factor, as floats from 0 to 1.
TSceneColor SceneColor(TColor colour, double shade = 1.0);
// Colours given as bytes (0 to 255).
TSceneColor SceneBytes(int r, int g, int b);

struct TSceneVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    TSceneColor color;
};

enum class TPrimitiveKind {
    LineStrip, // consecutive vertices joined
    Lines,     // vertex pairs
    Polygon,   // one filled convex polygon (quad or triangle)
    Symbol,    // a square textured with a symbol picture; vertices: the four corners
};

struct TScenePrimitive {
    TPrimitiveKind kind = TPrimitiveKind::LineStrip;
    float width = 1.0f; // line width in pixels
    int image = -1;     // Symbol: index in the Garmin symbol pictures
    std::vector<TSceneVertex> vertices;
};

// The scene's layers; each becomes one display list, numbered from the list base in this order.
enum TSceneLayer : int {
    slRoute = 0,   // the route line
    slShadow = 1,  // its shadow on the ground
    slSupport = 2, // walls under the route
    slGrid = 3,    // ground grid, one line every 1000 map units
    slAxes = 4,    // 1000 map units along x and y, 1000 m up
    slPoles = 5,   // poles under the named route points
    slMarkers = 6, // markers of the route points, markers and poles of the visible balises
    kSceneLayerCount = 7
};

// A name drawn facing the viewer at (x, y, z) plus the label offset.
struct TSceneLabel {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::string text;
    TSceneColor color;
};

struct TSceneSettings {
    char paletteMode = 0; // pmNone .. pmRelativeSpeeds
    TColor backColor = 0; // the wall bottoms take it, darkened
    float xyScale = 1000.0f;
    float zScale = 1000.0f;
};

struct TScene3D {
    std::array<std::vector<TScenePrimitive>, kSceneLayerCount> layers;
    std::vector<TSceneLabel> labels;
    int originX = 0;
    int originY = 0;
    float originZ = 0.0f;
    // Grid bounds in map units relative to the origin.
    long long left = 0, top = 0, right = 0, bottom = 0;
};

// Builds the scene of the route's points and of the balises of its visible balise sets.
TScene3D BuildScene3D(TRoute& route, const TSceneSettings& settings);
