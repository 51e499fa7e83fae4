// Scene building of the 3D view: the route model into coloured primitives.
#include "ui/scene_3d.h"

#include "foundation/altitude.h"
#include "foundation/distance_units.h"
#include "foundation/pixel.h"
#include "route/gps_symbols.h"
#include "route/range_palette.h"
#include "route/route.h"

#include <algorithm>
#include <cmath>

// Turns a route into layers of coloured primitives and label anchors in scene coordinates.
// BuildScene3D runs a TSceneBuilder once: it fixes the origin and the altitude span, then prepares
// the palettes, and after that fills the layers one by one. The order matters, because the
// palettes need the span, and the vertices need the origin and the palette ranges. Colours go
// through SceneColor or SceneBytes, which turn byte values into the floats that vertices carry.
TSceneColor SceneColor(TColor colour, double shade) {
    // Takes one byte of the colour and shades it: 0x0080FF with shade 0.8 gives 0.8 at shift 0,
    // about 0.4 at shift 8 and 0 at shift 16.
    const auto part = [&](int shift) {
        return static_cast<float>(((colour >> shift) & 0xFF) * shade / 255.0);
    };
    return {part(0), part(8), part(16)};
}

TSceneColor SceneBytes(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f};
}

namespace {

const TSceneColor kRed{1.0f, 0.0f, 0.0f};
const TSceneColor kYellow{1.0f, 1.0f, 0.0f};
const TSceneColor kBlue{0.0f, 0.0f, 0.8f};
const TSceneColor kDarkGreen{0.0f, 0.5f, 0.0f};

// Keeps references to the route and the settings, so both must outlive it. The route's points must
// not change during a build, since the steps hold pointers to them.
class TSceneBuilder {
public:
    TSceneBuilder(TRoute& route, const TSceneSettings& settings) : route_(route), s_(settings) {}

    TScene3D Build() {
        Origin();
        Axes();
        Palettes();
        Walls();
        RouteLine();
        Markers();
        Poles();
        Shadow();
        Grid();
        Labels();
        // scene_ is a member, so without the move the return would copy all vertices. The builder
        // is spent afterwards.
        return std::move(scene_);
    }

private:
    // Brings a value in the document's altitude unit to metres, so that zScale means the same for
    // documents in feet: about 328 ft and 100 m both give Z 0.1 at zScale 1000.
    double Metres(double value) const { return UnitToMeters(value, TAltitude::IsFeet() ? duFeet : duMeters); }
    // The origin comes off before the narrowing to float, which leaves small offsets: x 602500
    // with originX 600000 and xyScale 1000 gives 2.5.
    float X(const TWayPoint& p) const { return static_cast<float>((p.Pos.x - scene_.originX) / s_.xyScale); }
    float Y(const TWayPoint& p) const { return static_cast<float>((p.Pos.y - scene_.originY) / s_.xyScale); }
    // v: an altitude above the ground plane, in the document's unit.
    float Z(double v) const { return static_cast<float>(Metres(v) / s_.zScale); }
    // Still in the document's unit. The conversion to metres and the scaling happen in Z, so a
    // result of Rel must not go into a vertex directly.
    double Rel(const TWayPoint& p) const { return p.Altitude - scene_.originZ; }
    TSceneVertex At(const TWayPoint& p, double relAltitude, TSceneColor c) const {
        return {X(p), Y(p), Z(relAltitude), c};
    }

    void Origin() {
        TPos topLeft, bottomRight;
        route_.MapExtent(topLeft, bottomRight);
        // Truncated to integers; the sums in 64 bits so that far grids do not overflow.
        const long long left = ToPixel(topLeft.x), top = ToPixel(topLeft.y);
        // The bounds become offsets from the integer middle. A left of 1000 and a right of 4001
        // give originX 2500 and bounds of -1500 and 1501.
        const long long right = ToPixel(bottomRight.x), bottom = ToPixel(bottomRight.y);
        scene_.originX = static_cast<int>((left + right) / 2);
        scene_.originY = static_cast<int>((top + bottom) / 2);
        scene_.left = left - scene_.originX;
        scene_.right = right - scene_.originX;
        scene_.top = top - scene_.originY;
        scene_.bottom = bottom - scene_.originY;
        TAltitude low, high;
        route_.ZExtent(low, high);
        scene_.originZ = low;
        // Zero for a level route; the code that divides by it has to allow for that.
        span_ = high - scene_.originZ;
    }

