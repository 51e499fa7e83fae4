/*
 * Holds a document: its points with a current one and a selection, and the releves, beacon sets,
 * trips and mobiles around them. Most work on points goes through visitors, which the Accept
 * functions lead over a chosen part of the document. Current is an iterator into Points, so
 * whatever replaces or empties that list must set it again. Sections are not stored but found from
 * the SectionStart flags. Screen and map positions both depend on Scaler and are recomputed by
 * passing a visitor over the layers.
 */
#include "route/route.h"

#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/pixel.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "platform/string_false_alarms.h"
#include "route/canvas.h"
#include "route/route_visitors.h"

#include <QString>

#include <iterator>

namespace {

// Gives the member function the plain signature that Install() takes; the registration below
// happens during static initialisation, as a side effect of setting the constant.
platform::TOutcome ReadDocumentFile(TRoute& document, const std::string& fileName,
                                    platform::TProgress& progress) {
    return document.ReadDocument(fileName, progress);
}

// Beacon sets loaded from documents read them through the document reader.
const bool documentReaderInstalled = (DocumentReader().Install(ReadDocumentFile), true);

} // namespace

TRoute::TRoute() : Current(Points.end()) {
    Curve.Route = this;
    Scaler.Reset();
    Reset();
}

// The default constructor runs first, so that Curve.Route points to this object: the assignment
// leaves Curve alone.
TRoute::TRoute(const TRoute& source) : TRoute() {
    *this = source;
}

TRoute::TRoute(TRoute&& source) noexcept : TRoute() {
    *this = std::move(source);
}

void TRoute::CopyScalars(const TRoute& source) {
    CurrentReleve = source.CurrentReleve;
    Name = source.Name;
    FileName = source.FileName;
    Notes = source.Notes;
    Modified = source.Modified;
    Scaler.Assign(source.Scaler);
    Position = source.Position;
    Color = source.Color;
    IsTrip = source.IsTrip;
    NamesVisible = source.NamesVisible;
}

TRoute& TRoute::operator=(const TRoute& source) {
    if (&source == this) return *this;
    // An iterator of the source is of no use in the copied list, so the current point is carried
    // over as an index: the third point gives 2, and std::next() finds the third node of the copy.
    const auto currentIndex =
        std::distance(source.Points.begin(), std::list<TWayPoint>::const_iterator(source.Current));
    const bool hasCurrent = source.Current != source.Points.end();
    Points = source.Points;
    Releves = source.Releves;
    BaliseSets = source.BaliseSets;
    Trips = source.Trips;
    Mobiles = source.Mobiles;
    Current = hasCurrent ? std::next(Points.begin(), currentIndex) : Points.end();
    CopyScalars(source);
    return *this;
}

TRoute& TRoute::operator=(TRoute&& source) noexcept {
    if (&source == this) return *this;
    // List nodes move with their list, but the end position belongs to each list.
    const bool hasCurrent = source.Current != source.Points.end();
    // Saved before the lists move, as is hasCurrent: afterwards the node belongs to this list and
    // may no longer be compared with the end of the source's.
    const iterator current = source.Current;
    Points = std::move(source.Points);
    Current = hasCurrent ? current : Points.end();
    Releves = std::move(source.Releves);
    BaliseSets = std::move(source.BaliseSets);
    Trips = std::move(source.Trips);
    Mobiles = std::move(source.Mobiles);
    // Has to come before source.Clear(), which wipes the name, file name and notes copied here.
    CopyScalars(source);
    // The source stays a valid, empty document.
    source.Points.clear();
    source.Current = source.Points.end();
    source.Clear();
    return *this;
}

// Goes further than Clear(), which leaves the calibration and its picture in place.
void TRoute::Reset() {
    Clear();
    *Scaler.picture = QImage();
    Scaler.picturePath.clear();
}

void TRoute::ForgetFile() {
    FileName.clear();
    Modified = true;
}

