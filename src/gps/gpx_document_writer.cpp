// The document written as GPX: balises as wpt, releves as rte, the route as one
// trk with a trkseg per section, and the program's data in "vmr" extensions.
#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/distance.h"
#include "foundation/distance_units.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_paths.h"
#include "foundation/xml_writer.h"
#include "gps/document_bridge.h"
#include "gps/files/gps_dates.h"
#include "gps/files/gps_text_out.h"
#include "gps/files/gpx_bounds.h"
#include "gps/files/gpx_calibration.h"
#include "gps/files/gpx_file.h"
#include "gps/files/gpx_values.h"
#include "gps/gpx_document.h"
#include "route/format_duration.h"
#include "route/route.h"
#include "route/slope_speeds.h"
#include "route/speed_computer.h"

#include <cmath>
#include <exception>

namespace {

// An empty text still writes the element, so callers that want it left out test for that first.
void TextElement(TxmlWriter& xml, const std::string& name, const std::string& text) {
    xml.StartElement(name);
    xml.Text(text);
    xml.EndElement();
}

// Attributes are added before the call: the writer gives them to the next element started, so
// nothing may be started in between.
void EmptyElement(TxmlWriter& xml, const std::string& name) {
    xml.StartElement(name);
    xml.EndElement();
}

// The value is held in the distance's own unit, while the file's figures are in metres.
double MetresOf(const TDistance& distance) {
    return UnitToMeters(distance.Value, distance.GetUnit());
}

// The point's place for the file: its GPS point, and whether it stands anywhere
// (a position of an unusable calibration does not). Date and altitude are the point's either way.
bool PlaceOf(const TWayPoint& point, const TRoute& document, TSemicircle& gps) {
    try {
        return WayPointToSemicircle(point, gps, document.Scaler);
    } catch (const std::exception&) {
        // The exception ends here, so one point that cannot be converted does not stop the rest of
        // the file.
        return false;
    }
}

// What ele cannot bring back: the altitude an interpolated point holds, and an
// altitude in feet to its tenth.
bool NeedsOwnAltitude(const TWayPoint& point) {
    // In metres, an interpolated point at 250 needs the extension and a measured one at 250 does
    // not; in feet, both do.
    return (point.Interp && point.Altitude.Value != 0.0f) || TAltitude::IsFeet();
}

// A symbol that the name table does not give back as it is.
bool NeedsOwnSymbol(const TWayPoint& point) {
    if (!point.HasSymbol()) return false;
    const std::string name = SymbolCodeToName(static_cast<unsigned short>(point.Symbol & 0xFFFF));
    // The name is looked up from the low 16 bits but compared with the whole symbol. When two
    // codes share a name, the one the table does not give back for it needs its number kept.
    return name.empty() || SymbolNameToCode(name) != point.Symbol;
}

// Writes one point as a wpt, rtept or trkpt, as element says. GPX fixes the order of the children
// (name, cmt, desc, link, sym, type, extensions), so a new one has to go in at its place in that
// sequence. WriteGPXPointStart leaves the element open and the last EndElement closes it.
void WriteGPXDocPoint(TxmlWriter& xml, const TWayPoint& point, TRoute& document,
                      const std::string& writtenFile, const std::string& element, const std::string& desc,
                      const std::string& type, bool nativeXY) {
    TSemicircle gps;
    // The answer is not used: a point without a place still gets its element, which keeps its
    // name, notes and symbol.
    PlaceOf(point, document, gps);
    WriteGPXPointStart(xml, gps, element);
    if (!point.Name.empty()) TextElement(xml, "name", point.Name);
    if (!point.Notes.empty()) TextElement(xml, "cmt", point.Notes);
    if (!desc.empty()) TextElement(xml, "desc", desc);
    if (!point.Picture.empty()) {
        xml.AddAttribute("href", MakeLinkHref(writtenFile, point.Picture));
        xml.StartElement("link");
        TextElement(xml, "type", GetMimeType(point.Picture));
        xml.EndElement();
    }
    if (point.HasSymbol()) {
        const std::string name = SymbolCodeToName(static_cast<unsigned short>(point.Symbol & 0xFFFF));
        // A code without a name gets no sym; NeedsOwnSymbol is then true and the number goes into
        // the extensions instead.
        if (!name.empty()) TextElement(xml, "sym", name);
    }
    if (!type.empty()) TextElement(xml, "type", type);
    const bool colour = point.Color != clDefaultColor;
    const bool offset = point.LabelDx != 0 || point.LabelDy != 0;
    // Without a usable calibration, a position that the document file keeps by its
    // GPS point (typed in degrees) is kept by lat and lon only: its x and y, worked
    // out through no usable grid, would not lead back to it.
    TSemicircle kept;
    // With nativeXY false nothing is kept. With it true, a calibrated document keeps x and y for
    // each point, and an uncalibrated one only for points not stored by their GPS point. The
    // content of kept is not used, only the answer.
    const bool native =
        nativeXY && (document.Scaler.IsCalibrated() || !point.Pos.StoredByGpsPoint(kept, document.Scaler));
    const bool altitude = NeedsOwnAltitude(point);
    const bool symbol = NeedsOwnSymbol(point);
    // Tested as a whole first, so that a plain point does not carry an empty extensions element.
    if (colour || offset || native || altitude || symbol) {
        xml.StartElement("extensions");
        if (colour) {
            xml.AddAttribute("value", FormatGPXColor(point.Color));
            EmptyElement(xml, "vmr:color");
        }
        if (offset) {
            xml.AddAttributeInt("x", point.LabelDx);
            xml.AddAttributeInt("y", point.LabelDy);
            EmptyElement(xml, "vmr:textoffset");
        }
        if (native) {
            // Six decimals, not whole units: a geographic calibration keeps degrees.
            xml.AddAttribute("x", qorUtil::FormatC("%.6f", point.Pos.x));
            xml.AddAttribute("y", qorUtil::FormatC("%.6f", point.Pos.y));
            EmptyElement(xml, "vmr:native_xy");
        }
        if (altitude) {
            xml.AddAttribute("value", point.Altitude.Text());
            xml.AddAttribute("unit", TAltitude::IsFeet() ? "ft" : "m");
            EmptyElement(xml, "vmr:altitude");
        }
        if (symbol) {
            // The full number, not the low 16 bits that the name lookup uses.
            xml.AddAttributeInt("value", point.Symbol);
            EmptyElement(xml, "vmr:symbol");
        }
        xml.EndElement();
    }
    xml.EndElement();
}

// section -1: the whole route; else the section of that index (0 for the first).
void WriteRouteExtensions(TxmlWriter& xml, TRoute& document, int section) {
    // The range ends past its last point, as ComputeDuration takes it.
    TRoute::iterator first = document.Points.begin();
    TRoute::iterator last = document.Points.end();
    // GetSection numbers the sections from 1, hence the added one: section 0 asks for number 1.
    if (section >= 0) document.GetSection(section + 1, first, last);
    // Leaves before any element is opened; std::prev(last) below also needs at least one point.
    if (first == last) return;
    // Dist2D runs on from the start of the route, so a section's length is a difference: from 8000
    // m to 12500 m gives 4500.
    const double metres = MetresOf(std::prev(last)->Dist2D) - MetresOf(first->Dist2D);
    xml.StartElement("extensions");
    // The cast drops the fraction: 4500.9 m is written as 4500.
    xml.AddAttribute("value", qorUtil::FormatC("%d", static_cast<int>(metres)));
    EmptyElement(xml, "vmr:distance");
    TSpeedComputer* speeds = GetSpeedComputer();
    // Without a speed computer or a current profile the distance stands alone and no duration is
    // written.
    if (const TSlopeSpeeds* profile = speeds ? speeds->CurrentProfile() : nullptr) {
        const double seconds = document.ComputeDuration(first, last, profile);
        xml.AddAttribute("profile", profile->Name);
        xml.AddAttribute("estimated", FormatDuration(seconds));
        xml.AddAttribute("estimated_seconds", qorUtil::FormatC("%d", static_cast<int>(seconds)));
        EmptyElement(xml, "vmr:duration");
    }
    xml.EndElement();
}

// Writes the balises of the document's own sets as wpt elements. Returns false as soon as the
// progress asks to stop, which also keeps the later stages from running.
bool WriteBalises(TxmlWriter& xml, TRoute& document, const std::string& writtenFile, bool nativeXY,
                  platform::TProgressSteps& steps) {
    if (!document.HasBalises()) return true;
    xml.Comment("BALISES");
    for (std::size_t n = 0; n < document.BaliseSets.size(); ++n) {
        const TBaliseSet& set = document.BaliseSets[n];
        if (!set.FileName.empty()) continue; // linked from the metadata
        // The first set carries no type. The number counts linked sets too, so it can skip: with
        // set 1 linked, sets 0 and 2 give no type and "set#2".
        const std::string type = n > 0 ? qorUtil::FormatC("set#%d", static_cast<int>(n)) : std::string();
        for (const TWayPoint& point : set.Points) {
            WriteGPXDocPoint(xml, point, document, writtenFile, "wpt", "", type, nativeXY);
            if (!steps.Step()) return false;
        }
    }
    return true;
}

// Each releve becomes a rte with its label, comment and date, and its bearing and distance as text
// in src. Progress moves once per releve, not per point, as the total in BuildGPXDocumentText
// counts it.
bool WriteReleves(TxmlWriter& xml, TRoute& document, const std::string& writtenFile, bool nativeXY,
                  platform::TProgressSteps& steps) {
    if (document.Releves.empty()) return true;
    xml.Comment("RELEVES");
    for (const TReleve& releve : document.Releves) {
        xml.StartElement("rte");
        TextElement(xml, "name", releve.GetPointCount() > 0 ? releve.GetLabel() : std::string());
        TextElement(xml, "cmt", releve.GetComment());
        TextElement(xml, "desc", FormatXmlTime(releve.GetDate()));
        double bearing = 0.0;
        double distance = 0.0;
        // A releve without points is not measured and shows the zeros set above.
        if (releve.GetPointCount() > 0) releve.GetAzimuthDistance(bearing, distance, document.Scaler);
        // The measured distance is in metres; it is turned into the unit a new TDistance takes
        // before it is shown.
        const TDistance shown(MetersToUnit(distance, TDistance().GetUnit()));
        TextElement(
            xml, "src",
            qorUtil::FormatC("azimut=%.01f\u00B0 distance=%s", bearing, shown.TextWithUnit().c_str()));
        TextElement(xml, "type", "releve");
        for (const TWayPoint& point : releve.Points)
            WriteGPXDocPoint(xml, point, document, writtenFile, "rtept", "", "", nativeXY);
        xml.EndElement();
        if (!steps.Step()) return false;
    }
    return true;
}

// Walks the points once, opening a trkseg where a section starts and closing it after the
// section's last point. A stop can leave the trk, and perhaps a trkseg, open; CloseAll in
// BuildGPXDocumentText ends them.
bool WriteRoute(TxmlWriter& xml, TRoute& document, const std::string& writtenFile, bool nativeXY,
                platform::TProgressSteps& steps) {
    if (document.Points.empty()) return true;
    xml.Comment("POINTS");
    xml.StartElement("trk");
    if (!document.Name.empty()) TextElement(xml, "name", document.Name);
    if (!document.Notes.empty()) {
        xml.Comment("ROUTE NOTES");
        TextElement(xml, "desc", document.Notes);
    }
    // GPX wants the extensions of a trk before its first trkseg, so the totals of the whole route
    // are written here.
    WriteRouteExtensions(xml, document, -1);
    const bool multi = document.SectionCount() > 1;
    int section = 0;
    double sectionStart = 0.0;
    for (auto it = document.Points.begin(); it != document.Points.end(); ++it) {
        const double metres = MetresOf(it->Dist2D);
        // The first point opens a segment even when it is not marked as a section start; otherwise
        // its trkpt would stand outside a trkseg.
        if (it == document.Points.begin() || it->SectionStart) {
            xml.StartElement("trkseg");
            sectionStart = metres;
        }
        std::string desc = qorUtil::FormatC("distance=%.1f", metres);
        // With a section starting at 8000 m, a point at 8250.5 m reads "distance=8250.5
        // section_distance=250.5".
        if (multi) desc += qorUtil::FormatC(" section_distance=%.1f", metres - sectionStart);
        WriteGPXDocPoint(xml, *it, document, writtenFile, "trkpt", desc, "", nativeXY);
        const auto next = std::next(it);
        // The end is tested first, since next may not be dereferenced there.
        if (next == document.Points.end() || next->SectionStart) {
            // Inside a trkseg GPX puts the extensions after the points. With a single section they
            // would only repeat the figures of the whole route.
            if (multi) WriteRouteExtensions(xml, document, section);
            ++section;
            xml.EndElement();
        }
        if (!steps.Step()) return false;
    }
    xml.EndElement();
    return true;
}

// The extent of the map widened to every point the file holds: balises of the
// document's own sets, releves, the route.
TGpxMetadata WithBoundsOfPoints(TRoute& document, TGpxMetadata m) {
    const auto widen = [&](const TWayPoint& point) {
        TSemicircle gps;
        // Points without a place are passed over, as their coordinates would stretch the extent to
        // somewhere the document does not reach.
        if (PlaceOf(point, document, gps)) WidenGPXBounds(m, gps);
    };
    for (const TBaliseSet& set : document.BaliseSets)
        if (set.FileName.empty())
            for (const TWayPoint& point : set.Points)
                widen(point);
    for (const TReleve& releve : document.Releves)
        for (const TWayPoint& point : releve.Points)
            widen(point);
    for (const TWayPoint& point : document.Points)
        widen(point);
    return m;
}

// False, the text unfinished, when the user stopped it.
bool BuildGPXDocumentText(TRoute& document, const std::string& writtenFile, bool nativeXY,
                          platform::TProgress& progress, std::string& text) {
    // Has to match the Step calls of the three writers: 100 route points, 3 releves and 20 balises
    // in the document's own sets make 123.
    std::int64_t total = static_cast<std::int64_t>(document.Points.size() + document.Releves.size());
    for (const TBaliseSet& set : document.BaliseSets)
        if (set.FileName.empty()) total += static_cast<std::int64_t>(set.Points.size());
    platform::TProgressSteps steps(progress, total);
    bool whole = false;
    {
        // The writer fills text and lives only in this block, so it is closed and gone before the
        // final newline is appended.
        TxmlWriter xml;
        xml.OpenString(text, false);
        WriteGPXRoot(xml);
        TGpxMetadata metadata = DocumentGPXMetadata(document, true);
        // The document becomes the file written: after a Save As its name is the new file's.
        metadata.documentFile = writtenFile;
        // The bounds stand in the metadata, ahead of the points, so the points are gone through
        // once here before being written.
        WriteGPXMetadata(xml, writtenFile, WithBoundsOfPoints(document, metadata));
        // The && runs the stages in file order and skips the rest once one is stopped.
        whole = WriteBalises(xml, document, writtenFile, nativeXY, steps) &&
                WriteReleves(xml, document, writtenFile, nativeXY, steps) &&
                WriteRoute(xml, document, writtenFile, nativeXY, steps);
        // Ends the root element, and after a stop whatever the interrupted stage left open.
        xml.CloseAll();
        xml.Close();
    }
    if (!whole) return false;
    text += "\n";
    return true;
}

} // namespace

