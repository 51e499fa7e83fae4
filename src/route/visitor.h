#pragma once
// The visitor through which every pass over the points of a document goes: the
// route, its releves, beacon sets, trips and mobiles hand their points one by one
// to Visit, and the visitor draws, measures or re-maps them.
class TWayPoint;

class TVisitor {
public:
    virtual ~TVisitor() = default;
    // Clears the first-point flag and records the point as the previous one.
    // Visitors that look at the previous point call it last.
    virtual void Visit(TWayPoint& point) {
        FirstPoint = false;
        Previous = &point;
    }

    // Set again by a traversal where a new chain of points starts.
    bool FirstPoint = true;
    // Points into the container being traversed; no visitor adds or removes points.
    TWayPoint* Previous = nullptr;
};
