/*
 * Writes a map's calibration as XML elements and reads it back into a TScaler. The writer puts
 * grid, datum and method into vmr:scale, followed by either a frame of origin and two axes or a
 * list of calibration points. The reader takes the elements in document order and stores each in
 * the scaler at once. Later elements are parsed with the grid type and datum found so far, so
 * those have to come first. The scaler is recalculated once, after the last element.
 */
#include "gps/files/gpx_calibration.h"

#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/distance_units.h"
#include "foundation/xml_writer.h"
#include "geodesy/datums.h"
#include "geodesy/grid_type.h"
#include "geodesy/utm.h"
#include "gps/files/gps_text_fields.h"
#include "gps/files/gps_xml.h"

#include <QString>

#include <vector>

namespace {

// Attributes go to the element started after them, so this has to be called before the element it
// describes.
void WriteGridXY(TxmlWriter& xml, const TGridPos& pos, int16_t datum) {
    std::string x, y;
    pos.Format(x, y, datum);
    xml.AddAttribute("grid_x", x);
    xml.AddAttribute("grid_y", y);
}

void WriteScreenXY(TxmlWriter& xml, const TPixelPos& pos) {
    xml.AddAttribute("screen_x", pos.GetXText());
    xml.AddAttribute("screen_y", pos.GetYText());
}

// Writes an element without content; it takes up the attributes added just before the call.
void EmptyElement(TxmlWriter& xml, const char* name) {
    xml.StartElement(name);
    xml.EndElement();
}

void ReadGridXY(const TXmlScan& scan, TGridPos& pos, int16_t datum) {
    pos.Parse(scan.Attribute("grid_x"), scan.Attribute("grid_y"), datum);
}

void ReadScreenXY(const TXmlScan& scan, TPixelPos& pos) {
    pos.SetXText(scan.Attribute("screen_x"));
    pos.SetYText(scan.Attribute("screen_y"));
}

bool Is(const std::string& a, const char* b) {
    return QString::fromStdString(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// Writes the calibration in one of three ways. When a plugin draws the map, only grid, datum and
// method are written; otherwise the fitted flag chooses between the list of points and the frame.
void WriteGPXCalibration(TxmlWriter& xml, const TScaler& scaler, bool pluginDraws) {
    const TGridType type = scaler.GridType();
    xml.StartElement("vmr:scale");
    // This value belongs to vmr:grid, which is started below, as do zone and square.
    // ReadGPXCalibrationElement looks for them there.
    xml.AddAttributeInt("value", type);
    if (type == GridUTM) {
        TSemicircle origin;
        // The band letter depends on the latitude, so the grid origin is turned into a position
        // first.
        scaler.origin.GetSemicircle(origin, scaler.GridSystem());
        xml.AddAttribute("zone",
                         qorUtil::FormatC("%d%c", scaler.zone, GetUTMBandLetter(origin, scaler.datum)));
    }
    // Takes exactly two characters, so the array needs no terminating zero.
    if (type == GridBNG) xml.AddAttribute("square", std::string(scaler.origin.square, 2));
    xml.StartElement("vmr:grid");
    xml.Text(GetGridTypeName(type));
    xml.EndElement();
    if (type == GridUTM || type == GridLatLon) {
        xml.AddAttributeInt("value", scaler.datum);
        xml.StartElement("vmr:datum");
        xml.Text(GetDatumName(scaler.datum, false));
        xml.EndElement();
    }
    xml.AddAttribute("value", pluginDraws ? "plugin" : scaler.fitted ? "npoint" : "referential");
    EmptyElement(xml, "vmr:method");
    if (!pluginDraws && !scaler.fitted) {
        xml.StartElement("vmr:referential");
        // The origin has both a grid and a screen position, the two axis ends only a screen
        // position.
        WriteGridXY(xml, scaler.origin, scaler.datum);
        WriteScreenXY(xml, scaler.frame[0]);
        EmptyElement(xml, "vmr:origin");
        WriteScreenXY(xml, scaler.frame[1]);
        EmptyElement(xml, "vmr:x_axis");
        WriteScreenXY(xml, scaler.frame[2]);
        EmptyElement(xml, "vmr:y_axis");
        const TGridLen& len = scaler.axisLength;
        // A length that is not angular is written in metres whatever its unit, and the reader sets
        // duMeters to match.
        xml.AddAttribute("value", len.angular ? len.GetText()
                                              : qorUtil::FormatC("%.1f", UnitToMeters(len.distance.Value,
                                                                                      len.distance.Unit)));
        EmptyElement(xml, "vmr:axis_len");
        xml.EndElement();
    } else if (!pluginDraws) {
        xml.AddAttributeInt("equation_degree", scaler.degree);
        xml.StartElement("vmr:npoints");
        for (const TCalPoint& point : scaler.fit.points) {
            // A copy, since scaler is const; each point is written in the scaler's grid type
            // whatever its own says.
            TGridPos grid = point.second;
            grid.gridType = type;
            WriteGridXY(xml, grid, scaler.datum);
            WriteScreenXY(xml, point.first);
            EmptyElement(xml, "vmr:calibration_point");
        }
        xml.EndElement();
    }
    xml.EndElement();
}

// Stores one start element in the scaler. Returns false for a name it does not handle, and true
// for a known one even when its content is ignored, as for a vmr:grid or vmr:method that is not
// directly inside vmr:scale.
bool ReadGPXCalibrationElement(const TXmlScan& scan, const std::string& parent, TScaler& scaler,
                               bool& needsGpsOrigin) {
    if (scan.NameIs("vmr:grid")) {
        if (!Is(parent, "vmr:scale")) return true;
        int type = 0;
        ReadInt(scan.Attribute("value"), type);
        scaler.origin.gridType = static_cast<TGridType>(type);
        if (type == GridUTM) {
            const std::string zone = scan.Attribute("zone");
            int number = 0;
            // A zone outside 0 to 60 is ignored and the scaler keeps the one it has.
            if (ReadInt(zone, number) && number >= 0 && number <= 60)
                scaler.zone = static_cast<int16_t>(number);
            std::size_t i = 0;
            // Passes over digits and spaces to reach the band letter: in "31 U" it stops at U.
            // Without a letter, southern is not changed.
            while (i < zone.size() && (std::isdigit(static_cast<unsigned char>(zone[i])) || zone[i] == ' '))
                ++i;
            if (i < zone.size())
                scaler.southern =
                    IsSouthernBand(static_cast<char>(std::toupper(static_cast<unsigned char>(zone[i]))));
        }
        if (type == GridBNG) {
            const std::string square = scan.Attribute("square");
            if (square.size() >= 2) {
                scaler.origin.square[0] = square[0];
                scaler.origin.square[1] = square[1];
            }
        }
    } else if (scan.NameIs("vmr:method")) {
        if (!Is(parent, "vmr:scale")) return true;
        const std::string method = QString::fromStdString(scan.Attribute("value")).toLower().toStdString();
        scaler.fitted = method == "npoint";
        // Only ever set here, never cleared, so the caller has to start it at false.
        if (method == "plugin" && !scaler.usePlugin) needsGpsOrigin = true;
    } else if (scan.NameIs("vmr:origin")) {
        ReadScreenXY(scan, scaler.frame[0]);
        ReadGridXY(scan, scaler.origin, scaler.datum);
    } else if (scan.NameIs("vmr:x_axis")) {
        ReadScreenXY(scan, scaler.frame[1]);
    } else if (scan.NameIs("vmr:y_axis")) {
        ReadScreenXY(scan, scaler.frame[2]);
    } else if (scan.NameIs("vmr:axis_len")) {
        // Unit and kind are set before Parse, because the text carries no unit: metres, or an
        // angle on a latitude and longitude grid.
        scaler.axisLength.distance.Unit = duMeters;
        scaler.axisLength.angular = scaler.GridType() == GridLatLon;
        scaler.axisLength.Parse(scan.Attribute("value"));
    } else if (scan.NameIs("vmr:npoints")) {
        int degree = 0;
        if (ReadInt(scan.Attribute("equation_degree"), degree)) scaler.degree = degree;
    } else if (scan.NameIs("vmr:datum")) {
        int datum = 0;
        if (ReadInt(scan.Attribute("value"), datum) && IsValidDatumIndex(datum))
            scaler.datum = static_cast<int16_t>(datum);
    } else if (scan.NameIs("vmr:calibration_point")) {
        TCalPoint point;
        // The new point gets the grid type before its coordinates are parsed, which is why
        // vmr:grid must come earlier in the text.
        point.second.gridType = scaler.GridType();
        ReadGridXY(scan, point.second, scaler.datum);
        ReadScreenXY(scan, point.first);
        scaler.fit.points.push_back(point);
    } else {
        return false;
    }
    return true;
}

// Scans the whole GPX text and returns whether a vmr:scale was met. The scaler is reset in either
// case, so its former calibration is lost even when the result is false.
bool ReadGPXCalibration(const std::string& gpxText, TScaler& scaler, bool& needsGpsOrigin) {
    TXmlScan scan;
    scan.OpenText(gpxText);
    scaler.Reset();
    needsGpsOrigin = false;
    bool found = false;
    // Names of the elements still open, innermost last; the back is the parent of the next start
    // element.
    std::vector<std::string> open;
    while (scan.Next()) {
        if (scan.IsStart()) {
            const std::string parent = open.empty() ? std::string() : open.back();
            found = found || scan.NameIs("vmr:scale");
            ReadGPXCalibrationElement(scan, parent, scaler, needsGpsOrigin);
            // Pushed after the element was read, so that it is not taken for its own parent.
            // Elements of other kinds are pushed too, or the pops at their ends would remove the
            // wrong names.
            open.push_back(scan.Name());
        } else if (scan.IsEnd() && !open.empty()) {
            open.pop_back();
        }
    }
    // Waits for the end of the text, when the frame or all the points are in place.
    if (found) scaler.Recalculate();
    return found;
}
