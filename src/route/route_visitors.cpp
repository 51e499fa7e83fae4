/*
 * Takes route points one at a time through Visit and either gathers a figure from them or changes
 * their positions in place. The pixel extents share one Add, and the derived ones only decide in
 * Visit which points reach it. Visitors that rely on FirstPoint or Previous read them first and
 * call TVisitor::Visit last, while the others keep their own state. Extents write straight into
 * the caller's variables, so these must outlive the visitor.
 */
#include "route/route_visitors.h"

#include "calibration/scaler.h"
#include "foundation/distance_units.h"
#include "foundation/pixel.h"
#include "route/segment_measures.h"
#include "route/waypoint.h"

#include <algorithm>
#include <exception>
#include <limits>

void TVisitorCountPoints::Visit(TWayPoint&) {
    ++Count;
}

TVisitorPixelExtent::TVisitorPixelExtent(TRect& result) : Result(result) {
    // The caller's old rectangle is discarded here, so with no accepted point the result stays a
    // default TRect.
    Result = TRect{};
}

void TVisitorPixelExtent::Visit(TWayPoint& point) {
    Add(point);
}

int AddPixels(int a, std::int64_t b) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    // The inner clamp keeps the 64-bit sum from overflowing, the outer one brings it into int
    // range: 2147483640 + 10 gives 2147483647.
    return static_cast<int>(std::clamp<std::int64_t>(a + std::clamp(b, lo, hi), lo, hi));
}

void TVisitorPixelExtent::Add(const TWayPoint& point) {
    // A three-character name reaches 30 pixels right of the point; an unnamed point still gets 10,
    // which keeps its box symmetric.
    const std::int64_t w = point.Name.empty() ? 10 : 10 * static_cast<std::int64_t>(point.Name.size());
    const int x = ToPixel(point.Screen.x);
    const int y = ToPixel(point.Screen.y);
    const TRect box{AddPixels(x, -10), AddPixels(y, -10), AddPixels(x, w), AddPixels(y, 10)};
    if (Empty || Result.IsEmpty()) {
        Result = box;
    } else {
        Result.left = std::min(Result.left, box.left);
        Result.top = std::min(Result.top, box.top);
        Result.right = std::max(Result.right, box.right);
        Result.bottom = std::max(Result.bottom, box.bottom);
    }
    Empty = false;
}

TVisitorPixelExtentInBitmap::TVisitorPixelExtentInBitmap(TRect& result, const TScaler& scaler)
    : TVisitorPixelExtent(result), Scaler(scaler) {}

void TVisitorPixelExtentInBitmap::Visit(TWayPoint& point) {
    if (Scaler.IsMapAvailable(point.Pos)) Add(point);
}

TVisitorPixelExtentInPart::TVisitorPixelExtentInPart(TRect& result, int part, int parts, double totalMetres)
    : TVisitorPixelExtent(result), End(totalMetres) {
    // Part 2 of 4 over 1000 m accepts 249.999 to 500.001 m. With parts at 0 or part beyond parts,
    // the range stays 0 to totalMetres.
    if (parts > 0 && part <= parts) {
        Start = (part - 1) * totalMetres / parts - 0.001;
        End = part * totalMetres / parts + 0.001;
    }
}

void TVisitorPixelExtentInPart::Visit(TWayPoint& point) {
    const double metres = UnitToMeters(point.Dist3D.Value, point.Dist3D.GetUnit());
    if (Start <= metres && metres <= End) Add(point);
}

TVisitorMapExtent::TVisitorMapExtent(TPos& topLeft, TPos& bottomRight)
    : TopLeft(topLeft), BottomRight(bottomRight) {}

void TVisitorMapExtent::Visit(TWayPoint& point) {
    if (First) {
        TopLeft = point.Pos;
        BottomRight = point.Pos;
    } else {
        TopLeft.x = std::min(TopLeft.x, point.Pos.x);
        // Map y grows northwards, so the top takes the maximum, unlike the screen boxes above.
        TopLeft.y = std::max(TopLeft.y, point.Pos.y);
        BottomRight.x = std::max(BottomRight.x, point.Pos.x);
        BottomRight.y = std::min(BottomRight.y, point.Pos.y);
        // The corners no longer stand for a real point.
        TopLeft.ClearCache();
        BottomRight.ClearCache();
    }
    First = false;
}

void TVisitorZExtent::Visit(TWayPoint& point) {
    const float altitude = point.Altitude;
    if (FirstPoint) {
        // Starting from the first altitude rather than 0 keeps a route wholly above or below zero
        // from having 0 as an extreme.
        Min = Max = Sum = altitude;
        Count = 1;
    } else {
        ++Count;
        Min = std::min(Min, altitude);
        Max = std::max(Max, altitude);
        Sum += altitude;
    }
    TVisitor::Visit(point);
}

void TVisitorZExtent::GetResult(TAltitude& min, TAltitude& max, TAltitude& mean) const {
    min = Min;
    max = Max;
    mean = Count == 0 ? 0.0f : Sum / static_cast<float>(Count);
}

void TVisitorMaxSpeed::Visit(TWayPoint& point) {
    if (FirstPoint)
        MaxSpeed = -100.0;
    else
        MaxSpeed = std::max(MaxSpeed, MeasuredSpeedBetween(point, *Previous));
    TVisitor::Visit(point);
}

void TVisitorComputeDeniv::Visit(TWayPoint& point) {
    if (!FirstPoint && !point.SectionStart) {
        // Altitudes 100, 120, 110 give Gain 20, Loss -10 and Net 10; Net stays the sum of the
        // other two, up to float rounding.
        const float d = point.Altitude - Previous->Altitude;
        Net += d;
        if (d > 0)
            Gain += d;
        else
            Loss += d;
    }
    TVisitor::Visit(point);
}

void TVisitorRecalculeScreen::Visit(TWayPoint& point) {
    point.RecalcScreen(Scaler);
}

void TVisitorRecalculeMap::Visit(TWayPoint& point) {
    point.RecalcMap(Scaler);
}

void TVisitorOffsetScreen::Visit(TWayPoint& point) {
    // The position is made whole before the shift, so no fraction is carried into the moved point.
    point.Screen.x = ToWholePixel(point.Screen.x) + Dx;
    point.Screen.y = ToWholePixel(point.Screen.y) + Dy;
}

TVisitorChangeScaler::TVisitorChangeScaler(const TScaler& source, const TScaler& target)
    : Source(source), Target(target), GridsDiffer(target.GridDiffers(source)) {}

void TVisitorChangeScaler::Visit(TWayPoint& point) {
    if (GridsDiffer) {
        try {
            TSemicircle gps{0.0, 0.0, 0.0, 0.0f, false};
            if (point.Pos.GetSemicircle(gps, Source)) point.Pos.SetSemicircle(gps, Target);
        } catch (const std::exception&) {
            // A conversion failure (the map plug-in) leaves this point where it was.
        }
    }
    // Runs even when the grids agree or the conversion failed, since the screen position depends
    // on the target in each case.
    point.RecalcScreen(Target);
}
