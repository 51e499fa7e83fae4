#pragma once
// The corridor along a route: the band of a given half-width around every
// segment inside a section, and a disc around every point. The map picture is
// printed only inside it.
#include "geodesy/grid_pos.h"

#include <QPoint>
#include <QRegion>

#include <vector>

class TRoute;

// The perpendicular offset of length radius for segment a-b (integer pixels);
// false for a segment of zero length.
bool CorridorOffset(const TPixelPos& a, const TPixelPos& b, int radius, QPoint& offset);

// The four corners of the band around segment a-b; false (polygon untouched)
// for a segment of zero length.
bool CorridorSegment(const TPixelPos& a, const TPixelPos& b, int radius, std::vector<QPoint>& polygon);

// The corridor over the route's screen positions; an empty region for a route without points.
QRegion BuildCorridorRegion(const TRoute& route, int radius);
