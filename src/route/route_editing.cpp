// Changes to the point list: adding, inserting, deleting, moving, reversing,
// re-starting a loop, removing coinciding points, recording and pasting.
#include "route/point_merge.h"
#include "route/route.h"
#include "route/route_visitors.h"

#include <algorithm>
#include <iterator>

void TRoute::AddPoint(const TPos& pos, const TAltitude& altitude, bool interp, bool sectionStart,
                      const std::string& name, const std::string& notes) {
    // The first point of a route starts a section whatever the caller asks, as there is nothing
    // before it to join.
    TWayPoint point(pos, altitude, interp, sectionStart || Points.empty(), name, notes, std::string(),
                    Scaler);
    if (!Points.empty()) point.Color = Points.back().Color;
    Points.push_back(point);
    SetCurrent(std::prev(Points.end()));
    ComputeDistances();
}

// An empty route goes through AddPoint, which forces the section start. With points but no current
// one, Current is end(), so the new point is appended and keeps its own colour.
void TRoute::InsertPoint(const TPos& pos, const TAltitude& altitude, bool interp, bool sectionStart,
                         const std::string& name) {
    if (Points.empty()) {
        AddPoint(pos, altitude, interp, sectionStart, name, std::string());
        return;
    }
    TWayPoint point(pos, altitude, interp, sectionStart, name, std::string(), std::string(), Scaler);
    if (Current != Points.end()) point.Color = Current->Color;
    SetCurrent(Points.insert(Current, point));
    ComputeDistances();
}

bool TRoute::DeleteSelected() {
    if (Points.empty()) return false;
    const iterator first = FirstSelected();
    // The place for Current is chosen before anything is erased: the point before the selection,
    // which is not selected itself and so survives. end() marks that there is none.
    iterator current = first == Points.begin() ? Points.end() : std::prev(first);
    if (first != Points.end() && first->SectionStart) {
        const iterator after = std::next(LastSelected());
        if (after != Points.end()) {
            // The start of a section passes to the point after the selection, or that point would
            // be joined to the previous section. With A (a start), B and C, deleting A and B makes
            // C the start and the current point.
            after->SectionStart = true;
            current = after;
        }
    }
    // Erasing from a list invalidates only the iterators of the erased points, so current stays
    // usable.
    for (auto it = Points.begin(); it != Points.end();)
        it = it->Selected ? Points.erase(it) : std::next(it);
    // When no point is left, begin() equals end(), and Current becomes end().
    if (current == Points.end()) current = Points.begin();
    SetCurrent(current);
    ComputeDistances();
    return true;
}

bool TRoute::OffsetSelection(int dx, int dy, bool balises) {
    TVisitorOffsetScreen offset(dx, dy);
    if (balises) return AcceptSelectedBalises(offset);
    AcceptSelected(offset);
    return true;
}

void TRoute::Reverse() {
    Points.reverse();
    if (!Points.empty()) {
        // The flags travel with their points, so in a route of one section the old start now
        // stands last. Clearing the back before setting the front matters for a single point,
        // which is both and must end as a start.
        Points.back().SectionStart = false;
        Points.front().SectionStart = true;
    }
    ComputeDistances();
}

// Rotates the list so that the current point comes first, then closes the loop with a copy of it.
// A B C D A with C current becomes C D A A B, then C D A B once the doubled A is merged, and
// finally C D A B C.
void TRoute::ChangeStartPoint() {
    if (Points.empty() || Current == Points.end() || Current == Points.begin()) return;
    const bool currentStartsSection = Current->SectionStart;
    // In a closed loop the old first point lands right after its twin, where a section start would
    // cut the line. In an open route the flag stays, so no line joins the old end to the old
    // beginning.
    if (Points.front().Pos.IsSameXY(Points.back().Pos)) Points.front().SectionStart = false;
    Points.splice(Points.end(), Points, Points.begin(), Current);
    RemoveDuplicatePoints();
    Current = Points.begin();
    Current->SectionStart = true;
    Current->Interp = false;
    // A point that already started a section gets no closing copy.
    if (!currentStartsSection) {
        TWayPoint closing = Points.front();
        closing.SectionStart = false;
        closing.Selected = false;
        closing.Interp = false;
        Points.push_back(closing);
    }
    ComputeDistances();
}

