// The map view's mouse: pressing, dragging points, beacons and labels, the
// selection rectangle, right-button panning and zooming, and the wheel. Drag
// feedback is drawn over the map in the paint event, never into it.
#include "calibration/map_plugin.h"
#include "foundation/options.h"
#include "foundation/pixel.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/windows/keyboard_helpers.h"
#include "route/canvas.h"
#include "route/undo.h"
#include "ui/map_press_decision.h"
#include "ui/windows/calibration_page.h"
#include "ui/windows/magnifier.h"
#include "ui/windows/main_window.h"

#include "ui/windows/map_view.h"
#include "ui/windows/measure_canvas.h"
#include "ui/windows/mobiles_opener.h"
#include "ui/zoom_steps.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

QPoint EventPos(const QMouseEvent* event) {
    return event->position().toPoint();
}

// The two corners may come in either order, as a band can be drawn up or to the left. From (50,
// 80) to (20, 100) gives left 20, top 80, right 50, bottom 100, so width and height are never
// negative for the size tests and the zoom.
TRect Normalised(const QPoint& a, const QPoint& b) {
    return TRect{std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                 std::max(a.y(), b.y())};
}

// The margin covers the outline, which is drawn on the edges themselves: a band from 10 to 20
// inflated by 2 repaints 8 to 22, so no dotted line is left behind when it moves.
TRect Inflated(const TRect& r, int by) {
    return TRect{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

} // namespace

void TfrmMain::InstallMapMouse() {
    TMapPaintBox* box = scrollMain->PaintBox();
    TMapMouseHandlers handlers;
    handlers.press = [this](QMouseEvent* e) { Guarded([&] { tpbMainMouseDown(e); }); };
    handlers.move = [this](QMouseEvent* e) { Guarded([&] { tpbMainMouseMove(e); }); };
    handlers.release = [this](QMouseEvent* e) { Guarded([&] { tpbMainMouseUp(e); }); };
    handlers.doubleClick = [this](QMouseEvent*) { tpbMainDblClick(); };
    handlers.wheel = [this](QWheelEvent* e) {
        Guarded([&] { FormMouseWheel(e->angleDelta().y(), e->modifiers()); });
    };
    box->SetMouseHandlers(std::move(handlers));
    box->SetOverlayHandler([this](QPainter& p, const QRect& area) {
        // A failure caught while painting is not dealt with inside the paint event: an empty
        // guarded call is queued and runs once control is back in the event loop. With the window
        // as its context, the call is dropped if the window is destroyed first.
        if (!platform::Barrier([&] { PaintOverlay(p, area); }))
            QTimer::singleShot(0, this, [this] { Guarded([] {}); });
    });
}

std::vector<TRect> TfrmMain::PointRects(int mode) {
    std::vector<TRect> rects;
    // Without points, Current refers to no point, so TracePoint must not be reached.
    if (route->Points.empty()) return rects;
    TMeasureCanvas canvas(scrollMain->PaintBox()->font(), &route->Scaler);
    route->TracePoint(canvas.get(), route->Current, mode, &rects);
    return rects;
}

// Works in three stages: look up what lies under the mouse, let DecidePress choose from those
// facts alone, then carry out the decision in a fixed order. Several steps end the press early, so
// moving one changes which later steps still happen. A drag is only armed here; DragStep begins it
// once the mouse has gone far enough.
void TfrmMain::tpbMainMouseDown(QMouseEvent* event) {
    const QPoint at = EventPos(event);
    const int X = at.x();
    const int Y = at.y();
    // Kept for every button and even while busy, before the test below, because a right click
    // zooms on release and ZoomAtPress reads the place from here.
    lastMousePos = at;
    if (event->button() != Qt::LeftButton || busy) return;
    const Qt::KeyboardModifiers mods = event->modifiers();
    TScaler& scaler = route->Scaler;
    TPos pos;
    // A failed conversion leaves no usable map position, and all the lookups below depend on it,
    // so the press is given up.
    if (!mapPlugin::CallGuarded([&] { scaler.ScreenToMap(TPixelPos{double(X), double(Y)}, pos); })) return;

    mapMouse::TPressInput in;
    in.capturing = captureTarget != nullptr;
    in.shift = mods & Qt::ShiftModifier;
    in.ctrl = mods & Qt::ControlModifier;
    in.balisePageActive = tabMain->currentWidget()->objectName() == QLatin1String("tabBalises");
    const bool scalePage = tabMain->currentWidget()->objectName() == QLatin1String("tabScale");
    in.calMarksShown = GetOptions().ShowRef || scalePage;
    in.pluginInUse = scaler.PluginInUse();

    TWayPoint* point = route->NearestPoint(pos, true, true, 0.0);
    in.point = point != nullptr;
    TRoute* trip = point ? route->TripOf(point) : nullptr;
    in.pointInTrip = trip != nullptr;
    int releve = -1;
    // A point under the mouse takes precedence over a releve, and a capture wants a place, not a
    // page change, so the releves are searched in neither case.
    if (!point && !in.capturing) releve = route->ReleveNear(pos);
    in.releve = releve >= 0;
    TWayPoint* balise = nullptr;
    TWayPoint* label = nullptr;
    int mobile = -1;
    // A releve hit rules out the rest: balise and label stay null and mobile stays -1, which the
    // decision reads as nothing there.
    if (!in.releve) {
        balise = route->BaliseNear(pos, true);
        TMeasureCanvas canvas(scrollMain->PaintBox()->font(), &scaler);
        label = route->LabelHitTest(canvas.get(), X, Y);
        mobile = route->MobileNear(pos);
    }
    in.balise = balise != nullptr;
    in.label = label != nullptr;
    in.mobile = mobile >= 0;
    // While the calibration is being edited the marks are taken from the working copy, so the hit
    // test follows the edited positions and not the ones still in force.
    TScaler* marks = scaler.editing && scaler.editCopy ? scaler.editCopy.get() : &scaler;
    const int calMark = in.pluginInUse ? -1 : marks->HitTestCalibrationPoint(X, Y);
    in.calMark = calMark >= 0;

    const mapMouse::TPressDecision d = mapMouse::DecidePress(in);
    if (d.selectReleve) {
        SelectReleve(releve);
        return;
    }
    if (d.showCalMark && ShowPage("tabScale")) calibrationPage->SelectCalPoint(calMark);
    // The mobiles window is told only when the change went through; a refused one leaves its
    // selection as it was.
    if (d.selectMobile && currentChanges.Change(ccMobile, [&] { route->SelectMobile(mobile); }))
        MobilesWindowSelect(*this, mobile);
    if (d.drag == mapMouse::TDragKind::Label) {
        // dragKind is 0 for points, 1 for balises and 2 for a label. If more than one drag is
        // armed during a press, the one set last wins, as they share dragKind and dragOrigin.
        dragKind = 2;
        dragLabelPoint = label;
        dragOrigin = at;
        dragStarted = dragging = false;
    }
    if (d.showRoutePage) ShowPage("tabRoute");
    if (d.selectBalise) {
        // The balises page's rules: Ctrl flips, Shift extends the range in the tree's order.
        SelectBalise(balise, mods & (Qt::ShiftModifier | Qt::ControlModifier));
        if (doubleClicked && openPointNotes) openPointNotes();
        // A Ctrl click may just have deselected the last balise; then there is nothing to move and
        // no drag is armed.
        if (route->HasSelectedBalise()) {
            dragKind = 1;
            dragOrigin = at;
        }
        dragStarted = dragging = false;
    }
    if (d.capture) {
        dragging = false;
        // What was typed goes to its point before the click reads the points' altitudes
        // (a new point carries the current one's); the calibration and the releve
        // dialog's picks take only a place.
        if (captureTarget->window() == this && !calibrationPage->IsCalibrationButton(captureTarget) &&
            !CommitEdits()) {
            CancelCaptureMode();
            return;
        }
        // A snapped click takes the place, altitude and Interp flag of the point or balise hit.
        // Otherwise the clicked place is kept: a new balise gets altitude 0 marked as
        // interpolated, other targets get the current point's altitude marked the same way, and
        // without a current point altitude 0 goes out unmarked.
        TPos delivered = pos;
        TAltitude altitude = 0.0f;
        bool interp = false;
        if (d.snapToPoint || d.snapToBalise) {
            const TWayPoint* hit = d.snapToPoint ? point : balise;
            delivered = hit->Pos;
            altitude = hit->Altitude;
            interp = hit->Interp;
        } else if (captureTarget->objectName() == QLatin1String("btAddBalise")) {
            interp = true;
        } else if (!route->Points.empty() && route->Current != route->Points.end()) {
            altitude = route->Current->Altitude;
            interp = true;
        }
        ApplyMapClick(at, delivered, altitude, interp);
        return;
    }
    if (d.pointAction == mapMouse::TPointAction::OpenTrip) {
        if (!AskSaveChanges()) OpenDocument(trip->FileName);
        return;
    }
    if (d.pointAction != mapMouse::TPointAction::None) {
        const TRoute::iterator it = route->FindPoint(point);
        // Refused: what was typed stays in its field and nothing moves.
        if (!(d.pointAction == mapMouse::TPointAction::ToggleSelection ? ToggleSelection(it)
                                                                       : SetCurrentPoint(it)))
            return;
        RefreshPointPanel();
        if (doubleClicked && openPointNotes) openPointNotes();
        // Armed only after the selection has been accepted, since the rectangles saved there are
        // those of the points as now selected.
        StartPointDrag(X, Y);
    }
    // True means the press was used up by the edge map, even if that map did not open, so the
    // selection is left alone.
    if (d.tryEdgeMap && OpenEdgeMap(X, Y, pos)) return;
    if (d.reduceSelection && route->SelectedCount() > 1 && !SetCurrentPoint(route->Current)) return;
    if (d.clearBalises && route->HasSelectedBalise()) SelectBalise(nullptr, Qt::NoModifier);
    if (d.consumeDoubleClick) doubleClicked = false;
}

// Arms the drag without moving anything. redrawRects keeps where the points stand now, so that the
// release can repaint the place they left; it must be filled before the first DragStep.
void TfrmMain::StartPointDrag(int x, int y) {
    dragKind = 0;
    dragOrigin = QPoint(x, y);
    redrawRects = PointRects(3);
    dragStarted = dragging = false;
}

void TfrmMain::tpbMainMouseMove(QMouseEvent* event) {
    if (busy) return;
    const QPoint at = EventPos(event);
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons & Qt::RightButton)
        PanStep(at.x(), at.y());
    else
        panAnchor.reset();
    // The hover display rests during a drag, a rubber band or a pan, but still runs while a drag
    // is armed and below its threshold.
    if (!dragging && !rubberBand && !panAnchor) MapHover(at, event->modifiers());
    // The creation line follows the mouse in the add and insert modes.
    if (captureTarget && (captureTarget->objectName() == QLatin1String("btAdd") ||
                          captureTarget->objectName() == QLatin1String("btInsert"))) {
        creationLineEnd = at;
        InvalidateOverlay();
    }
    if (!(buttons & Qt::LeftButton)) {
        // A band with no left button held means its release never arrived here; it is wiped and
        // dropped without zooming or selecting.
        if (rubberBand) {
            InvalidateOverlayRect(Inflated(*rubberBand, 2));
            rubberBand.reset();
        }
        return;
    }
    if (dragOrigin) {
        DragStep(at.x(), at.y());
        return;
    }
    // While a capture waits for its click, moving with the button down must not start a band.
    if (captureTarget && !rubberBand) return;
    if (!rubberBand) {
        // The first move only creates an empty band, anchored at that move's place and not at the
        // press; the following moves stretch it.
        rubberAnchor = at;
        rubberBand = TRect{at.x(), at.y(), at.x(), at.y()};
        return;
    }
    // The old outline is invalidated before the band changes and the new one after; leaving out
    // either would leave a stale or a missing edge.
    InvalidateOverlayRect(Inflated(*rubberBand, 2));
    rubberBand = Normalised(rubberAnchor, at);
    InvalidateOverlayRect(Inflated(*rubberBand, 2));
}

