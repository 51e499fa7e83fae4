// What the main window shows while the mouse moves over the map view: the status
// line, the tooltip and the cursor, and the neighbouring map near the edges.
#include "calibration/map_catalogue.h"
#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/date_text.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_paths.h"
#include "route/route.h"
#include "ui/hover_text.h"
#include "ui/other_grids_text.h"
#include "ui/windows/calibration_page.h"
#include "ui/windows/magnifier.h"
#include "ui/windows/main_window.h"
#include "ui/windows/map_view.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QToolTip>

namespace {

// Which kind of capture the armed button makes, for the status line's suffix.
// Another window's buttons may bear the same names (the releve dialog's "Click").
TCaptureTarget CaptureKind(const QWidget* target, const QWidget* mainWindow) {
    if (!target) return TCaptureTarget::None;
    if (target->window() != mainWindow) return TCaptureTarget::OtherWindow;
    if (target->objectName() == QLatin1String("btPointClic")) return TCaptureTarget::MovePoint;
    if (target->objectName() == QLatin1String("btAddBalise")) return TCaptureTarget::AddBalise;
    return TCaptureTarget::OtherMainWindow;
}

} // namespace

// Gives the magnifier only while it is visible, else null. The empty name matches any direct child
// of that type. Its zoom list is copied from the combo box at each call, so it follows the combo
// box without a notification.
TfrmLoupe* TfrmMain::ShownMagnifier() {
    auto* loupe = findChild<TfrmLoupe*>(QString(), Qt::FindDirectChildrenOnly);
    if (!loupe || !loupe->isVisible()) return nullptr;
    std::vector<std::string> zooms;
    for (int i = 0; i < cbZoom->count(); ++i)
        zooms.push_back(cbZoom->itemText(i).toStdString());
    loupe->SetZoomList(std::move(zooms));
    return loupe;
}

void TfrmMain::MapHover(const QPoint& viewPos, Qt::KeyboardModifiers modifiers) {
    // While busy is set, the status line, tooltip, cursor and magnifier all stay as they are.
    if (busy) return;
    QWidget* box = scrollMain->PaintBox();
    TRoute& doc = *route;
    TfrmLoupe* loupe = ShownMagnifier();
    // A calibration capture shows the picture pixel under the mouse and nothing else.
    if (captureTarget && calibrationPage->IsCalibrationButton(captureTarget)) {
        if (loupe) loupe->SetPosition(viewPos.x(), viewPos.y(), &doc.Scaler);
        // A zoom of zero or less counts as 1, which keeps the division valid. At zoom 2 the view
        // position 300 is shown as 150.000.
        const double zoom = doc.Scaler.zoom > 0.0 ? doc.Scaler.zoom : 1.0;
        SetStatusText(qorUtil::FormatC(LoadStr(strid::HoverScaleDefinition).c_str(),
                                       qorUtil::FormatC("%.3lf", viewPos.x() / zoom).c_str(),
                                       qorUtil::FormatC("%.3lf", viewPos.y() / zoom).c_str()));
        box->setToolTip(QString());
        return;
    }
    // In capture mode the items under the mouse count only with Ctrl (a click then takes them).
    const bool ignoreHits = captureTarget && !(modifiers & Qt::ControlModifier);
    TPos pos;
    std::string status;
    // When the position cannot be converted the method ends before anything is set, so the
    // tooltip, cursor and magnifier keep their state too.
    try {
        doc.Scaler.ScreenToMap(TPixelPos{double(viewPos.x()), double(viewPos.y())}, pos);
        status = pos.GetText(doc.Scaler);
    } catch (const std::exception&) {
        return; // the status line keeps its text
    }
    // Null or -1 stands for no hit. The four searches are independent, so several items can be hit
    // at once; the order of the tests below decides which one is shown.
    TWayPoint* point = ignoreHits ? nullptr : doc.NearestPoint(pos, true, false, 0.0);
    const int releve = ignoreHits ? -1 : doc.ReleveNear(pos);
    TWayPoint* balise = ignoreHits ? nullptr : doc.BaliseNear(pos, true);
    const int mobile = ignoreHits ? -1 : doc.MobileNear(pos);
    // With Ctrl a capture snaps to the item under the mouse: the magnifier shows where.
    if (loupe && !dragOrigin) {
        QPoint centre = viewPos;
        if (captureTarget && (modifiers & Qt::ControlModifier) && (point || balise)) {
            // A route point goes before a balise. The item's own screen position replaces the
            // mouse's, with the fraction cut off: 120.7 becomes 120.
            const TPixelPos& screen = point ? point->Screen : balise->Screen;
            centre = QPoint(int(screen.x), int(screen.y));
        }
        loupe->SetPosition(centre.x(), centre.y(), &doc.Scaler);
    }
    std::string hint;
    // The status line prefers a point, then a balise, then a mobile. A releve alone leaves the
    // plain position there and shows only in the hint.
    if (point || balise) {
        const TWayPoint& item = point ? *point : *balise;
        status = HoverPointStatus(item.Pos.GetText(doc.Scaler), item.Altitude.Text(), !point, item.Name);
    } else if (mobile >= 0) {
        const TWayPoint& m = doc.Mobiles[mobile];
        status = m.Pos.GetText(doc.Scaler) + " " + m.Name;
    }
    // Each later hit overwrites the hint: releve, mobile, balise, and last the route point. A
    // mobile lying over a releve therefore shows the mobile's hint.
    if (releve >= 0)
        hint = ReleveHint(doc.Releves[releve].GetLabel(), DateTimeText(doc.Releves[releve].GetDate()));
    if (mobile >= 0) {
        const TWayPoint& m = doc.Mobiles[mobile];
        hint = MobileHint(m.HasDate() ? LongTimeText(m.Date) : "", m.Notes,
                          m.Interp ? "" : m.Altitude.TextWithUnit());
    }
    if (balise)
        hint = BaliseHint(balise->Name, balise->Notes, balise->HasDate() ? DateTimeText(balise->Date) : "");
    const bool hovered = point || releve >= 0 || balise || mobile >= 0;
    if (hovered) {
        box->setCursor(point ? Qt::UpArrowCursor : Qt::PointingHandCursor);
        if (point) {
            TPointHintInput in;
            // A point that stands for a trip gets the hand instead of the arrow, and its hint sums
            // up the whole trip, from first point to last.
            if (TRoute* trip = doc.TripOf(point)) {
                box->setCursor(Qt::PointingHandCursor);
                in.trip = true;
                in.tripPath = qorUtil::MakeRelativePath(doc.FileName, trip->FileName);
                // The length is read from the last point's Dist3D; a trip without points has no
                // last one, and its length text is left as it was.
                if (!trip->Points.empty())
                    in.tripLength = TDistance(trip->Points.back().Dist3D).TextKmMeters();
                TAltitude gain, loss, net;
                trip->ComputeDeniv(gain, loss, net, trip->Points.begin(), trip->Points.end());
                in.tripGain = gain;
                in.tripGainText = gain.TextWithUnit();
                in.tripNotes = trip->Notes;
            }
            in.dateTime = point->HasDate() ? DateTimeText(point->Date) : "";
            in.notes = point->Notes;
            hint = PointHint(in);
        }
    } else if (ignoreHits || FindEdgeMap(viewPos.x(), viewPos.y()).empty()) {
        // Reached when nothing is hit and no neighbouring map was found, or when a capture without
        // Ctrl skipped the search for one.
        if (captureTarget)
            box->setCursor(Qt::CrossCursor);
        else
            box->unsetCursor();
    } else {
        // FindEdgeMap has already set the cursor and the tooltip. The text is read back because
        // the tooltip is written once more below, and an empty hint would erase it.
        hint = box->toolTip().toStdString();
    }
    const std::string grids = GetOptions().ShowGpsFeature ? OtherGridsText(doc.Scaler, pos) : std::string();
    box->setToolTip(QString::fromStdString(hint));
    // The same line without the capture suffix is kept for HoverStatusAfterCapture, to be put back
    // when the capture ends.
    hoverStatusWithoutCapture = StatusLine(status + grids);
    SetStatusText(status + CaptureSuffix(CaptureKind(captureTarget, this), hovered) + grids);
    // Read back from the label, so that the later comparison is made with exactly what it
    // displayed.
    hoverStatus = lbStatus->text();
}

