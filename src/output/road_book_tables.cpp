/*
 * Writes the two point tables of the road book straight into the XML writer, in document order.
 * The route table first fills gaps in the points from beacons, then pairs each listed point with
 * the next listed one, from which the cells of the leg are worked out. The beacon table goes
 * through the same heading and row code, with a flag that drops the distance and leg columns.
 * Headings and rows test the same options separately, so a column added or removed on one side
 * must be changed on the other. Symbols and pictures go through per-export maps, so points that
 * share one share its file too.
 */
#include "output/road_book_tables.h"

#include "calibration/grid_conversion.h"
#include "foundation/c_format.h"
#include "foundation/distance.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/xml_writer.h"
#include "output/road_book_pictures.h"
#include "route/format_duration.h"
#include "route/segment_measures.h"
#include "route/slope_speeds.h"
#include "route/speed_computer.h"

#include <QFileInfo>

#include <cmath>
#include <iterator>

using namespace roadBook;

namespace {

// A heading cell; each "\n" of text starts a new line.
void Header(TxmlWriter& xml, const std::string& text, int colspan = 0, int rowspan = 0) {
    // Attributes are handed over before StartElement, here and in the rest of the code, and belong
    // to the element opened next.
    if (colspan > 0) xml.AddAttributeInt("colspan", colspan);
    if (rowspan > 0) xml.AddAttributeInt("rowspan", rowspan);
    xml.StartElement("th");
    xml.Markup(LineBreaksToHtml(text));
    xml.EndElement();
}

// Stands for a value the row cannot give, so that the cells after it stay under their headings.
void Dash(TxmlWriter& xml) {
    WriteCell(xml, "-", AlignCenter);
}

} // namespace

// A null speed computer gives null too, so callers need to test just the profile.
TSlopeSpeeds* roadBook::CurrentSpeedProfile() {
    TSpeedComputer* computer = GetSpeedComputer();
    return computer ? computer->CurrentProfile() : nullptr;
}

void roadBook::WriteCell(TxmlWriter& xml, const std::string& text, TAlign align) {
    // Indexed by the TAlign value, so the order must follow the enum: AlignCenter is 2 and picks
    // "center".
    static const char* const names[] = {"left", "right", "center"};
    xml.AddAttribute("style", qorUtil::FormatC("text-align: %s", names[align]));
    xml.StartElement("td");
    xml.Markup(LineBreaksToHtml(text));
    xml.EndElement();
}

void roadBook::WriteEmptyCell(TxmlWriter& xml) {
    xml.StartElement("td");
    xml.Text("\u00A0");
    xml.EndElement();
}

// Apart from folder, the arguments are kept as references and must outlive the tables; a temporary
// status or judge would be left dangling.
TRoadBookTables::TRoadBookTables(TxmlWriter& xml, TRoute& route, const TRoadBookOptions& options,
                                 const TRoadBookStatus& status, std::string folder, TStagedFiles& sideFiles,
                                 const TSideJudge& judge)
    : xml_(xml), route_(route), options_(options), status_(status), folder_(std::move(folder)),
      sideFiles_(sideFiles), judge_(judge) {}

// An unset status is allowed and makes this a no-op.
void TRoadBookTables::Status(const std::string& text) const {
    if (status_) status_(text);
}

// Asked for the headings and again for the rows, so both agree on the column. Neither the option
// nor the dates alone bring it.
bool TRoadBookTables::HasElapsedColumn() const {
    return options_.Duration && route_.HasDates();
}

// The current profile is fetched anew for the headings and for each route row. It must not come or
// go while the table is written, or rows and headings would differ in their number of columns.
TSlopeSpeeds* TRoadBookTables::EstimateProfile() const {
    return options_.Duration ? CurrentSpeedProfile() : nullptr;
}

// With NamedOnly the name alone counts. Otherwise a section start, name, note, picture or symbol
// is enough, and since EnrichFromBalises can supply the last four, the answer for a point may
// change once it has run.
bool TRoadBookTables::IsListedPoint(const TWayPoint& point) const {
    if (options_.NamedOnly) return !point.Name.empty();
    return point.SectionStart || !point.Name.empty() || !point.Notes.empty() || point.HasPicture() ||
           point.HasSymbol();
}

