/*
 * Keeps a chain of points from which a bearing and a distance are read and written back. Neither
 * value is stored: both are computed from the first and the last point, and setting one moves the
 * last point while the other is kept. A moved point needs its screen position computed again,
 * because the legs are drawn from it. The first point's name serves as the label, and the comment
 * picks the colour that the points receive when a visitor passes.
 */
#include "route/releve.h"

#include "calibration/scaler.h"
#include "foundation/number_format.h"
#include "foundation/options.h"
#include "route/canvas.h"
#include "route/date_now.h"
#include "route/releve_name.h"
#include "route/releve_palette.h"
#include "route/visitor.h"

#include <cstdio>

TReleve::TReleve() : Date(NowDateTime()) {}

void TReleve::Build(const TPos& start, double distance, double bearing, const std::string& comment,
                    const TScaler& scaler, int number) {
    Points.clear();
    TWayPoint point;
    point.Pos = start;
    point.Name = FormatReleveName(GetOptions().ReleveNameFormat, number);
    AddPoint(point, scaler);
    // With a distance of 0 the releve stays a single point, for which GetAzimuthDistance() gives 0
    // and 0.
    if (!qorUtil::IsZero(distance)) {
        start.Destination(point.Pos, scaler, bearing, distance);
        // The same object becomes the end point, so its name is removed: the label belongs to the
        // first point alone.
        point.Name.clear();
        AddPoint(point, scaler);
    }
    Comment = comment;
    Date = NowDateTime();
}

void TReleve::AddPoint(const TWayPoint& point, const TScaler& scaler) {
    Points.push_back(point);
    Points.back().RecalcScreen(scaler);
}

void TReleve::GetAzimuthDistance(double& bearing, double& distance, const TScaler& scaler) const {
    bearing = 0.0;
    distance = 0.0;
    if (Points.size() < 2) return;
    // Not rounded: a distance typed in any unit reads back as typed in every unit.
    Points.front().Pos.DistanceAndBearing(Points.back().Pos, scaler, bearing, distance);
}

void TReleve::SetAzimuth(double bearing, const TScaler& scaler) {
    if (Points.empty()) return;
    // Read before the end point moves, so that it can be kept. A single point is both first and
    // last: d is then 0 and nothing turns.
    const double d = Points.front().Pos.Distance(Points.back().Pos);
    if (qorUtil::IsZero(d)) return;
    Points.front().Pos.Destination(Points.back().Pos, scaler, bearing, d);
    Points.back().RecalcScreen(scaler);
}

void TReleve::SetDistance(double distance, const TScaler& scaler) {
    if (Points.empty()) return;
    if (qorUtil::IsZero(distance)) {
        if (Points.size() > 1) Points.pop_back();
        return;
    }
    if (Points.size() == 1) Points.emplace_back();
    double bearing = 0.0;
    double current = 0.0;
    // The bearing has to be read before Destination() overwrites the end point.
    Points.front().Pos.DistanceAndBearing(Points.back().Pos, scaler, bearing, current);
    Points.front().Pos.Destination(Points.back().Pos, scaler, bearing, distance);
    Points.back().RecalcScreen(scaler);
}

void TReleve::SetLabel(const std::string& label) {
    if (Points.empty()) return;
    Points.front().Name = label;
    for (std::size_t i = 1; i < Points.size(); ++i)
        Points[i].Name.clear();
}

std::string TReleve::GetLabel() const {
    return Points.empty() ? std::string() : Points.front().Name;
}

void TReleve::Accept(TVisitor& visitor, bool firstOnly) {
    const TColor colour = GetRelevePalette()->GetColor(Comment);
    for (TWayPoint& point : Points) {
        // Stored in the point itself, so the colour outlasts the visit; with firstOnly the later
        // points keep the one they had.
        point.Color = colour;
        visitor.Visit(point);
        if (firstOnly) break;
    }
}

void TReleve::Draw(TCanvas& canvas, std::vector<TRect>* rects) const {
    const int penWidth = canvas.PenWidth();
    canvas.SetPenWidth(GetOptions().RelevePenWidth);
    for (std::size_t i = 0; i < Points.size(); ++i) {
        Points[i].DrawPoint(canvas, true, rects);
        // A leg is drawn by the point it leads to, from the screen position of the point before:
        // three points give two legs.
        if (i + 1 < Points.size())
            Points[i + 1].DrawReleveLeg(canvas, &Points[i].Screen, clDefaultColor, rects);
    }
    canvas.SetPenWidth(penWidth);
}

void TReleve::DrawLabels(TCanvas& canvas, std::vector<TRect>* rects) const {
    for (const TWayPoint& point : Points)
        point.DrawPoint(canvas, true, rects);
}