void TRoute::Clear() {
    Name = LoadStr(strid::Untitled);
    FileName.clear();
    Notes.clear();
    Modified = false;
    StatsDirty = true;
    Points.clear();
    // Clearing the list invalidates an iterator to any of its points, so Current goes back to the
    // end, which stands for no current point.
    Current = Points.end();
    Curve.Route = this;
    Curve.ForgetMarkedPoint();
    Releves.clear();
    BaliseSets.clear();
    // A cleared document still holds one beacon set, newly made.
    BaliseSets.emplace_back();
    Mobiles.clear();
    Trips.clear();
    Position.Selected = false;
}

// ---- Current point, current releve, selection ----

void TRoute::SetCurrent(iterator point) {
    Current = point;
    // Makes the selection exactly this point; with Points.end() nothing matches and every point is
    // deselected.
    for (auto it = Points.begin(); it != Points.end(); ++it)
        it->Selected = it == point;
}

void TRoute::SetCurrentReleve(int index) {
    // The cast turns a negative index into a huge one, so a single comparison rejects both ends;
    // -1 leaves CurrentReleve as it was.
    if (static_cast<unsigned>(index) < Releves.size()) CurrentReleve = index;
}

TRoute::iterator TRoute::FirstSelected() {
    // Without a selection the current point stands in for it. That may be Points.end(), so callers
    // must test the result before using it.
    for (auto it = Points.begin(); it != Points.end(); ++it)
        if (it->Selected) return it;
    return Current;
}

TRoute::iterator TRoute::LastSelected() {
    for (auto it = Points.end(); it != Points.begin();) {
        // Stepping back comes first because the end position holds no point to look at.
        --it;
        if (it->Selected) return it;
    }
    return Current;
}

int TRoute::SelectedCount() {
    TVisitorCountPoints count;
    AcceptSelected(count);
    return count.Count;
}

// Works on screen positions, which must be up to date. Without a rectangle everything counts as
// inside.
void TRoute::SelectInRect(bool addOnly, const TRect* rect, std::vector<TRect>* rects, TCanvas* canvas) {
    auto inside = [rect](const TWayPoint& p) {
        return !rect || rect->Contains(TPoint{ToPixel(p.Screen.x), ToPixel(p.Screen.y)});
    };
    for (auto it = Points.begin(); it != Points.end(); ++it) {
        const bool in = it == Current || inside(*it);
        // With addOnly a point outside keeps its state; without it, the point is deselected. The
        // current point always counts as inside. Points whose state does not change are not drawn.
        if ((!addOnly || in) && it->Selected != in) {
            it->Selected = in;
            // Redrawn, or its rectangles collected; the canvas measures the label either way.
            if (canvas) it->DrawPoint(*canvas, true, rects);
        }
    }
    for (TBaliseSet& set : BaliseSets)
        for (TWayPoint& p : set.Points) {
            const bool in = inside(p);
            if ((!addOnly || in) && p.Selected != in) {
                p.Selected = in;
                if (canvas) p.DrawBalise(*canvas, set.NamesVisible, rects);
            }
        }
}

STRING_FALSE_ALARMS_OFF
void TRoute::GetSelectionProperties(TWayPoint& values, TWayPoint& same) {
    // same starts with a filled mark in each field, and a field is emptied, or set to its neutral
    // value, once a selected point differs from the first. Two points named "A" and "B" leave "A"
    // in values.Name and an empty same.Name. With no selection values is untouched and the marks
    // stay.
    same.Pos.x = 1.0;
    same.Pos.y = 1.0;
    same.Altitude = 1.0f;
    same.Interp = true;
    same.SectionStart = true;
    same.Name = "1";
    same.Notes = "1";
    same.Picture = "1";
    same.Symbol = 1;
    same.Color = 0xFF0000;
    bool first = true;
    for (const TWayPoint& p : Points) {
        if (!p.Selected) continue;
        if (first) {
            values = p;
            first = false;
            continue;
        }
        if (p.Pos.x != values.Pos.x) same.Pos.x = 0.0;
        if (p.Pos.y != values.Pos.y) same.Pos.y = 0.0;
        if (float(p.Altitude) != float(values.Altitude)) same.Altitude = 0.0f;
        if (p.Interp != values.Interp) same.Interp = false;
        if (p.SectionStart != values.SectionStart) same.SectionStart = false;
        if (p.Name != values.Name) same.Name.clear();
        if (p.Notes != values.Notes) same.Notes.clear();
        if (p.Picture != values.Picture) same.Picture.clear();
        if (p.Symbol != values.Symbol) same.Symbol = -1;
        if (p.Color != values.Color) same.Color = clDefaultColor;
    }
}
STRING_FALSE_ALARMS_ON