// Gives the first and last points a row even when they carry nothing: five bare points give rows
// for the first and the fifth. NamedOnly turns this off. The point must not be end(), because
// std::next is applied to it.
bool TRoadBookTables::IsForced(TRoute::iterator point) const {
    return !options_.NamedOnly && (point == route_.Points.begin() || std::next(point) == route_.Points.end());
}

// Uses the same test as the loop of WriteRouteTable, so a leg ends at the point of the next row.
// Returns end() after the last listed point, which WriteLegCells takes as no leg.
TRoute::iterator TRoadBookTables::NextListedPoint(TRoute::iterator point) {
    for (auto next = std::next(point); next != route_.Points.end(); ++next)
        if (IsListedPoint(*next) || IsForced(next)) return next;
    return route_.Points.end();
}

// A route point takes what it lacks from the beacon standing on it.
void TRoadBookTables::EnrichFromBalises() {
    for (TWayPoint& point : route_.Points) {
        const TWayPoint* balise = route_.BaliseNear(point.Pos, false);
        if (!balise) continue;
        if (point.Name.empty()) point.Name = balise->Name;
        if (!point.HasSymbol()) point.Symbol = balise->Symbol;
        if (point.Notes.empty()) point.Notes = balise->Notes;
        if (point.Picture.empty()) point.Picture = balise->Picture;
        // Unlike the fields above, the altitude is replaced on the Interp flag and not on being
        // empty. The flag stays set, which does not matter to the route rows: they print the
        // altitude either way.
        if (point.Interp) point.Altitude = balise->Altitude;
    }
}

void TRoadBookTables::WriteRouteTable() {
    WriteTableHeader(false);
    // Has to come before the first listing test: a bare point standing on a named beacon gains its
    // name here and so gets a row.
    EnrichFromBalises();
    const bool sections = route_.SectionCount() > 1;
    for (auto point = route_.Points.begin(); point != route_.Points.end(); ++point) {
        const bool forced = IsForced(point);
        if (!forced && !IsListedPoint(*point)) continue;
        // The section row is left out above a forced first point, where it would separate nothing,
        // and in a route with a single section.
        const bool sectionRows = sections && !(forced && point == route_.Points.begin());
        WritePointRow(*point, false, point, NextListedPoint(point), sectionRows);
    }
    xml_.EndElement(); // table
    xml_.EndElement(); // div
}

// Skips hidden sets and beacons off the map. The two end() iterators are fillers: with the beacon
// flag set, WritePointRow does not reach the leg cells that would use them.
void TRoadBookTables::WriteBaliseTable() {
    WriteTableHeader(true);
    for (TBaliseSet& set : route_.BaliseSets) {
        if (!set.Visible) continue;
        for (const TWayPoint& balise : set.Points)
            if (route_.Scaler.IsMapAvailable(balise.Pos))
                WritePointRow(balise, true, route_.Points.end(), route_.Points.end(), false);
    }
    xml_.EndElement(); // table
    xml_.EndElement(); // div
}

