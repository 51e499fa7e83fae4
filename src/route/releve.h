#pragma once
// A releve: a bearing-and-distance reading taken in the field, drawn as a chain
// of arrows from its start point to the measured end point. Its label is its
// first point's name; its comment chooses its colour through the releve palette.
#include "calibration/map_position.h"
#include "foundation/rect.h"
#include "route/waypoint.h"

#include <string>
#include <vector>

class TCanvas;
class TScaler;
class TVisitor;

class TReleve {
public:
    TReleve(); // no points, empty comment, dated now

    // The start point named from the ReleveNameFormat option and number, then the
    // end point at that distance (metres) and bearing (degrees) unless the distance is 0.
    void Build(const TPos& start, double distance, double bearing, const std::string& comment,
               const TScaler& scaler, int number);
    // Appends a copy with its screen position under the calibration.
    void AddPoint(const TWayPoint& point, const TScaler& scaler);
    // From the first to the last point, bearing in degrees and distance in metres (not rounded).
    void GetAzimuthDistance(double& bearing, double& distance, const TScaler& scaler) const;
    void SetAzimuth(double bearing, const TScaler& scaler);
    void SetDistance(double distance, const TScaler& scaler);

    void SetLabel(const std::string& label);
    std::string GetLabel() const;
    void SetComment(const std::string& comment) { Comment = comment; }
    const std::string& GetComment() const { return Comment; }
    void SetDate(double date) { Date = date; }
    double GetDate() const { return Date; }

    int GetPointCount() const { return static_cast<int>(Points.size()); }
    TWayPoint* GetPoint(int index) { return &Points[static_cast<std::size_t>(index)]; }
    TWayPoint* PointAt(int index) { return GetPoint(index); }
    TWayPoint* GetFirstPoint() { return &Points.front(); }
    TWayPoint* GetLastPoint() { return &Points.back(); }
    void Clear() { Points.clear(); }

    // Visits the points (or the first alone), each first coloured by the comment's rule.
    void Accept(TVisitor& visitor, bool firstOnly);
    // The points in the current style and the legs between them, with the
    // RelevePenWidth option; with rects, their rectangles are collected instead.
    void Draw(TCanvas& canvas, std::vector<TRect>* rects) const;
    // The points alone.
    void DrawLabels(TCanvas& canvas, std::vector<TRect>* rects) const;

    std::vector<TWayPoint> Points;
    std::string Comment;
    double Date = 0.0;
};