// ---- Sections ----

int TRoute::SectionCount() const {
    // The first point opens a section even without the flag: five points with only the third
    // flagged make two sections.
    int count = 0;
    for (auto it = Points.begin(); it != Points.end(); ++it)
        if (it == Points.begin() || it->SectionStart) ++count;
    return count;
}

// Gives the section as a half-open range, last being the start of the next one. With flags on
// points 2 and 4, counted from 0, point 3 gives 2 and 4. Points.end() gives the whole route.
void TRoute::FindSection(iterator point, iterator& first, iterator& last) {
    first = Points.begin();
    for (auto it = point; it != Points.end();) {
        if (it->SectionStart) {
            first = it;
            break;
        }
        if (it == Points.begin()) break;
        --it;
    }
    // The search begins after the point, since its own flag would otherwise close the section at
    // once.
    last = point == Points.end() ? Points.end() : std::next(point);
    while (last != Points.end() && !last->SectionStart)
        ++last;
}

void TRoute::GetSection(int index, iterator& first, iterator& last) {
    // Sections are numbered from 1. An index that matches none, 0 included, gives the whole route.
    int number = 0;
    for (auto it = Points.begin(); it != Points.end(); ++it) {
        if (it == Points.begin() || it->SectionStart) ++number;
        if (number == index && (it == Points.begin() || it->SectionStart)) {
            FindSection(it, first, last);
            return;
        }
    }
    first = Points.begin();
    last = Points.end();
}

// ---- Colour ----

TColor TRoute::GetColor() const {
    if (Color != clDefaultColor) return Color;
    return IsTrip ? GetOptions().TripDefaultColor : GetOptions().RouteColor;
}

void TRoute::SetColor(TColor colour) {
    const TColor optionDefault = IsTrip ? GetOptions().TripDefaultColor : GetOptions().RouteColor;
    // A colour equal to the option's is stored as clDefaultColor, so the route follows the option
    // when it changes later. IsTrip decides which option counts.
    Color = colour == optionDefault ? clDefaultColor : colour;
}

// ---- Traversals ----

void TRoute::AcceptRange(TVisitor& v, iterator first, iterator last) {
    // The iterator advances after the visit, so a visitor must not remove the point it is given.
    for (auto it = first; it != last; ++it)
        v.Visit(*it);
}

void TRoute::Accept(TVisitor& v) {
    AcceptRange(v, Points.begin(), Points.end());
}

// Visits the whole stretch between the outermost selected points, unselected ones included, unlike
// AcceptSelected(): with points 1 and 4 selected it visits 1, 2, 3 and 4. Without a selection it
// visits the current point alone.
void TRoute::AcceptSelection(TVisitor& v) {
    const iterator first = FirstSelected();
    const iterator last = LastSelected();
    // No point to start from or to end at (an empty route, or a trip without current point).
    if (first == Points.end() || last == Points.end()) return;
    AcceptRange(v, first, std::next(last));
}

void TRoute::AcceptSelected(TVisitor& v) {
    for (TWayPoint& p : Points)
        if (p.Selected) v.Visit(p);
}

bool TRoute::AcceptSelectedBalises(TVisitor& v) {
    bool visited = false;
    for (TBaliseSet& set : BaliseSets) {
        // Sets with a file of their own are passed over, even if some of their beacons are
        // selected.
        if (!set.FileName.empty()) continue;
        set.InvalidateIndex(); // the visitor may move the beacons
        for (TWayPoint& p : set.Points)
            if (p.Selected) {
                v.Visit(p);
                visited = true;
            }
    }
    return visited;
}