// Moves by the distance since the last step, as dragOrigin follows the mouse at the end. Pressed
// at x 100, a move to 110 that passes the threshold shifts by 10, and one to 113 then shifts by 3.
// Below the threshold the origin stays, so small moves add up until they pass it.
void TfrmMain::DragStep(int x, int y) {
    const int dx = x - dragOrigin->x();
    const int dy = y - dragOrigin->y();
    if (!dragging && !mapMouse::BeyondDragThreshold(dx, dy)) return;
    dragging = true;
    TMapPaintBox* box = scrollMain->PaintBox();
    if (!dragStarted) {
        box->setCursor(Qt::BlankCursor);
        dragStarted = true;
        const int label = dragKind == 1   ? strid::UndoBaliseDrag
                          : dragKind == 0 ? strid::UndoPointDrag
                                          : strid::UndoTextMove;
        // Pushed once per drag and before the first offset, so that the undo step holds the places
        // from before the whole drag, not from its middle.
        PushUndo(*route, LoadStr(label));
    }
    if (TfrmLoupe* loupe = ShownMagnifier())
        loupe->SetPosition(loupe->Position().x() + dx, loupe->Position().y() + dy, &route->Scaler);
    TMeasureCanvas canvas(box->font(), &route->Scaler);
    std::vector<TRect> rects;
    if (dragKind == 0) {
        // The rectangles are taken before the offset and again after it, so both the place left
        // and the place reached are repainted. The second set is needed only if something moved.
        rects = PointRects(3);
        if (route->OffsetSelection(dx, dy, false)) {
            const std::vector<TRect> after = PointRects(3);
            rects.insert(rects.end(), after.begin(), after.end());
        }
    } else if (dragKind == 1) {
        route->TraceSelectedBalises(canvas.get(), &rects);
        if (route->OffsetSelection(dx, dy, true)) route->TraceSelectedBalises(canvas.get(), &rects);
    } else if (dragLabelPoint) {
        const bool current = !route->Points.empty() && route->Current != route->Points.end() &&
                             &*route->Current == dragLabelPoint;
        const bool isBalise = route->IsBalisePoint(dragLabelPoint);
        TRect r;
        dragLabelPoint->GetLabelRect(*canvas.get(), current, isBalise, r);
        rects.push_back(r);
        dragLabelPoint->MoveLabel(static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy));
        dragLabelPoint->GetLabelRect(*canvas.get(), current, isBalise, r);
        rects.push_back(r);
    }
    InvalidateRects(rects);
    dragOrigin = QPoint(x, y);
}