// The part of the metadata that comes from the document: links, extent, calibration.
TGpxMetadata DocumentGPXMetadata(TRoute& document, bool full) {
    TGpxMetadata m;
    m.documentFile = document.FileName;
    m.full = full;
    // Takes the sets that WriteBalises skips: a set is either linked here or has its points
    // written in the file, not both. Its display flags travel in the link's text.
    for (const TBaliseSet& set : document.BaliseSets)
        if (!set.FileName.empty())
            m.baliseSets.push_back(
                {set.FileName, qorUtil::FormatC("baliseset visible=%d names_visible=%d", set.Visible ? 1 : 0,
                                                set.NamesVisible ? 1 : 0)});
    for (const TRoute& trip : document.Trips)
        m.trips.push_back({trip.FileName, qorUtil::FormatC("trip color=%s names_visible=%d",
                                                           FormatGPXColor(trip.GetColor()).c_str(),
                                                           trip.NamesVisible ? 1 : 0)});
    const bool pluginDraws = document.Scaler.PluginInUse();
    // When a plugin draws the map there is no picture to name, and mapPicture stays as it was
    // made.
    if (!pluginDraws) m.mapPicture = document.Scaler.picturePath;
    // A calibration that is not usable gives the map no place on the earth: no extent.
    if (document.Scaler.IsCalibrated()) {
        // A conversion that throws leaves haveBounds as it was: the document is still written,
        // with no map extent at this stage.
        try {
            TPos northWest;
            TPos southEast;
            document.MapExtent(northWest, southEast);
            TSemicircle nw;
            TSemicircle se;
            // Both corners must convert before a bound is set, so the extent is not left half
            // filled.
            if (northWest.GetSemicircle(nw, document.Scaler) &&
                southEast.GetSemicircle(se, document.Scaler)) {
                m.haveBounds = true;
                // The south-east corner gives the lowest latitude and highest longitude: corners
                // at 46 N 6 E and 45 N 7 E give latitudes 45 to 46 and longitudes 6 to 7.
                m.minLat = SemicirclesToDegrees(se.lat);
                m.maxLon = SemicirclesToDegrees(se.lon);
                m.minLon = SemicirclesToDegrees(nw.lon);
                m.maxLat = SemicirclesToDegrees(nw.lat);
            }
        } catch (const std::exception&) {
        }
    }
    const TScaler* scaler = &document.Scaler;
    // The lambda holds a pointer to the document's scaler, so the document must outlive the
    // metadata. The calibration is read when the lambda runs, while pluginDraws is fixed now.
    m.extensions = [scaler, pluginDraws](TxmlWriter& xml) { WriteGPXCalibration(xml, *scaler, pluginDraws); };
    return m;
}

