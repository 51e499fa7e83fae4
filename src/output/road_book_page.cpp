// The road book page as a whole: head and style, totals, notes, the map
// picture, the point tables (road_book_tables.cpp), the coordinate note, the
// releve table, the duration table and the elevation curve.
#include "output/road_book.h"

#include "calibration/grid_conversion.h"
#include "foundation/c_format.h"
#include "foundation/date_text.h"
#include "foundation/distance.h"
#include "foundation/distance_units.h"
#include "foundation/print_params.h"
#include "foundation/replace_decision.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_paths.h"
#include "foundation/write_permit.h"
#include "foundation/xml_writer.h"
#include "geodesy/datums.h"
#include "geodesy/grid_type.h"
#include "output/map_exporter.h"
#include "output/road_book_pictures.h"
#include "output/road_book_tables.h"
#include "platform/ui_provider.h"
#include "route/format_duration.h"
#include "route/releve_palette.h"
#include "route/route.h"
#include "route/slope_speeds.h"

#include <iterator>

#ifndef TERVOLEN_VERSION_TEXT
// Fallback for builds that do not define the version; the text ends up in the page's generator
// meta tag.
#define TERVOLEN_VERSION_TEXT "0.0.0.0"
#endif

using namespace roadBook;

namespace {

// WriteHead writes each entry with a Text call of its own. The table rule spans several literals
// that the compiler joins into one string, so a comma lost between two entries would silently
// merge them.
constexpr const char* kStyleRules[] = {
    "body, a, a:active, a:visited { color: rgb(0,0,0); }",
    "h1, h2, a:hover { color: rgb(0,51,153); }",
    "h2 { text-align: left }",
    "body, input, select, textarea { font-family : verdana,arial,helvetica; }",
    "body, a, a:active, a:visited { text-decoration: none; }",
    "a, a:hover, a:active, a:visited { font-weight: bold; }",
    "img { border: 0px solid ; font-size: 68%; }",
    "table { background-color: rgb(255,255,183); text-align: center; width: 100%; font-size: small; border: "
    "1px "
    "solid rgb(204,204,255); border-collapse: collapse }",
    ".darker_line { background-color: rgb(240,240,183); }",
    ".section { font-weight: bold; font-style: italic; background-color: rgb(240,240,255); }",
    "th { background-color: rgb(204,204,255); border: 1px solid rgb(180,180,220); }",
    "td { border: 1px solid rgb(180,180,220); }",
};
// Fixed size in pixels of the elevation curve, whereas the map's size follows the shape of the
// route.
constexpr int kCurveWidth = 512;
constexpr int kCurveHeight = 160;
// A real U+00A0 character rather than an entity, so it can pass through Text and FormatC like any
// other text, and Latin-1 can hold it.
constexpr const char* kNbsp = "\u00A0";

// The page's folder with its "/" and its name, blanks as "_": what its side pictures are named after.
// pagePath is absolute; its ".." is the system's to resolve (after a link, beside the link's target).
std::string BaseNameOf(const std::string& pagePath) {
    return qorUtil::FolderPart(pagePath) + qorUtil::SpacesToUnderscores(qorUtil::FileNamePart(pagePath));
}

// A side picture's name: the base name without extension + suffix, blanks as "_".
std::string SidePicture(const std::string& baseName, const char* suffix) {
    return qorUtil::SpacesToUnderscores(qorUtil::WithoutFileExtension(baseName) + suffix);
}

// The leading blank becomes "_" in SidePicture, so a page "Tour.html" gets "Tour_map.jpg". The
// extension also matters to StageSidePicture, which encodes the picture in the format of its
// target's name.
constexpr const char* kMapSuffix = " map.jpg";
constexpr const char* kCurveSuffix = " curve.gif";

// Attributes added just before the call land on this element, since AddAttribute applies to the
// element started next. The text goes through Text, so tags in it are not meant as markup; those
// need Markup.
void Element(TxmlWriter& xml, const char* name, const std::string& text) {
    xml.StartElement(name);
    xml.Text(text);
    xml.EndElement();
}

// Builds the page's text in memory and stages its pictures on the way. Route, options, status,
// staged files and judge are held by reference and must outlive the object; ExportRoadBook keeps
// them alive until it returns.
class TRoadBookPage {
public:
    // pagePath: the page as it will be written, after which its map and curve are named.
    TRoadBookPage(TRoute& route, const TRoadBookOptions& options, const TRoadBookStatus& status,
                  std::string folder, std::string pagePath, TStagedFiles& sideFiles, const TSideJudge& judge)
        : route_(route), options_(options), status_(status), folder_(std::move(folder)),
          pagePath_(std::move(pagePath)), sideFiles_(sideFiles), judge_(judge) {}