void TfrmMain::HoverStatusAfterCapture() {
    // The text is exchanged only if the label still shows what the last hover wrote; a message
    // that came since stays.
    if (!hoverStatus.isEmpty() && lbStatus->text() == hoverStatus)
        lbStatus->setText(hoverStatusWithoutCapture);
    // Once emptied, a second call changes nothing until the mouse has moved over the map again.
    hoverStatus.clear();
}

// Besides returning the full path of the neighbouring map, or an empty string, this sets the
// cursor and tooltip of the map view when it finds one. MapHover relies on that.
std::string TfrmMain::FindEdgeMap(int x, int y) {
    TScaler& scaler = route->Scaler;
    QWidget* box = scrollMain->PaintBox();
    int width = 0, height = 0;
    // The search needs a map with a known size and a calibration, and is not made while a plugin
    // is in use.
    if (scaler.PluginInUse() || !scaler.GetMapSize(width, height, true) || !scaler.IsCalibrated()) return {};
    const int direction = EdgeDirection(x, y, width, height);
    if (direction < 0) return {};
    // From here on x and y are the place to look up. They are this method's own copies, so the
    // caller's mouse position is untouched.
    EdgeProbe(direction, width, height, x, y);
    // Cleared before the search, so that the hint of a map found earlier does not stay when this
    // one finds none.
    box->setToolTip(QString());
    TPos probe;
    scaler.ScreenToMap(TPixelPos{double(x), double(y)}, probe);
    TSemicircle gps;
    if (!probe.GetSemicircle(gps, scaler)) return {};
    const double precision = scaler.metersPerPixel;
    const std::string file = GetMapArchive().FindMap({gps.lat, gps.lon}, precision, 0);
    if (file.empty()) return {};
    // Indexed by the edge direction, which must stay within 0 to 7: 0 to 3 alternate between the
    // horizontal and vertical cursors, 4 to 7 between the two diagonals. Direction 5 gives
    // SizeFDiagCursor.
    static const Qt::CursorShape cursors[] = {Qt::SizeHorCursor,   Qt::SizeVerCursor,   Qt::SizeHorCursor,
                                              Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeFDiagCursor,
                                              Qt::SizeBDiagCursor, Qt::SizeFDiagCursor};
    box->setCursor(cursors[direction]);
    box->setToolTip(QString::fromStdString(EdgeMapHint(qorUtil::FileNamePart(file))));
    return file;
}