    // The 1000 along z is already in metres and is divided by zScale directly, without passing
    // through Z, which would convert it again for a document in feet.
    void Axes() {
        auto& layer = scene_.layers[slAxes];
        const std::array<TSceneVertex, 3> ends = {TSceneVertex{1000.0f / s_.xyScale, 0, 0, kYellow},
                                                  TSceneVertex{0, 1000.0f / s_.xyScale, 0, kYellow},
                                                  TSceneVertex{0, 0, 1000.0f / s_.zScale, kYellow}};
        for (const TSceneVertex& end : ends)
            layer.push_back({TPrimitiveKind::LineStrip, 1.0f, -1, {{0, 0, 0, kYellow}, end}});
    }

    void Palettes() {
        mode_ = s_.paletteMode;
        if (mode_ == pmRelativeSpeeds) GetSpeedPalette()->SetRange(0.0, route_.MaxSpeed());
        TAltitudePalette* altitudes = GetAltitudePalette();
        // The range starts at 0 because heights are counted from the lowest point.
        altitudes->SetRange(0.0, span_);
        const std::size_t intervals = altitudes->Intervals.size();
        // Half the height of one palette interval: a span of 400 with 8 intervals gives bands of
        // 25. Without intervals it stays 0, and Wall then leaves out its banded part.
        band_ = intervals > 0 ? span_ / (2.0 * static_cast<double>(intervals)) : 0.0;
        // Added back to a relative height before the colour lookup, so that absolute mode asks for
        // the real altitude: with originZ 300, a height of 50 is looked up as 350. In the other
        // modes the lookup stays relative.
        base_ = mode_ == pmAbsoluteAltitudes ? scene_.originZ : 0.0;
    }

    bool AltitudeMode() const { return mode_ == pmRelativeAltitudes || mode_ == pmAbsoluteAltitudes; }
    bool SegmentMode() const { return mode_ == pmSlopes || mode_ == pmRelativeSpeeds; }

    TSceneColor AltitudeColor(double v, double shade) const {
        return SceneColor(GetAltitudePalette()->GetAltitudeColor(v + base_, mode_), shade);
    }
    // c is the end of the segment and p its start; Wall and RouteLine both pass them in this
    // order.
    TSceneColor SegmentColor(const TWayPoint& c, const TWayPoint& p, double shade) const {
        const TColor colour = mode_ == pmSlopes ? GetSlopePalette()->GetSegmentColor(c, p)
                                                : GetSpeedPalette()->GetSegmentColor(c, p);
        return SceneColor(colour, shade);
    }

    // Builds the wall from the ground up to the segment from p to c. The altitude modes stack thin
    // quads up to the lower end and close with a triangle up to the higher one, so that colours
    // follow height; the other modes use a single quad. toggle darkens every second wall slightly,
    // which keeps neighbours apart.
    void Wall(const TWayPoint& p, const TWayPoint& c, bool toggle) {
        auto& layer = scene_.layers[slSupport];
        const double shade = toggle ? 1.0 : 0.98;
        const double a = Rel(c), pa = Rel(p);
        if (AltitudeMode()) {
            const double low = std::min(a, pa);
            // A band of 0 would never move h forward, and the loop below would not end.
            if (low > 0.0 && band_ > 0.0) {
                for (double h = 0.0; h < low;) {
                    // The last band is cut at the lower end: low 60 with bands of 25 gives 0 to
                    // 25, 25 to 50 and 50 to 60.
                    const double next = std::min(h + band_, low);
                    layer.push_back(
                        {TPrimitiveKind::Polygon,
                         1.0f,
                         -1,
                         {At(p, h, AltitudeColor(h, shade)), At(c, h, AltitudeColor(h, shade)),
                          At(c, next, AltitudeColor(next, shade)), At(p, next, AltitudeColor(next, shade))}});
                    h = next;
                }
            }
            // Compared in metres, so the limit is the same in both units. With pa 50 and a 80 the
            // triangle stands on height 50 at both points and peaks at 80 above c.
            if (Metres(std::fabs(a - pa)) > 0.1) {
                const TWayPoint& high = a > pa ? c : p;
                const double top = std::max(a, pa);
                layer.push_back(
                    {TPrimitiveKind::Polygon,
                     1.0f,
                     -1,
                     {At(c, low, AltitudeColor(low, shade)), At(p, low, AltitudeColor(low, shade)),
                      At(high, top, AltitudeColor(top, shade))}});
            }
            return;
        }
        TSceneColor topColour;
        if (SegmentMode()) {
            topColour = SegmentColor(c, p, shade);
        } else {
            // Without a palette the brightness is the end point's share of the span: a 100 of 200
            // gives red 0.5 and green 0.3 or 0.35. A nearly level route takes full brightness
            // instead of dividing by almost nothing.
            const double l = std::fabs(span_) <= 0.01 ? 1.0 : a / span_;
            topColour = {static_cast<float>(l), static_cast<float>(l * (toggle ? 0.6 : 0.7)), 0.0f};
        }
        const TSceneColor bottom = SceneColor(s_.backColor, 0.8);
        layer.push_back(
            {TPrimitiveKind::Polygon,
             1.0f,
             -1,
             {At(p, 0.0, bottom), At(c, 0.0, bottom), At(c, a, topColour), At(p, pa, topColour)}});
    }

