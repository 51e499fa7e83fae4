/*
 * Composes the status line and tooltips from texts the caller has already formatted, leaving out
 * optional parts that are empty. The second half is plain geometry: EdgeDirection turns a mouse
 * position into a direction code, and EdgeProbe turns that code into a point outside the map. Both
 * must agree on the numbering of the codes.
 */
#include "ui/hover_text.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"

#include <QString>

#include <algorithm>

namespace {

constexpr int kBand = 60;
constexpr int kProbe = 120;

// The break goes before a line and only when text is already there, so a hint never starts with a
// blank line.
void AppendLine(std::string& hint, const std::string& line) {
    if (!hint.empty()) hint += "\r\n";
    hint += line;
}

} // namespace

std::string HoverPointStatus(const std::string& posText, const std::string& altitudeText, bool balise,
                             const std::string& name) {
    const std::string kind = balise ? LoadStr(strid::BeaconPrefix) : std::string("Point ");
    return qorUtil::FormatC("%s, Z = %s - %s%s", posText.c_str(), altitudeText.c_str(), kind.c_str(),
                            name.c_str());
}

std::string CaptureSuffix(TCaptureTarget target, bool hovered) {
    switch (target) {
    case TCaptureTarget::None:
        return {};
    case TCaptureTarget::MovePoint:
        return LoadStr(hovered ? strid::HoverMovingOnExisting : strid::HoverMovingPoint);
    case TCaptureTarget::AddBalise:
        return LoadStr(hovered ? strid::HoverCreatingOnExisting : strid::HoverBaliseCreation);
    case TCaptureTarget::OtherMainWindow:
        return LoadStr(hovered ? strid::HoverCreatingOnExisting : strid::HoverCreatingPoint);
    case TCaptureTarget::OtherWindow:
        // The literal is cut after the escape because the next letter, f, is a hexadecimal digit
        // and would be read as part of it.
        return hovered ? LoadStr(strid::HoverCreatingOnExisting)
                       : std::string(" - D\xC3\xA9"
                                     "finition point de d\xC3\xA9part Relev\xC3\xA9");
    }
    return {};
}

std::string ReleveHint(const std::string& label, const std::string& dateTime) {
    return qorUtil::FormatC("Relev\xC3\xA9 %s - %s", label.c_str(), dateTime.c_str());
}

std::string MobileHint(const std::string& time, const std::string& notes, const std::string& altitude) {
    std::string hint = time;
    if (!notes.empty()) hint += " - " + notes;
    if (!altitude.empty()) hint += " - " + altitude;
    return hint;
}

std::string BaliseHint(const std::string& name, const std::string& notes, const std::string& dateTime) {
    std::string hint = LoadStr(strid::BeaconPrefix) + name;
    if (QString::fromStdString(notes).compare(QString::fromStdString(name), Qt::CaseInsensitive) != 0)
        hint += " - " + notes;
    if (!dateTime.empty()) hint += " - " + dateTime;
    return hint;
}

std::string PointHint(const TPointHintInput& in) {
    std::string hint;
    if (in.trip) {
        hint = in.tripPath + " \r\n" + in.tripLength;
        if (in.tripGain > 0.0)
            hint += "\r\n" +
                    qorUtil::FormatC(LoadStr(strid::InfoPositiveElevation).c_str(), in.tripGainText.c_str());
        if (!in.tripNotes.empty()) hint += "\r\n" + in.tripNotes;
        // Tabs are removed before the date is appended, so this touches only the trip's own text.
        hint.erase(std::remove(hint.begin(), hint.end(), '\t'), hint.end());
    }
    if (!in.dateTime.empty()) AppendLine(hint, in.dateTime);
    if (!in.trip && !in.notes.empty()) AppendLine(hint, in.notes);
    return hint;
}

int EdgeDirection(int x, int y, int width, int height) {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1; // outside the map
    // The right and bottom limits are exclusive. In a map of 400 x 300 they are 340 and 240, so
    // (30, 250) lies left and below and gives 4, while (200, 250) gives 3.
    const int left = kBand, top = kBand, right = width - kBand, bottom = height - kBand;
    if (x >= left && x < right && y >= top && y < bottom) return -1; // inside the band
    const bool above = y < top, below = y >= bottom;
    // Left is tested before right, so in a map narrower than 120 pixels, where the two bands
    // overlap, the left one wins.
    if (x < left) return above ? 5 : below ? 4 : 0;
    if (x >= right) return above ? 6 : below ? 7 : 2;
    return above ? 1 : 3;
}

// Changes only the coordinates the direction concerns, so x and y must hold the mouse position on
// entry. With a height of 300, direction 4 gives (-120, 420), direction 0 keeps y, and -1 changes
// nothing.
void EdgeProbe(int direction, int width, int height, int& x, int& y) {
    if (direction == 0 || direction == 4 || direction == 5) x = -kProbe;
    if (direction == 2 || direction == 6 || direction == 7) x = width + kProbe;
    if (direction == 1 || direction == 5 || direction == 6) y = -kProbe;
    if (direction == 3 || direction == 4 || direction == 7) y = height + kProbe;
}

std::string EdgeMapHint(const std::string& fileName) {
    return fileName + LoadStr(strid::HoverLoadNeighbourMap);
}