// Leaves the div and the table open; the caller writes its rows and then closes both. The headings
// take two rows, groups on top and single columns below.
void TRoadBookTables::WriteTableHeader(bool beacons) {
    Status(LoadStr(strid::ExportingPoints));
    if (beacons) {
        xml_.Markup("<br>");
        xml_.Markup("<br>");
    }
    xml_.AddAttribute("align", "center");
    xml_.StartElement("div");
    xml_.StartElement("h2");
    xml_.Text(beacons ? LoadStr(strid::RoadbookBeacons) : std::string("Route"));
    xml_.EndElement();
    xml_.AddAttributeInt("cellpadding", 4);
    xml_.StartElement("table");

    const std::string distanceUnit = TDistance().UnitName();
    const bool elapsed = HasElapsedColumn();
    TSlopeSpeeds* profile = EstimateProfile();
    xml_.StartElement("tr");
    // Spans name and altitude, plus the two grid coordinates when BaliseFormat is set.
    Header(xml_, beacons ? LoadStr(strid::BeaconPrefix) : std::string("Point"),
           options_.BaliseFormat ? 4 : 2);
    if (!beacons) {
        Header(xml_, LoadStr(strid::RoadbookCumulatedDistance) + "\n" + distanceUnit, 0, 2);
        // One for the distance, which has no option, plus one for each optional leg column:
        // bearing and slope without durations give 3. The conditions must match the second heading
        // row and WriteLegCells.
        const int legColumns =
            1 + (options_.Azimut ? 1 : 0) + (options_.Slopes ? 1 : 0) + (elapsed ? 1 : 0) + (profile ? 1 : 0);
        Header(xml_, LoadStr(strid::RoadbookToNextPoint), legColumns);
    }
    if (options_.PointNotes) Header(xml_, "Notes", 0, 2);
    if (options_.PointPictures) Header(xml_, "Image", 0, 2);
    xml_.EndElement();

    xml_.StartElement("tr");
    Header(xml_, LoadStr(strid::RoadbookName));
    if (options_.BaliseFormat) {
        Header(xml_, options_.BaliseFormat->origin.GetXName());
        Header(xml_, options_.BaliseFormat->origin.GetYName());
    }
    Header(xml_, "Alt.\n" + TAltitude::UnitName());
    if (!beacons) {
        Header(xml_, "Dist.\n" + distanceUnit);
        if (options_.Azimut) Header(xml_, "Cap\n(\u00B0)");
        if (options_.Slopes) Header(xml_, LoadStr(strid::RoadbookSlope) + "\n(%)");
        if (elapsed) Header(xml_, LoadStr(strid::RoadbookDurationShort));
        if (profile) Header(xml_, LoadStr(strid::RoadbookDurationShort) + "\n" + profile->Name);
    }
    xml_.EndElement();
}

void TRoadBookTables::WritePointRow(const TWayPoint& point, bool beacons, TRoute::iterator self,
                                    TRoute::iterator next, bool sectionRows) {
    if (sectionRows && point.SectionStart) {
        xml_.StartElement("tr");
        // A row has at most 12 columns, so 20 covers the table whatever options are set.
        xml_.AddAttributeInt("colspan", 20);
        xml_.AddAttribute("class", "section");
        xml_.StartElement("td");
        xml_.Text("Section");
        xml_.EndElement();
        xml_.EndElement();
    }
    if (darkerLine_) xml_.AddAttribute("class", "darker_line");
    // Flipped by point rows alone, so a section row does not disturb the alternation.
    darkerLine_ = !darkerLine_;
    xml_.StartElement("tr");

    xml_.StartElement("td");
    if (const std::string symbol =
            options_.Symbols && point.HasSymbol() ? SymbolPicture(point) : std::string();
        !symbol.empty()) {
        xml_.AddAttribute("src", symbol);
        xml_.AddAttribute("alt", symbol);
        xml_.StartElement("img");
        xml_.EndElement();
        xml_.Markup("<br>");
    }
    xml_.Text(point.Name.empty() ? std::string("...") : NonBreakingSpaces(point.Name));
    xml_.EndElement();

    if (options_.BaliseFormat) {
        TGridPos grid;
        ConvertPosToGrid(grid, point.Pos, route_.Scaler, *options_.BaliseFormat);
        std::string x;
        std::string y;
        grid.Format(x, y, options_.BaliseFormat->datum);
        WriteCell(xml_, x, AlignRight);
        WriteCell(xml_, y, AlignRight);
    }
    // A beacon with Interp set shows a dash, while a route point prints its altitude regardless.
    if (beacons && point.Interp)
        Dash(xml_);
    else
        WriteCell(xml_, qorUtil::FormatC("%.1f", static_cast<double>(point.Altitude.Value)), AlignRight);

    if (!beacons) {
        WriteCell(xml_, NonBreakingSpaces(point.Dist3D.Text()), AlignRight);
        WriteLegCells(point, self, next);
    }
    if (options_.PointNotes) {
        if (point.Notes.empty())
            WriteEmptyCell(xml_);
        else
            WriteCell(xml_, point.Notes, AlignLeft);
    }
    if (options_.PointPictures) {
        if (point.HasPicture())
            WritePictureCell(point.Picture);
        else
            WriteEmptyCell(xml_);
    }
    xml_.EndElement(); // tr
}