void TfrmMain::PanStep(int x, int y) {
    // The first step only takes hold of the map; movement is measured from the next one on.
    if (!panAnchor) {
        panAnchor = QPoint(x, y);
        scrollMain->PaintBox()->setCursor(Qt::SizeAllCursor);
        return;
    }
    // Anchor minus mouse: dragged right from 100 to 130, dx is -30, the scroll bar goes back by 30
    // and the content follows the mouse to the right.
    const int dx = panAnchor->x() - x;
    const int dy = panAnchor->y() - y;
    TScaler& scaler = route->Scaler;
    if (scaler.PluginInUse()) {
        if (dx == 0 && dy == 0) return;
        mapPlugin::CallGuarded([&] {
            scaler.MoveMap(dx, dy);
            route->RecalcScreen();
        });
        InvalidateMap();
        // The plug-in's map is moved by increments, so here the anchor must follow the mouse, or
        // each step would add the whole distance again.
        panAnchor = QPoint(x, y);
        return;
    }
    // The anchor stays: the content moves under the mouse, so offsets stay relative to the grab.
    bool moved = false;
    for (const auto& [bar, d] :
         {std::pair{scrollMain->horizontalScrollBar(), dx}, std::pair{scrollMain->verticalScrollBar(), dy}}) {
        if (d == 0 || bar->maximum() <= bar->minimum()) continue;
        // setValue clamps to the bar's range, so at an edge the value may not change; comparing it
        // avoids updating the grid labels for nothing.
        const int before = bar->value();
        bar->setValue(before + d);
        moved = moved || bar->value() != before;
    }
    if (moved) UpdateGridLabels();
}