void TRoute::AcceptReleves(TVisitor& v, int mode, bool firstPointOnly) {
    for (std::size_t i = 0; i < Releves.size(); ++i) {
        const bool current = static_cast<std::int32_t>(i) == CurrentReleve;
        // Mode 1 keeps only the current releve and mode 2 all the others; any other value, such as
        // 0, lets every releve through.
        if ((mode == 1 && !current) || (mode == 2 && current)) continue;
        // Raised again for each releve, so a visitor that lowers it after a point starts afresh on
        // the next chain.
        v.FirstPoint = true;
        Releves[i].Accept(v, firstPointOnly);
    }
}

void TRoute::AcceptMobiles(TVisitor& v) {
    for (TWayPoint& p : Mobiles)
        v.Visit(p);
}

void TRoute::AcceptBaliseSets(TVisitor& v, bool visibleOnly) {
    for (TBaliseSet& set : BaliseSets)
        if (!visibleOnly || set.Visible) set.Accept(v);
}

void TRoute::AcceptInlineBaliseSets(TVisitor& v) {
    for (TBaliseSet& set : BaliseSets)
        if (set.FileName.empty()) set.Accept(v);
}

void TRoute::AcceptTrips(TVisitor& v) {
    // Only the trips' own points are visited, not the releves or beacons they may hold.
    for (TRoute& trip : Trips)
        trip.Accept(v);
}

void TRoute::AcceptAllLayers(TVisitor& v) {
    Accept(v);
    AcceptReleves(v, 0, false);
    // Hidden sets are included, so that their positions are right when they are shown again.
    AcceptBaliseSets(v, false);
    AcceptTrips(v);
    AcceptMobiles(v);
}

// ---- Positions and units ----

void TRoute::RecalcScreen() {
    TVisitorRecalculeScreen v(Scaler);
    AcceptAllLayers(v);
}

void TRoute::RecalcMap(bool selectedOnly) {
    TVisitorRecalculeMap v(Scaler);
    if (selectedOnly) {
        AcceptSelected(v);
        AcceptSelectedBalises(v);
    } else {
        AcceptAllLayers(v);
    }
    // Needed in both cases, as moving even one point changes the distances next to it.
    ComputeDistances();
}

void TRoute::ConvertAltitudeUnits() {
    const bool feet = GetOptions().Feet;
    // Each number is passed with the opposite of the Feet option, as one in the unit used before,
    // so the option must already hold its new value.
    for (TWayPoint& p : Points)
        p.Altitude.Set(p.Altitude, !feet);
}

void TRoute::ReloadGridParams() {
    TScaler copy;
    copy.Assign(Scaler);
    copy.ReadPluginGridParams();
    // The visitor needs the old and the new calibration together, so Scaler takes the new
    // parameters only after all layers are visited; the screen positions then follow from the new
    // ones.
    TVisitorChangeScaler v(Scaler, copy);
    AcceptAllLayers(v);
    Scaler.Assign(copy);
    RecalcScreen();
}

// ---- Labels, dates, live position ----

std::string TRoute::PointLabel(iterator point) {
    if (!point->Name.empty()) return point->Name;
    // An unnamed point with Interp set is labelled by its place in the list, counted from 1;
    // another one shows its altitude. The iterator must not be Points.end().
    if (point->Interp)
        return qorUtil::FormatC("Point %d", static_cast<int>(std::distance(Points.begin(), point)) + 1);
    return point->Altitude.TextWithUnit();
}

bool TRoute::HasDates() const {
    for (const TWayPoint& p : Points)
        if (p.HasDate()) return true;
    return false;
}

void TRoute::SetPosition(const TWayPoint* point) {
    if (!point) {
        Position.Selected = false;
        return;
    }
    Position = *point;
    // Selected tells whether there is a live position at all, so it is set after the copy, which
    // brings the point's own flag along.
    Position.Selected = true;
}

bool TRoute::HasBalises() const {
    // The sets themselves are examined because Clear() leaves one in place, so a filled list of
    // sets proves nothing.
    for (const TBaliseSet& set : BaliseSets)
        if (!set.Points.empty()) return true;
    return false;
}