    void Walls() {
        bool toggle = true;
        const TWayPoint* previous = nullptr;
        for (const TWayPoint& point : route_.Points) {
            // A section start has no wall back to the point before it, so gaps between sections
            // stay open.
            if (previous && !point.SectionStart) Wall(*previous, point, toggle);
            previous = &point;
            toggle = !toggle;
        }
    }

    void RouteLine() {
        auto& layer = scene_.layers[slRoute];
        // Stays red without a palette. In the segment modes it carries over between points: A, B,
        // C give A in red, A and B in the first segment's colour, then B and C in the second's.
        TSceneColor colour = kRed;
        const TWayPoint* previous = nullptr;
        for (const TWayPoint& point : route_.Points) {
            // The first point opens a strip even when it is not marked as a section start, so
            // layer.back() below has a strip to refer to.
            if (!previous || point.SectionStart) layer.push_back({TPrimitiveKind::LineStrip, 3.0f, -1, {}});
            // Fetched anew for each point, because the push above may move the strips in memory.
            std::vector<TSceneVertex>& strip = layer.back().vertices;
            const double a = Rel(point);
            if (AltitudeMode()) {
                colour = AltitudeColor(a, 1.0);
            } else if (SegmentMode() && previous && !point.SectionStart) {
                // The previous vertex again, so that the whole segment takes its colour.
                colour = SegmentColor(point, *previous, 1.0);
                strip.push_back(At(*previous, Rel(*previous), colour));
            }
            strip.push_back(At(point, a, colour));
            previous = &point;
        }
    }

    // A point's marker: its symbol, a filled square when it has a name, else nothing.
    void Marker(std::vector<TScenePrimitive>& layer, const TWayPoint& point, double size, bool isBalise,
                TSceneColor colour) {
        // An interpolated balise is placed on the ground, whatever altitude it holds.
        const double rel = isBalise && point.Interp ? 0.0 : Rel(point);
        // The lift of a third of the size keeps a marker at height 0 out of the ground plane,
        // where grid and shadow lie.
        const float x = X(point), y = Y(point), z = static_cast<float>(Z(rel) + size / 3.0);
        if (point.HasSymbol()) {
            // Half the side: a symbol comes out twice as wide as the plain square of a named
            // point.
            const float h = static_cast<float>(2.0 * size);
            layer.push_back({TPrimitiveKind::Symbol,
                             1.0f,
                             GetSymbolImageIndex(point.Symbol, false),
                             {{x - h, y - h, z, colour},
                              {x + h, y - h, z, colour},
                              {x + h, y + h, z, colour},
                              {x - h, y + h, z, colour}}});
        } else if (!point.Name.empty()) {
            const float h = static_cast<float>(size);
            layer.push_back({TPrimitiveKind::Polygon,
                             1.0f,
                             -1,
                             {{x - h, y - h, z, colour},
                              {x + h, y - h, z, colour},
                              {x + h, y + h, z, colour},
                              {x - h, y + h, z, colour}}});
        }
    }

    // A line down to the ground and a small square there; only above altitude 0.
    void Pole(std::vector<TScenePrimitive>& layer, const TWayPoint& point, float width, TSceneColor colour) {
        // Tests the altitude itself and not the height above the lowest point. A lowest point at
        // 300 therefore still gets its ground square, with a line of no length.
        if (!(point.Altitude > 0.0f)) return;
        layer.push_back({TPrimitiveKind::LineStrip,
                         width,
                         -1,
                         {At(point, Rel(point), colour), {X(point), Y(point), 0.0f, colour}}});
        // A changed copy makes Marker draw the ground square: the name selects the square, the
        // missing symbol keeps a picture from taking its place, and Interp together with isBalise
        // puts it at height 0. The name "1" is not shown, since Labels reads the route's own
        // points.
        TWayPoint foot = point;
        foot.Name = "1";
        foot.Symbol = kNoSymbol;
        foot.Interp = true;
        Marker(layer, foot, 6.0 / s_.xyScale, true, colour);
    }