namespace {

// Points for which same(point, kept) holds go, kept being the point kept before
// them; a current point that goes leaves current on that kept point. With
// merge, the kept point takes what it lacks of each point that goes.
template <typename Same>
void RemovePointsLike(std::list<TWayPoint>& points, TRoute::iterator& current, Same same, bool merge) {
    if (points.empty()) return;
    TRoute::iterator kept = points.begin();
    for (TRoute::iterator it = std::next(kept); it != points.end();) {
        if (same(*it, *kept)) {
            if (merge) TakeWhatIsMissing(*kept, *it);
            // Current must leave the point before the erase, which would make it a dangling
            // iterator. The front of the list is never removed, so kept is valid throughout.
            if (it == current) current = kept;
            it = points.erase(it);
        } else {
            kept = it++;
        }
    }
}

} // namespace

// Only a point at the very place of the one before it goes, whatever the zoom:
// a tolerance in view pixels removed real points of a zoomed-out view.
void TRoute::RemoveDuplicatePoints() {
    // Only consecutive points are compared, so a loop that ends where it began keeps its last
    // point as long as another place lies between.
    RemovePointsLike(
        Points, Current,
        [](const TWayPoint& p, const TWayPoint& kept) {
            return p.Pos.x == kept.Pos.x && p.Pos.y == kept.Pos.y;
        },
        true);
}

// Distances are measured from the last kept point, not from the one just removed. With a tolerance
// of 5, points at 0, 3, 4 and 6 metres along a line leave 0 and 6, although 6 is only 2 from 4. A
// tolerance of 0 removes nothing, and what a removed point held is not merged.
void TRoute::RemoveClosePoints(double tolerance) {
    RemovePointsLike(
        Points, Current,
        [tolerance](const TWayPoint& p, const TWayPoint& kept) { return p.Distance3D(kept) < tolerance; },
        false);
}

void TRoute::AddTrackPoint(const TWayPoint& point) {
    if (Points.empty() || point.Pos.Distance(Points.back().Pos) > 1.0) {
        Points.push_back(point);
        return;
    }
    // A point within 1.0 of the last one is dropped, unless the last has Interp set and the new
    // one does not: then it takes that place. Assigning in place keeps iterators to the last point
    // valid.
    if (Points.back().Interp && !point.Interp) Points.back() = point;
}

void TRoute::ClearSectionStarts() {
    for (TWayPoint& point : Points)
        point.SectionStart = false;
}

// Copies the points of source in, but with reverse set source itself is left reversed. With A B C
// and B current, pasting X Y gives A B X Y C, or A X Y B C with before. Without a current point
// they go to the end.
void TRoute::Paste(TRoute& source, bool reverse, bool before) {
    Modified = true;
    if (reverse) source.Reverse();
    const bool wasEmpty = Points.empty();
    iterator place = Points.end();
    if (!wasEmpty && Current != Points.end()) place = before ? Current : std::next(Current);
    Points.insert(place, source.Points.begin(), source.Points.end());
    // This runs over the whole route, not only the two seams, so older consecutive duplicates are
    // merged too.
    RemoveDuplicatePoints();
    if (wasEmpty && !Points.empty()) SetCurrent(std::prev(Points.end()));
    if (!source.BaliseSets.empty() && !BaliseSets.empty()) {
        const TBaliseSet& from = source.BaliseSets.front();
        TBaliseSet& to = BaliseSets.front();
        to.Points.insert(to.Points.end(), from.Points.begin(), from.Points.end());
        // The set's index was built for the points it held earlier, so it must be dropped once
        // others are added.
        to.InvalidateIndex();
    }
}

// Compares addresses, not contents, so two points with equal values stay distinct. TripOf relies
// on this to tell which trip holds a point, with end() meaning that it is not there.
TRoute::iterator TRoute::FindPoint(const TWayPoint* point) {
    if (!point) return Points.end();
    for (auto it = Points.begin(); it != Points.end(); ++it)
        if (&*it == point) return it;
    return Points.end();
}
