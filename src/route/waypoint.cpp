/*
 * Keeps a point's map and screen positions in step through the scaler, measures distances with
 * altitude, and stores a mobile's course and speed as text in Picture.
 */
#include "route/waypoint.h"

#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/distance_units.h"
#include "foundation/geometry.h"
#include "foundation/number_scan.h"

TWayPoint::TWayPoint(const TPos& pos, TAltitude altitude, bool interp, bool sectionStart,
                     const std::string& name, const std::string& notes, const std::string& picture,
                     const TScaler& scaler)
    : Pos(pos), Interp(interp), SectionStart(sectionStart), Altitude(altitude), Name(name), Notes(notes),
      Picture(picture) {
    RecalcScreen(scaler);
}

void TWayPoint::RecalcScreen(const TScaler& scaler) {
    scaler.MapToScreen(Pos, Screen);
}

void TWayPoint::RecalcMap(const TScaler& scaler) {
    scaler.ScreenToMap(Screen, Pos);
}

double TWayPoint::Distance3D(const TWayPoint& other) const {
    if (Pos.IsOffGrid() || other.Pos.IsOffGrid()) return Pos.Distance(other.Pos);
    // Altitudes are held in the display unit, so both are turned into metres before they join the
    // map coordinates.
    const TDistanceUnit unit = TAltitude::IsFeet() ? duFeet : duMeters;
    return qorUtil::Distance3D(Pos.x, Pos.y, UnitToMeters(Altitude, unit), other.Pos.x, other.Pos.y,
                               UnitToMeters(other.Altitude, unit));
}

void TWayPoint::SetCourseSpeed(double course, double speed) {
    // A course of 90 and a speed of 12.5 give "*90.0/12.50". Two decimals are kept, so a speed of
    // 0.002 passes this test but reads back as 0. The other branch clears whatever Picture held.
    if (speed > 0.001)
        Picture = qorUtil::FormatC("*%.1f/%.2f", course, speed);
    else
        Picture.clear();
}

void TWayPoint::GetCourseSpeed(double& course, double& speed) const {
    course = 0.0;
    speed = 0.0;
    const std::size_t slash = Picture.find('/');
    // Without a slash both values stay at the 0.0 set above, which DrawSpeedVector takes as no
    // vector.
    if (slash == std::string::npos) return;
    // The course stands between the leading "*" and the slash.
    if (slash > 1) ScanDouble(std::string_view(Picture).substr(1, slash - 1), course);
    ScanDouble(std::string_view(Picture).substr(slash + 1), speed);
}

TWayPoint& TWayPoint::MoveLabel(std::int16_t dx, std::int16_t dy) {
    LabelDx = static_cast<std::int16_t>(LabelDx + dx);
    LabelDy = static_cast<std::int16_t>(LabelDy + dy);
    return *this;
}