// Gives the text without saving it; writtenFile serves only for the links and the document's name.
// The caller chooses nativeXY, which WriteGPXDocumentTo works out from the calibration.
std::string GPXDocumentText(TRoute& document, const std::string& writtenFile, bool nativeXY) {
    std::string text;
    BuildGPXDocumentText(document, writtenFile, nativeXY, platform::NoProgress(), text);
    return text;
}

platform::TOutcome WriteGPXDocument(TRoute& document, const std::string& fileName,
                                    platform::TProgress& progress) {
    return WriteGPXDocumentTo(document, fileName, fileName, progress);
}

// fileName is the name the text is made for, writtenTo the place it is saved: the two can differ
// without changing the links inside.
platform::TOutcome WriteGPXDocumentTo(TRoute& document, const std::string& fileName,
                                      const std::string& writtenTo, platform::TProgress& progress) {
    std::string text;
    // Native x and y are asked for only when the calibration is unusable, since lat and lon may
    // then not bring the positions back. The text is complete before saving starts.
    if (!BuildGPXDocumentText(document, fileName, !document.Scaler.IsCalibrated(), progress, text))
        return platform::TOutcome::Cancelled(); // nothing was written
    // A document saved, or exported under the user's name.
    return SaveGpsXml(writtenTo, text, platform::TNameOrigin::User);
}

// Lists, as messages for the user, what the format cannot keep; the list is empty when neither
// case applies. Only sets with points of their own count, since linked ones keep their flags in
// the metadata.
std::vector<std::string> WhatGPXDocumentLoses(const TRoute& document) {
    std::vector<std::string> lost;
    int sets = 0;
    bool hidden = false;
    for (const TBaliseSet& set : document.BaliseSets)
        if (set.FileName.empty() && !set.Points.empty()) {
            ++sets;
            hidden = hidden || !set.Visible || !set.NamesVisible;
        }
    // One own set is no loss. From two on, a single message gives their number.
    if (sets > 1) lost.push_back(qorUtil::FormatC(LoadStr(strid::GpxLosesBaliseSets).c_str(), sets));
    if (hidden) lost.push_back(LoadStr(strid::GpxLosesSetFlags));
    return lost;
}