    std::string Write(const std::string& baseName);

private:
    void WriteHead(const std::string& baseName);
    void WriteTotals();
    void WriteMapPicture(const std::string& baseName);
    void WriteCurvePicture(const std::string& baseName);
    void WritePicture(const std::string& file);
    // The map or curve picture, staged with the page: its paragraph when it was; a
    // picture that cannot be made ends the export with its reason.
    void WriteSidePicture(TExporter& exporter, const std::string& file);
    void WriteCoordinateNote();
    void WriteReleveTable();
    void WriteDurationTable();
    // The range is half open: last is one past the row's last point.
    void WriteDurationRow(const std::string& label, TRoute::iterator first, TRoute::iterator last);
    // The progress text of a side picture, named as the page knows it (not by its temporary name).
    void SideProgress(int textId, const std::string& file) const {
        // The string of textId must hold exactly one %s, for the file. An empty status_ means
        // nobody listens.
        if (status_) status_(qorUtil::FormatC(LoadStr(textId).c_str(), file.c_str()));
    }

    TRoute& route_;
    const TRoadBookOptions& options_;
    const TRoadBookStatus& status_;
    std::string folder_;
    std::string pagePath_;
    TStagedFiles& sideFiles_;
    const TSideJudge& judge_;
    // Shared with the TRoadBookTables that Write creates, so each method must close the elements
    // it opens, or what follows would nest inside them.
    TxmlWriter xml_;
};

// Returns the whole page, though a picture may have failed meanwhile: the failure is only recorded
// in sideFiles_, and the caller meets it after this returns. The order of the calls is the order
// of the sections on the page.
std::string TRoadBookPage::Write(const std::string& baseName) {
    std::string text;
    // The writer fills the local text, which is why CloseAll and Close come before it is returned.
    xml_.OpenString(text, true);
    xml_.StartElement("html");
    WriteHead(baseName);
    xml_.StartElement("body");
    // Centres the h1 started next, not the body already open.
    xml_.AddAttribute("align", "center");
    Element(xml_, "h1", route_.Name);
    // WriteTotals reads the last point, so an empty route must not reach it.
    if (!route_.Points.empty()) WriteTotals();
    if (!route_.Notes.empty()) {
        xml_.StartElement("p");
        // LineBreaksToHtml has already escaped the notes and put in the <br> tags; Text would
        // treat those tags as plain characters.
        xml_.Markup(LineBreaksToHtml(route_.Notes));
        xml_.EndElement();
    }
    WriteMapPicture(baseName);
    if (status_) status_(LoadStr(strid::ExportingPoints));
    // The tables enrich the points from nearby beacons: on a copy, never on the document.
    TRoute enriched(route_);
    *enriched.Scaler.picture = *route_.Scaler.picture; // shared, not copied: beacons off the map stay out
    TRoadBookTables tables(xml_, enriched, options_, status_, folder_, sideFiles_, judge_);
    // Must come before any table is written: a user's picture copied beside the page could
    // otherwise take the name of the page itself, of its map or of its curve.
    for (const std::string& own :
         {pagePath_, SidePicture(baseName, kMapSuffix), SidePicture(baseName, kCurveSuffix)})
        tables.ReserveName(qorUtil::FileNamePart(own));
    if (!route_.Points.empty()) tables.WriteRouteTable();
    if (options_.Balises) tables.WriteBaliseTable();
    WriteCoordinateNote();
    if (!route_.Releves.empty()) WriteReleveTable();
    if (options_.Duration && !route_.Points.empty()) WriteDurationTable();
    WriteCurvePicture(baseName);
    xml_.StartElement("hr");
    xml_.EndElement();
    xml_.CloseAll();
    xml_.Close();
    return text;
}

void TRoadBookPage::WriteHead(const std::string& baseName) {
    xml_.StartElement("head");
    xml_.AddAttribute("http-equiv", "Content-Type");
    // Must agree with the bytes AppendLatin1Xml makes of the text in ExportRoadBook; changing one
    // without the other would garble accented letters.
    xml_.AddAttribute("content", "text/html; charset=ISO-8859-1");
    xml_.StartElement("meta");
    xml_.EndElement();
    xml_.AddAttribute("name", "generator");
    xml_.AddAttribute("content", platform::ApplicationTitle() + " " + TERVOLEN_VERSION_TEXT);
    xml_.StartElement("meta");
    xml_.EndElement();
    // Taken from the base name, so blanks show as "_": "Tour du lac.html" is titled "Tour_du_lac".
    Element(xml_, "title", qorUtil::WithoutFileExtension(qorUtil::FileNamePart(baseName)));
    xml_.AddAttribute("type", "text/css");
    xml_.StartElement("style");
    xml_.Text("");
    for (const char* rule : kStyleRules)
        xml_.Text(rule);
    xml_.Text("");
    xml_.EndElement();
    xml_.EndElement();
}

// Needs at least one point. Dist3D runs on along the route, so the last point's value is the total
// length.
void TRoadBookPage::WriteTotals() {
    TAltitude gain;
    TAltitude loss;
    TAltitude net;
    // Fills all three by reference; net is required by the call but not printed.
    route_.ComputeDeniv(gain, loss, net, route_.Points.begin(), route_.Points.end());
    xml_.AddAttribute("align", "center");
    xml_.StartElement("p");
    xml_.Text(LoadStr(strid::TitleDistance) + route_.Points.back().Dist3D.TextKmMeters());
    xml_.Markup("<br>");
    // The localized string must hold two %s, the gain first and then the loss.
    xml_.Text(qorUtil::FormatC(LoadStr(strid::TitleElevation).c_str(), gain.TextWithUnit().c_str(),
                               loss.TextWithUnit().c_str()));
    xml_.EndElement();
}

// Links the picture by its bare name, relative to the page, so the page and its pictures can be
// moved together.
void TRoadBookPage::WritePicture(const std::string& file) {
    const std::string name = qorUtil::FileNamePart(file);
    xml_.AddAttribute("align", "center");
    xml_.StartElement("p");
    // Escaped as an address: "Tour_100%_map.jpg" becomes "Tour_100%25_map.jpg". The alt text below
    // is plain text and keeps the name as it is.
    xml_.AddAttribute("src", roadBook::LinkAddress(name));
    xml_.AddAttribute("alt", qorUtil::WithoutFileExtension(name));
    xml_.StartElement("img");
    xml_.EndElement();
    xml_.EndElement();
}

void TRoadBookPage::WriteMapPicture(const std::string& baseName) {
    TRect extent;
    route_.PixelExtent(extent, false);
    int width = 0;
    int height = 0;
    // The size keeps the route's proportions within 640 by 600. An extent of 2000 by 1000 gives
    // 640 by 320; 800 by 1600 would give 640 by 1280, too high, so it becomes 300 by 600. An
    // extent of zero both ways gives no map and no paragraph.
    if (!MapPictureSize(extent.right - extent.left, extent.bottom - extent.top, width, height)) return;
    TMapExporter map(&route_, width, height);
    map.progressEvent = status_;
    map.params.FitMode = TPrintParams::fmRoute;
    map.params.ShowTitle = false;
    map.params.MapOnly = false;
    const std::string file = SidePicture(baseName, kMapSuffix);
    SideProgress(strid::ExportingMap, file);
    WriteSidePicture(map, file);
}

// The link is written only after the picture is staged, so a picture that could not be drawn,
// encoded or staged leaves no img in the text.
void TRoadBookPage::WriteSidePicture(TExporter& exporter, const std::string& file) {
    platform::TResult<QImage> picture = exporter.Picture();
    if (!picture) {
        sideFiles_.Failed(file, picture.Outcome());
        return;
    }
    // Not "Done." yet: the page and the question are still to come.
    if (StageSidePicture(sideFiles_, file, picture.Value())) WritePicture(file);
}

// The size is constant, so there is no extent to test as there is for the map, and the curve is
// attempted for every route.
void TRoadBookPage::WriteCurvePicture(const std::string& baseName) {
    TCurveExporter curve(&route_, kCurveWidth, kCurveHeight);
    curve.progressEvent = status_;
    const std::string file = SidePicture(baseName, kCurveSuffix);
    SideProgress(strid::ExportingCurve, file);
    WriteSidePicture(curve, file);
}

// Does nothing without a chosen format. Write calls it after the point tables, and
// WriteReleveTable calls it again under its own table.
void TRoadBookPage::WriteCoordinateNote() {
    const TScaler* format = options_.BaliseFormat;
    if (!format) return;
    const TGridType type = format->origin.gridType;
    std::string note = qorUtil::FormatC("Coord. : %s", GetGridTypeName(type).c_str());
    // Which details follow depends on the grid: UTM gets datum and zone, latitude/longitude the
    // datum alone, BNG its square, and any other type just its name. A UTM note thus ends like ",
    // UTM zone : 31" and the word for the hemisphere.
    if (type == GridUTM || type == GridLatLon)
        note += qorUtil::FormatC(", datum%s: %s", kNbsp, GetDatumName(format->datum, false).c_str());
    if (type == GridUTM)
        note += qorUtil::FormatC(", UTM zone%s: %d %s", kNbsp, static_cast<int>(format->zone),
                                 LoadStr(format->southern ? strid::UtmSouth : strid::UtmNorth).c_str());
    if (type == GridBNG) note += qorUtil::FormatC(", square%s: %s", kNbsp, format->origin.square);
    xml_.AddAttribute("style", "font-size: small");
    Element(xml_, "p", note);
}

// Five columns, or seven when a format is chosen. The headings and the rows test format
// separately, so a column added to one must be added to the other under the same condition.
void TRoadBookPage::WriteReleveTable() {
    const TScaler* format = options_.BaliseFormat;
    xml_.Markup("<br>");
    xml_.Markup("<br>");
    xml_.StartElement("div");
    Element(xml_, "h2", "Relev\u00E9s");
    xml_.AddAttributeInt("cellpadding", 4);
    xml_.StartElement("table");
    xml_.StartElement("tr");
    Element(xml_, "th", "Nom");
    if (format) {
        Element(xml_, "th", format->origin.GetXName());
        Element(xml_, "th", format->origin.GetYName());
    }
    Element(xml_, "th", "Date Heure");
    Element(xml_, "th", "Azimut (\u00B0)");
    // The cells below convert metres to this same default unit and show no unit of their own, so
    // heading and cells must change together.
    Element(xml_, "th", "Distance (" + TDistance().UnitName() + ")");
    Element(xml_, "th", "Commentaire");
    xml_.EndElement();

    const TRelevePalette* palette = GetRelevePalette();
    for (TReleve& releve : route_.Releves) {
        xml_.StartElement("tr");
        xml_.AddAttribute("style", "border-left: none");
        Element(xml_, "td", releve.GetLabel());
        if (format) {
            TGridPos grid;
            // A releve without points keeps the default grid position, yet both cells are still
            // written so that the later columns stay under their headings.
            if (releve.GetPointCount() > 0)
                ConvertPosToGrid(grid, releve.GetPoint(0)->Pos, route_.Scaler, *format);
            std::string x;
            std::string y;
            grid.Format(x, y, format->datum);
            for (const std::string* value : {&x, &y}) {
                xml_.AddAttribute("align", "right");
                Element(xml_, "td", *value);
            }
        }
        Element(xml_, "td", DateTimeText(releve.GetDate()));
        double bearing = 0.0;
        double distance = 0.0;
        releve.GetAzimuthDistance(bearing, distance, route_.Scaler);
        xml_.AddAttribute("align", "right");
        Element(xml_, "td", qorUtil::FormatC("%.01f", bearing));
        xml_.AddAttribute("align", "right");
        Element(xml_, "td", TDistance(MetersToUnit(distance, TDistance().GetUnit())).Text());
        xml_.AddAttribute("align", "left");
        xml_.StartElement("td");
        // The comment's text selects the colour. Without a palette, or with the default colour, no
        // swatch is drawn.
        const TColor colour = palette ? palette->GetColor(releve.GetComment()) : clDefaultColor;
        if (colour != clDefaultColor) {
            // A TColor holds red in its lowest byte, then green, then blue: 0x3366CC gives
            // rgb(204,102,51).
            xml_.AddAttribute("style",
                              qorUtil::FormatC("background:rgb(%d,%d,%d)", static_cast<int>(colour & 0xFF),
                                               static_cast<int>((colour >> 8) & 0xFF),
                                               static_cast<int>((colour >> 16) & 0xFF)));
            // The non-breaking spaces give the swatch its width; an empty span would show no
            // background, and ordinary blanks could collapse.
            Element(xml_, "span", std::string(kNbsp) + kNbsp);
        }
        xml_.Text(releve.GetComment());
        xml_.EndElement();
        xml_.EndElement();
    }
    xml_.EndElement(); // table
    WriteCoordinateNote();
    xml_.EndElement(); // div
}

void TRoadBookPage::WriteDurationRow(const std::string& label, TRoute::iterator first,
                                     TRoute::iterator last) {
    xml_.StartElement("tr");
    Element(xml_, "td", label);
    if (first == last) {
        Element(xml_, "td", TDistance().TextKmMeters());
    } else {
        const TWayPoint& end = *std::prev(last);
        // The length is the difference of two running distances: from 12 to 20 gives 8. The raw
        // values are subtracted and the first point's unit is used, so both points must be in the
        // same unit.
        Element(xml_, "td",
                TDistance(end.Dist3D.Value - first->Dist3D.Value, first->Dist3D.Unit).TextKmMeters());
        if (route_.HasDates()) Element(xml_, "td", FormatDuration(DateSpanSeconds(first->Date, end.Date)));
    }
    // The same test as for the heading in WriteDurationTable, which keeps the estimate cell and
    // its column together; HasDates is paired in the same way, and is asked of the whole route,
    // not of the section.
    if (TSlopeSpeeds* profile = CurrentSpeedProfile())
        Element(xml_, "td", FormatDuration(route_.ComputeDuration(first, last, profile)));
    xml_.EndElement();
}

void TRoadBookPage::WriteDurationTable() {
    xml_.Markup("<br>");
    xml_.Markup("<br>");
    xml_.AddAttribute("align", "center");
    xml_.StartElement("div");
    Element(xml_, "h2", LoadStr(strid::RoadbookDuration));
    xml_.AddAttributeInt("cellpadding", 7);
    xml_.StartElement("table");
    xml_.StartElement("tr");
    Element(xml_, "th", "Section");
    Element(xml_, "th", "Distance");
    if (route_.HasDates()) Element(xml_, "th", LoadStr(strid::RoadbookDurationShort));
    if (TSlopeSpeeds* profile = CurrentSpeedProfile())
        Element(xml_, "th", qorUtil::FormatC("Estimation %s", profile->Name.c_str()));
    xml_.EndElement();

    // A single section would only repeat the whole route's row, so it gets none; with three
    // sections the table has four rows at most.
    const int sections = route_.SectionCount() == 1 ? 0 : route_.SectionCount();
    WriteDurationRow(LoadStr(strid::WholeRoute), route_.Points.begin(), route_.Points.end());
    for (int i = 0; i < sections; ++i) {
        TRoute::iterator first;
        TRoute::iterator last;
        // Sections are numbered from 1 here, hence i + 1.
        route_.GetSection(i + 1, first, last);
        // An empty section has no last point for std::prev to reach. It is skipped without
        // renumbering, so if section 2 is empty, the rows read 1, 3.
        if (first == last) continue;
        const std::string label =
            qorUtil::FormatC("Section %d (%s - %s)", i + 1, route_.PointLabel(first).c_str(),
                             route_.PointLabel(std::prev(last)).c_str());
        WriteDurationRow(label, first, last);
    }
    xml_.EndElement(); // table
    xml_.EndElement(); // div
}

} // namespace