void TfrmMain::tpbMainMouseUp(QMouseEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    TMapPaintBox* box = scrollMain->PaintBox();
    if (event->button() == Qt::RightButton) {
        // An anchor means that the right button panned; without one it was a plain click, which
        // zooms. Neither touches the left button's drag state.
        if (panAnchor) {
            panAnchor.reset();
            box->unsetCursor();
        } else {
            ZoomAtPress((mods & (Qt::ShiftModifier | Qt::ControlModifier)) ? -1 : +1);
        }
        return;
    }
    if (dragOrigin && dragging) {
        // Comes before the distances, the panel and the pages, which must read the recomputed
        // positions.
        route->RecalcMap(true);
        if (dragKind == 0) {
            std::vector<TRect> rects = PointRects(3);
            rects.insert(rects.end(), redrawRects.begin(), redrawRects.end());
            InvalidateRects(rects);
            route->ComputeDistances();
            RefreshPointPanel();
        } else {
            InvalidateMap();
        }
        box->unsetCursor();
        // The drag hid the cursor; a capture still waiting needs its cross back, not the default
        // one.
        if (captureTarget) box->setCursor(Qt::CrossCursor);
        // Moved points and beacons change the lengths, the beacon tree and the releves' ends.
        RefreshEditingPages();
    }
    dragging = false;
    dragStarted = false;
    dragOrigin.reset();
    redrawRects.clear();
    dragLabelPoint = nullptr;
    if (!rubberBand) return;
    // Both sides must exceed the minimum, so a thin or accidental band does nothing. With Shift it
    // selects, otherwise it zooms. The member is cleared only at the end, because
    // SelectInRubberBand still reads it.
    const TRect band = *rubberBand;
    InvalidateOverlayRect(Inflated(band, 2));
    if (band.right - band.left > mapMouse::kRubberBandMinimum &&
        band.bottom - band.top > mapMouse::kRubberBandMinimum) {
        if (mods & Qt::ShiftModifier) {
            // The balises inside are selected too: the balise tree follows the document.
            if (currentChanges.Change(ccPoint, [this] { SelectInRubberBand(true); })) RefreshEditingPages();
        } else {
            ZoomToRect(band);
        }
    }
    rubberBand.reset();
}