// Writes one cell for each leg column of the headings, a dash where there is no value. next may be
// end(); self must be a real route position, since the duration is computed from it.
void TRoadBookTables::WriteLegCells(const TWayPoint& point, TRoute::iterator self, TRoute::iterator next) {
    const bool hasNext = next != route_.Points.end();
    // A leg into a new section is no leg: only its bearing is given.
    const bool leg = hasNext && !next->SectionStart;
    double bearing = 0.0;
    if (hasNext) {
        double distance = 0.0;
        // The bearing is the direct one between the two listed points. The distance returned here
        // is dropped, because the cell below shows the difference of the cumulated distances: 3450
        // less 1200 gives 2250.
        point.Pos.DistanceAndBearing(next->Pos, route_.Scaler, bearing, distance);
    }
    if (leg)
        WriteCell(
            xml_,
            NonBreakingSpaces(TDistance(next->Dist3D.Value - point.Dist3D.Value, point.Dist3D.Unit).Text()),
            AlignRight);
    else
        Dash(xml_);
    if (options_.Azimut) {
        // Padded to three digits: 7.4 is written 007.
        if (hasNext)
            WriteCell(xml_, qorUtil::FormatC("%03.0f", bearing), AlignRight);
        else
            Dash(xml_);
    }
    if (options_.Slopes) {
        if (leg)
            WriteCell(xml_, qorUtil::FormatC("%03.1f", SlopeBetween(*next, point)), AlignRight);
        else
            Dash(xml_);
    }
    if (HasElapsedColumn()) {
        if (leg && point.HasDate())
            WriteCell(xml_, FormatDuration(DateSpanSeconds(point.Date, next->Date)), AlignRight);
        else
            Dash(xml_);
    }
    if (TSlopeSpeeds* profile = EstimateProfile()) {
        // The end passed is one past next, so that the range takes in next itself; leg guarantees
        // that next is not end().
        if (leg)
            WriteCell(xml_, FormatDuration(route_.ComputeDuration(self, std::next(next), profile)),
                      AlignRight);
        else
            Dash(xml_);
    }
}

std::string TRoadBookTables::SymbolPicture(const TWayPoint& point) {
    const auto known = symbols_.find(point.Symbol);
    if (known != symbols_.end()) return known->second;
    // An empty name is kept as well, so a symbol without a picture is not tried again.
    return symbols_[point.Symbol] = MakeSymbolPicture(point, folder_, sideFiles_);
}

void TRoadBookTables::WritePictureCell(const std::string& picture) {
    // A picture of many points is looked at once an export: its files are read at most once.
    auto known = pictureLinks_.find(picture);
    // A failure is kept too, as nullopt, so PictureLinkFor is not asked again for a bad picture
    // shared by many points.
    if (known == pictureLinks_.end()) {
        TPictureLink found;
        const bool linked = PictureLinkFor(picture, folder_, copies_, sideFiles_, status_, judge_, found);
        known =
            pictureLinks_.emplace(picture, linked ? std::optional<TPictureLink>(found) : std::nullopt).first;
    }
    if (!known->second) {
        const bool exists = QFileInfo(QString::fromStdString(picture)).isFile();
        WriteCell(xml_, picture + (exists ? " is not a picture" : " does not exist"), AlignLeft);
        return;
    }
    const TPictureLink& link = *known->second;
    // One choice serves both names, as href and thumbnail are either both web addresses or both
    // file names.
    const auto address = [&link](const std::string& name) {
        return link.web ? WebAddress(name) : LinkAddress(name);
    };
    xml_.StartElement("td");
    xml_.AddAttribute("href", address(link.href));
    xml_.StartElement("a");
    xml_.AddAttribute("src", address(link.thumbnail));
    xml_.AddAttribute("alt", link.thumbnail);
    if (link.width > 0) xml_.AddAttributeInt("width", link.width);
    if (link.height > 0) xml_.AddAttributeInt("height", link.height);
    xml_.StartElement("img");
    xml_.EndElement();
    xml_.EndElement();
    xml_.EndElement();
}
