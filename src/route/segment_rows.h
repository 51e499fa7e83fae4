#pragma once
// The pixels a round pen of an even width covers along a segment, row by row:
// those whose centres lie within half the width of the segment. A long route
// at a small zoom is thousands of segments a few pixels long, most of them with
// the same few shapes: the rows of a short segment are worked out once, for
// the same segment from the origin, and moved to where it lies. Coordinates of
// a few million pixels at most keep the moved rows exactly those worked out in
// place.
#include <QPoint>

#include <vector>

// The covered pixels first..last of a row; none when first > last.
struct TRowRun {
    int first = 0;
    int last = -1;
};

class TSegmentRows {
public:
    explicit TSegmentRows(int penWidth);
    int PenWidth() const { return Width; }

    // The runs of the rows the segment from `from` to `to` may cover, within
    // [top, bottom): those rows are returned in top and bottom, and the runs,
    // one a row and relative to from.x(), are valid until the next call.
    const TRowRun* Rows(QPoint from, QPoint to, int& top, int& bottom);

private:
    // Segments of at most this many pixels across and down keep their rows.
    static constexpr int Short = 16;

    int Width;
    double Radius;
    int Reach; // rows beyond an end's that a disc around it may cover
    std::vector<double> Half;
    std::vector<int> Kept; // each short segment's first run in KeptRuns, -1 until worked out
    std::vector<TRowRun> KeptRuns;
    std::vector<TRowRun> Scratch; // the runs of a long segment
};

// The pixels of row `y` whose centres lie within `radius` of the segment from
// `from` to `to`: false when there are none, else the first and last.
bool CoveredSpan(QPoint from, QPoint to, double radius, int y, int& first, int& last);