// Turns over the pages that a list or field did not use reach the window too, and
// not spontaneous: only those handed on by a tool window step points.
void TfrmMain::wheelEvent(QWheelEvent* event) {
    if (!qorUtil::IsForwardedWheel(*event)) {
        QMainWindow::wheelEvent(event);
        return;
    }
    event->accept();
    Guarded([&] { FormMouseWheel(event->angleDelta().y(), event->modifiers()); });
}

void TfrmMain::FormMouseWheel(int delta, Qt::KeyboardModifiers modifiers) {
    // Zero means that the turn does not yet make a step. Only the sign is used below, so a result
    // of 3 still moves by a single point or zoom step.
    const int step = wheelSteps.Add(delta);
    if (step == 0) return;
    if (modifiers & Qt::ControlModifier)
        ZoomBy(step > 0 ? -1 : +1);
    else
        OnBouge(step > 0 ? +1 : -1);
}

// The picture position under the last press stays under the mouse's place in the view centre.
void TfrmMain::ZoomAtPress(int steps) {
    TScaler& scaler = route->Scaler;
    if (steps < 0 || scaler.PluginInUse()) {
        ZoomBy(steps);
        return;
    }
    TPos pos;
    // Read before zooming, since the same screen place stands for another map position afterwards.
    scaler.ScreenToMap(TPixelPos{double(lastMousePos.x()), double(lastMousePos.y())}, pos);
    ZoomBy(steps);
    TPixelPos screen;
    scaler.MapToScreen(pos, screen);
    // MapToScreen gives zoomed pixels while CenterOn takes unzoomed ones: 600 at zoom 2 is passed
    // as 300.
    CenterOn(ToPixel(screen.x / scaler.zoom), ToPixel(screen.y / scaler.zoom));
}

// The step that fits the rectangle into the view, centred on the map position under
// its centre; a rectangle that would zoom beyond three times changes nothing.
void TfrmMain::ZoomToRect(const TRect& rect) {
    TScaler& scaler = route->Scaler;
    const TRect visible = GetVisibleRect();
    const int index =
        zoomSteps::RubberBandIndex(scaler.zoom, visible.right - visible.left, visible.bottom - visible.top,
                                   rect.right - rect.left, rect.bottom - rect.top);
    if (index < 0) return;
    TPos centre;
    if (!mapPlugin::CallGuarded([&] {
            scaler.ScreenToMap(TPixelPos{double(rect.left + (rect.right - rect.left) / 2),
                                         double(rect.top + (rect.bottom - rect.top) / 2)},
                               centre);
        }))
        return;
    // The centre was converted above because the band is in the pixels of the old zoom, which this
    // call changes.
    SetZoomStep(index);
    if (scaler.PluginInUse()) {
        mapPlugin::CallGuarded([&] {
            scaler.CenterMap(centre.x, centre.y);
            route->RecalcScreen();
        });
        InvalidateMap();
        return;
    }
    TPixelPos screen;
    scaler.MapToScreen(centre, screen);
    CenterOn(ToPixel(screen.x / scaler.zoom), ToPixel(screen.y / scaler.zoom));
}

