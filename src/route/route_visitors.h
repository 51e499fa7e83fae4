#pragma once
// The visitors that measure points (count, extents, altitude range, maximum speed,
// elevation gain) and those that move points between coordinate systems.
#include "calibration/map_position.h"
#include "foundation/altitude.h"
#include "foundation/rect.h"
#include "geodesy/semicircle.h"
#include "route/visitor.h"

#include <cstdint>

class TScaler;

class TVisitorCountPoints : public TVisitor {
public:
    void Visit(TWayPoint& point) override;
    std::int32_t Count = 0;
};

// a + b, held to the int range: far points give the edge of the range, not a wrap.
int AddPixels(int a, std::int64_t b);

// The screen box of the points with room for their labels (10 pixels a character).
class TVisitorPixelExtent : public TVisitor {
public:
    explicit TVisitorPixelExtent(TRect& result);
    void Visit(TWayPoint& point) override;

protected:
    void Add(const TWayPoint& point);

private:
    TRect& Result;
    bool Empty = true;
};

// Only the points that lie on the map picture.
class TVisitorPixelExtentInBitmap : public TVisitorPixelExtent {
public:
    TVisitorPixelExtentInBitmap(TRect& result, const TScaler& scaler);
    void Visit(TWayPoint& point) override;

private:
    const TScaler& Scaler;
};

// Only the points of one part of the route, by cumulative 3D distance; parts
// overlap by 2 mm so that a point on a boundary belongs to both.
class TVisitorPixelExtentInPart : public TVisitorPixelExtent {
public:
    TVisitorPixelExtentInPart(TRect& result, int part, int parts, double totalMetres);
    void Visit(TWayPoint& point) override;

    double Start = 0.0;
    double End = 0.0;
};

// The map box: top-left is west and north, bottom-right east and south.
class TVisitorMapExtent : public TVisitor {
public:
    TVisitorMapExtent(TPos& topLeft, TPos& bottomRight);
    void Visit(TWayPoint& point) override;

private:
    TPos& TopLeft;
    TPos& BottomRight;
    bool First = true;
};

class TVisitorZExtent : public TVisitor {
public:
    void Visit(TWayPoint& point) override;
    // The mean is 0 when no point was visited.
    void GetResult(TAltitude& min, TAltitude& max, TAltitude& mean) const;

    float Min = 0.0f;
    float Max = 0.0f;
    float Sum = 0.0f;
    std::int32_t Count = 0;
};

// The greatest measured speed between consecutive points, km/h; -100 for one point.
class TVisitorMaxSpeed : public TVisitor {
public:
    void Visit(TWayPoint& point) override;
    double MaxSpeed = -100.0;
};

// Elevation gain (>= 0), loss (<= 0) and net change; the step into a section start counts for nothing.
class TVisitorComputeDeniv : public TVisitor {
public:
    void Visit(TWayPoint& point) override;
    float Net = 0.0f;
    float Gain = 0.0f;
    float Loss = 0.0f;
};

class TVisitorRecalculeScreen : public TVisitor {
public:
    explicit TVisitorRecalculeScreen(const TScaler& scaler) : Scaler(scaler) {}
    void Visit(TWayPoint& point) override;

private:
    const TScaler& Scaler;
};

class TVisitorRecalculeMap : public TVisitor {
public:
    explicit TVisitorRecalculeMap(const TScaler& scaler) : Scaler(scaler) {}
    void Visit(TWayPoint& point) override;

private:
    const TScaler& Scaler;
};

// Moves screen positions by whole pixels.
class TVisitorOffsetScreen : public TVisitor {
public:
    TVisitorOffsetScreen(int dx, int dy) : Dx(dx), Dy(dy) {}
    void Visit(TWayPoint& point) override;

private:
    int Dx;
    int Dy;
};

// Re-projects points from one calibration onto another: through their GPS position
// when the grids differ, then the screen position under the target.
class TVisitorChangeScaler : public TVisitor {
public:
    TVisitorChangeScaler(const TScaler& source, const TScaler& target);
    void Visit(TWayPoint& point) override;

private:
    const TScaler& Source;
    const TScaler& Target;
    bool GridsDiffer;
};