// Derives the names through the same steps as ExportRoadBook, absolute path first, so both give
// the same files for the same page.
std::vector<std::string> roadBook::PicturesNamedAfter(const std::string& pageFile) {
    const std::string baseName = BaseNameOf(qorUtil::AbsolutePath(pageFile));
    return {SidePicture(baseName, kMapSuffix), SidePicture(baseName, kCurveSuffix)};
}

// Runs in a fixed order: refusals first, before anything is drawn, then the text with its staged
// pictures, the decision, the page's own staging, and putting in place. Each failure returns at
// once with its outcome.
platform::TOutcome ExportRoadBook(TRoute& route, const TRoadBookOptions& options, const std::string& fileName,
                                  const TRoadBookStatus& status, const TAgreed& agreed,
                                  platform::TProgress& progress) {
    // The page decides, as every write does, whether and how its folder takes it.
    if (platform::TOutcome folder = RefuseMissingFolder(fileName); !folder) return folder;
    const std::string pagePath = qorUtil::AbsolutePath(fileName);
    const std::string folder = qorUtil::FolderPart(pagePath);
    const std::string baseName = BaseNameOf(pagePath);
    if (platform::TOutcome refused = RefusalOf(pagePath, platform::TNameOrigin::User); !refused)
        return refused;

    // The page and its pictures as one: the pictures wait under temporary names
    // until all is decided and the page is written, so a No or a failure leaves
    // the previous ones.
    TStagedFiles sideFiles;
    const TSideJudge judge{agreed.scope, progress};
    TRoadBookPage writer(route, options, status, folder, pagePath, sideFiles, judge);
    // Draws and stages the pictures as it writes, so sideFiles already knows them when the
    // decision is taken.
    const std::string text = writer.Write(baseName);
    std::string bytes;
    TxmlWriter::AppendLatin1Xml(text, bytes);
    // Makes the page part of the decision although it is not staged yet. The same bytes are staged
    // further down, so they must not be altered or moved away in between.
    sideFiles.AddWrittenByCaller(pagePath, platform::TNameOrigin::User, bytes);
    // The question that may come is about the page and its pictures: the status says the
    // page, not the last picture drawn.
    if (status) status(qorUtil::FormatC(LoadStr(strid::ExportingRoadBook).c_str(), pagePath.c_str()));
    if (platform::TOutcome decided = sideFiles.Decide(agreed, progress); !decided) return decided;
    // The page goes in place last, so that it never links a picture that is not
    // there; it is written beside its target first, so that a page that cannot be
    // written leaves every earlier file as it was.
    if (!sideFiles.Unchanged(pagePath))
        if (platform::TOutcome staged = sideFiles.Stage(pagePath, platform::TNameOrigin::User, bytes);
            !staged)
            return staged;
    if (platform::TOutcome put = sideFiles.PutInPlace(); !put) return put;
    // Reached only once every file is in place; an earlier return skips it.
    sideFiles.Written();
    return {};
}