    // Shared by Markers and Labels, so that both skip the same hidden sets.
    template <class F> void ForVisibleBalises(F&& f) {
        for (const TBaliseSet& set : route_.BaliseSets)
            if (set.Visible)
                for (const TWayPoint& balise : set.Points)
                    f(balise);
    }

    void Markers() {
        auto& layer = scene_.layers[slMarkers];
        const double size = 15.0 / s_.xyScale;
        for (const TWayPoint& point : route_.Points)
            Marker(layer, point, size, false, kBlue);
        ForVisibleBalises([&](const TWayPoint& balise) {
            Marker(layer, balise, size, true, kDarkGreen);
            // Called without a look at the name, so an unnamed balise gets a pole too, unlike the
            // route points in Poles.
            Pole(layer, balise, 1.0f, kDarkGreen);
        });
    }

    void Poles() {
        for (const TWayPoint& point : route_.Points)
            if (!point.Name.empty()) Pole(scene_.layers[slPoles], point, 1.5f, kBlue);
    }

    void Shadow() {
        auto& layer = scene_.layers[slShadow];
        const TSceneColor colour = SceneBytes(64, 0, 0);
        bool first = true;
        for (const TWayPoint& point : route_.Points) {
            // Splits at the same points as RouteLine, so that the shadow has the same gaps as the
            // line.
            if (first || point.SectionStart) layer.push_back({TPrimitiveKind::LineStrip, 1.0f, -1, {}});
            layer.back().vertices.push_back({X(point), Y(point), 0.0f, colour});
            first = false;
        }
    }

    // Draws lines at multiples of 1000 counted from the scene origin, not from the map's own zero.
    // Bounds of -1500 and 1501 give lines at -1000, 0 and 1000. In y, top is the larger value.
    void Grid() {
        const TSceneColor colour = SceneBytes(128, 128, 128);
        TScenePrimitive lines{TPrimitiveKind::Lines, 1.0f, -1, {}};
        const float k = s_.xyScale;
        // Takes map units relative to the origin and adds the two vertices as a pair, as the Lines
        // kind expects.
        const auto line = [&](double x0, double y0, double x1, double y1) {
            lines.vertices.push_back({float(x0 / k), float(y0 / k), 0.0f, colour});
            lines.vertices.push_back({float(x1 / k), float(y1 / k), 0.0f, colour});
        };
        const long long left = scene_.left, right = scene_.right, top = scene_.top, bottom = scene_.bottom;
        for (long long x = 0; x < right; x += 1000)
            if (x >= left) line(double(x), double(top), double(x), double(bottom));
        for (long long x = 0; x > left; x -= 1000)
            if (x <= right) line(double(x), double(top), double(x), double(bottom));
        for (long long y = 0; y < top; y += 1000)
            if (y >= bottom) line(double(left), double(y), double(right), double(y));
        for (long long y = 0; y > bottom; y -= 1000)
            if (y <= top) line(double(left), double(y), double(right), double(y));
        scene_.layers[slGrid].push_back(std::move(lines));
    }

    void Labels() {
        const auto add = [&](const TWayPoint& point, bool isBalise, TSceneColor colour) {
            if (point.Name.empty()) return;
            // The same rule as in Marker, so that a name stays with its marker on the ground.
            const double rel = isBalise && point.Interp ? 0.0 : Rel(point);
            scene_.labels.push_back({X(point), Y(point), Z(rel), point.Name, colour});
        };
        for (const TWayPoint& point : route_.Points)
            add(point, false, SceneBytes(64, 128, 255));
        ForVisibleBalises([&](const TWayPoint& balise) { add(balise, true, SceneBytes(64, 255, 128)); });
    }

    TRoute& route_;
    const TSceneSettings& s_;
    TScene3D scene_;
    // Highest minus lowest altitude in the document's unit; set by Origin.
    double span_ = 0.0;
    double band_ = 0.0;
    double base_ = 0.0;
    // Copied from the settings by Palettes; the colour helpers rely on it from then on.
    char mode_ = 0;
};

} // namespace

// The returned scene owns its vertices and label texts and keeps nothing that points into route or
// settings.
TScene3D BuildScene3D(TRoute& route, const TSceneSettings& settings) {
    return TSceneBuilder(route, settings).Build();
}