void TfrmMain::SelectInRubberBand(bool addOnly) {
    std::vector<TRect> rects;
    // With no band a null rectangle is passed instead of an empty one.
    route->SelectInRect(addOnly, rubberBand ? &*rubberBand : nullptr, &rects, nullptr);
    InvalidateRects(rects);
    InvalidateMap();
}

// Moves the current point: 1 is one point, 2 the end of the route, 3 a section, and the sign gives
// the direction. With sections 0-4 and 5-9, +3 from 2 goes to 5 and from 7 to 9, the last point;
// -3 from 7 goes to 4, the end of the section before, and from 2 to 0. At either end a single step
// stays put. With no current point it starts from the first.
void TfrmMain::OnBouge(int move) {
    if (route->Points.empty()) return;
    CancelCaptureMode();
    auto& points = route->Points;
    TRoute::iterator it = route->Current == points.end() ? points.begin() : route->Current;
    if (move == -2)
        it = points.begin();
    else if (move == +2)
        it = std::prev(points.end());
    else if (move == -1 && it != points.begin())
        --it;
    else if (move == +1 && std::next(it) != points.end())
        ++it;
    else if (move == +3) {
        // Steps before testing, so that starting on a section's first point does not stop there at
        // once.
        do
            ++it;
        while (it != points.end() && !it->SectionStart);
        if (it == points.end()) it = std::prev(points.end());
    } else if (move == -3) {
        TRoute::iterator first;
        TRoute::iterator last;
        route->FindSection(it, first, last);
        it = first == points.begin() ? first : std::prev(first);
    }
    if (!SetCurrentPoint(it)) return;
    EnsureCurrentPointVisible();
    RefreshPointPanel();
}

void TfrmMain::PaintOverlay(QPainter& painter, const QRect&) {
    if (busy || !route) return;
    // Only points have a drag trace here; balises and labels show their move through the
    // rectangles DragStep invalidates.
    if (dragging && dragKind == 0) {
        TCanvas canvas(painter, &route->Scaler);
        route->TraceSelectionXor(&canvas);
    }
    if (rubberBand) {
        painter.save();
        // White combined by exclusive or inverts the pixels beneath, so the outline does not
        // depend on one fixed colour.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        QPen pen(Qt::white, 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const TRect& r = *rubberBand;
        painter.drawRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
        painter.restore();
    }
    const TOptions& options = GetOptions();
    if (creationLineEnd && captureTarget && options.ShowCreationLine && !route->Points.empty()) {
        const bool insert = captureTarget->objectName() == QLatin1String("btInsert");
        // Inserting starts from the current point, adding from the last one; the test for points
        // above is what makes stepping back from the end valid.
        auto start =
            insert && route->Current != route->Points.end() ? route->Current : std::prev(route->Points.end());
        painter.save();
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, std::max<int>(1, options.CreationLineWidth)));
        const QPoint end = *creationLineEnd;
        painter.drawLine(QPoint(ToPixel(start->Screen.x), ToPixel(start->Screen.y)), end);
        // An inserted point goes between the current point and the one before, so both future legs
        // are drawn. A point that starts a section has no leg behind it, so only one line is
        // shown.
        if (insert && !start->SectionStart && start != route->Points.begin()) {
            const auto previous = std::prev(start);
            painter.drawLine(end, QPoint(ToPixel(previous->Screen.x), ToPixel(previous->Screen.y)));
        }
        painter.restore();
    }
}

// Ctrl+click near an edge: the catalogue map beyond it, centred on the clicked place.
bool TfrmMain::OpenEdgeMap(int x, int y, const TPos& clicked) {
    const std::string file = FindEdgeMap(x, y);
    if (file.empty()) return false;
    // From here on the answer is true whatever happens: an edge map was found, so the press must
    // not go on to change the selection.
    if (!CommitEdits()) return true;
    TSemicircle gps;
    // The ground position is taken with the calibration of the map still shown; once OpenMap has
    // replaced it, the clicked map position could no longer be converted. Below, the new
    // calibration turns it back into a place to centre on.
    const bool located = clicked.GetSemicircle(gps, route->Scaler);
    if (!OpenMap(file) || !located) return true;
    TPos there;
    there.SetSemicircle(gps, route->Scaler);
    TPixelPos screen;
    route->Scaler.MapToScreen(there, screen);
    CenterOn(int(screen.x / route->Scaler.zoom), int(screen.y / route->Scaler.zoom));
    return true;
}
