#pragma once
// The lines of the route page's information list: facts about the current point,
// then statistics of a range of the route (whole route, first to last selected
// point, or the current point's section). The statistics are kept while their
// range and the document stay the same.
#include <cstdint>
#include <string>
#include <vector>

class TRoute;

enum TRouteInfoMode { imWholeRoute = 0, imSelection = 1, imSection = 2 };

// Where the statistics were last computed. Keyed on point indices, never on
// list positions, which deleted points leave dangling; and on a revision that
// the window advances on every change of document.
struct TRouteInfoCache {
    bool valid = false;
    int first = -1;
    int last = -1;
    int mode = -1;
    int row = -1;
    std::size_t pointCount = 0;
    std::uint64_t revision = 0;
};

// The area row's value: square metres and hectares under 20000 m², else square kilometres.
std::string AreaText(double squareMetres);

// Rebuilds rows for the document. mode is the combo's choice, switched back to the
// whole route when at most one point is selected. When the cache says nothing
// changed the statistics rows already in rows are kept; the document's
// statistics-dirty flag is cleared after each computation. Returns whether the
// statistics were computed.
bool BuildRouteInfoRows(TRoute& route, int& mode, TRouteInfoCache& cache, std::uint64_t revision,
                        std::vector<std::string>& rows);
