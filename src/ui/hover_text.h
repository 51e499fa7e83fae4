#pragma once
// The texts that follow the mouse over the map view: the status line's parts,
// the tooltips of the hovered items, and the band along the map's edges where
// the neighbouring map is offered.
#include <string>

// The button whose map click is awaited.
enum class TCaptureTarget {
    None,
    MovePoint,       // btPointClic of the main window
    AddBalise,       // btAddBalise
    OtherMainWindow, // any other capture button of the main window
    OtherWindow,     // a capture button of another window (the releve dialog's start point)
};

// "x, Z = alt - Point name" or "- Beacon name".
std::string HoverPointStatus(const std::string& posText, const std::string& altitudeText, bool balise,
                             const std::string& name);
// The suffix of the status line in capture mode; hovered: something lies under the mouse.
std::string CaptureSuffix(TCaptureTarget target, bool hovered);

std::string ReleveHint(const std::string& label, const std::string& dateTime);
// dateTime and altitude empty when the mobile has no date or an interpolated altitude.
std::string MobileHint(const std::string& time, const std::string& notes, const std::string& altitude);
// Notes equal to the name (case ignored) are not repeated; dateTime empty without date.
std::string BaliseHint(const std::string& name, const std::string& notes, const std::string& dateTime);

// The tooltip of a hovered route point. For a point of a trip overlay: the trip
// file's relative path, its length, its elevation gain (when above 0) and its
// notes, tabs removed; then the point's date and (outside trips) its notes.
struct TPointHintInput {
    bool trip = false;
    std::string tripPath;
    std::string tripLength;
    double tripGain = 0.0;
    std::string tripGainText;
    std::string tripNotes;
    std::string dateTime; // empty without date
    std::string notes;
};
std::string PointHint(const TPointHintInput& in);

// Direction of the neighbouring map from a position in the 60-pixel band inside the
// map's edges (map of width x height view pixels): 0 left, 1 top, 2 right, 3
// bottom, 4 bottom-left, 5 top-left, 6 top-right, 7 bottom-right; -1 outside the band.
int EdgeDirection(int x, int y, int width, int height);
// The probe 120 pixels beyond the edge in that direction.
void EdgeProbe(int direction, int width, int height, int& x, int& y);
// The file name and the Ctrl-click hint.
std::string EdgeMapHint(const std::string& fileName);
