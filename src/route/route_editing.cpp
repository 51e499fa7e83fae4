// Changes to the point list: adding, inserting, deleting, moving, reversing,
// re-starting a loop, removing coinciding points, recording and pasting.
#include "route/route.h"
#include "route/route_visitors.h"

#include <algorithm>
#include <iterator>

void TRoute::AddPoint(const TPos& pos, const TAltitude& altitude, bool interp, bool sectionStart,
                      const std::string& name, const std::string& notes) {
    TWayPoint point(pos, altitude, interp, sectionStart || Points.empty(), name, notes, std::string(),
                    Scaler);
    if (!Points.empty()) point.Color = Points.back().Color;
    Points.push_back(point);
    SetCurrent(std::prev(Points.end()));
    ComputeDistances();
}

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
    iterator current = first == Points.begin() ? Points.end() : std::prev(first);
    if (first != Points.end() && first->SectionStart) {
        const iterator after = std::next(LastSelected());
        if (after != Points.end()) {
            after->SectionStart = true;
            current = after;
        }
    }
    for (auto it = Points.begin(); it != Points.end();)
        it = it->Selected ? Points.erase(it) : std::next(it);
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
        Points.back().SectionStart = false;
        Points.front().SectionStart = true;
    }
    ComputeDistances();
}

void TRoute::ChangeStartPoint() {
    if (Points.empty() || Current == Points.end() || Current == Points.begin()) return;
    const bool currentStartsSection = Current->SectionStart;
    if (Points.front().Pos.IsSameXY(Points.back().Pos)) Points.front().SectionStart = false;
    Points.splice(Points.end(), Points, Points.begin(), Current);
    RemoveDuplicatePoints();
    Current = Points.begin();
    Current->SectionStart = true;
    Current->Interp = false;
    if (!currentStartsSection) {
        TWayPoint closing = Points.front();
        closing.SectionStart = false;
        closing.Selected = false;
        closing.Interp = false;
        Points.push_back(closing);
    }
    ComputeDistances();
}

void TRoute::RemoveDuplicatePoints() {
    RemoveClosePoints(0.1 * Scaler.ScreenDistance(nullptr, nullptr));
}

void TRoute::RemoveClosePoints(double tolerance) {
    if (Points.empty()) return;
    iterator kept = Points.begin();
    for (iterator it = std::next(kept); it != Points.end();) {
        if (it->Distance3D(*kept) < tolerance) {
            // The current point goes with it: the kept point it coincides with takes its place.
            if (it == Current) Current = kept;
            it = Points.erase(it);
        } else {
            kept = it++;
        }
    }
}

void TRoute::AddTrackPoint(const TWayPoint& point) {
    if (Points.empty() || point.Pos.Distance(Points.back().Pos) > 1.0) {
        Points.push_back(point);
        return;
    }
    if (Points.back().Interp && !point.Interp) Points.back() = point;
}

void TRoute::ClearSectionStarts() {
    for (TWayPoint& point : Points)
        point.SectionStart = false;
}

void TRoute::Paste(TRoute& source, bool reverse, bool before) {
    Modified = true;
    if (reverse) source.Reverse();
    const bool wasEmpty = Points.empty();
    iterator place = Points.end();
    if (!wasEmpty && Current != Points.end()) place = before ? Current : std::next(Current);
    Points.insert(place, source.Points.begin(), source.Points.end());
    RemoveDuplicatePoints();
    if (wasEmpty && !Points.empty()) SetCurrent(std::prev(Points.end()));
    if (!source.BaliseSets.empty() && !BaliseSets.empty()) {
        const TBaliseSet& from = source.BaliseSets.front();
        TBaliseSet& to = BaliseSets.front();
        to.Points.insert(to.Points.end(), from.Points.begin(), from.Points.end());
        to.InvalidateIndex();
    }
}

TRoute::iterator TRoute::FindPoint(const TWayPoint* point) {
    if (!point) return Points.end();
    for (auto it = Points.begin(); it != Points.end(); ++it)
        if (&*it == point) return it;
    return Points.end();
}
