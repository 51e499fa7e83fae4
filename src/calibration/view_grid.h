#pragma once
// The coordinate grid the map view draws over the map when the options show it:
// the options' grid system and step over the area being repainted, with the
// labels along the edges of the visible rectangle when asked.
#include "foundation/rect.h"

#include <string>

class QPainter;
class TScaler;

// error: "" or why no grid could be drawn (a step too small or too large for the zoom).
void DrawViewGrid(QPainter& painter, const TScaler& view, const TRect& area, const TRect& visible,
                  bool labels, std::string& error);
