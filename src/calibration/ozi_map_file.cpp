/*
 * Converts between a calibration and the lines of an OziExplorer map file. Reading goes through
 * the file in its fixed order: header, picture reference, datum, projection, then the point lines.
 * Grid type, datum, zone and hemisphere go into the scaler as they are met, while the points
 * gather in a list that is handed to Calibrate at the end. Writing turns each calibration point
 * into a semicircle position once and prints that position twice, as UTM and as longitude and
 * latitude.
 */
#include "calibration/ozi_map_file.h"

#include "calibration/calibration_file_support.h"
#include "calibration/scaler.h"
#include "foundation/number_format.h"
#include "foundation/number_scan.h"
#include "foundation/txt_file.h"
#include "foundation/util_paths.h"
#include "geodesy/angle_text.h"
#include "geodesy/utm.h"
#include "platform/one_line_field.h"

#include <cmath>

namespace {

constexpr const char* kHeader = "OziExplorer Map Data File";
// Point lines with fewer fields are refused, which is what allows the fixed indices up to 16 in
// the reader.
constexpr int kPointFields = 17;

struct TProjectionName {
    const char* prefix;
    TGridType type;
};

// The closing bracket belongs to each prefix, so "(I)" cannot match "(II)" or "(IV)" and the order
// of the entries does not matter.
constexpr TProjectionName kProjections[] = {
    {"(UTM)", GridUTM},    {"(I)", GridLambert}, {"(II)", GridLambertIIExt}, {"(III)", GridLambert},
    {"(IV)", GridLambert}, {"(BNG)", GridBNG},   {"(SUI)", GridSwiss},
};

TGridType GridTypeOfProjection(const std::string& name) {
    for (const TProjectionName& p : kProjections)
        if (calFile::BeginsWith(name, p.prefix)) return p.type;
    // A projection that is not in the table counts as latitude/longitude, so its points are taken
    // from the degree fields.
    return GridLatLon;
}

// Zone and hemisphere a UTM point line gives for its own coordinates.
struct TPointZone {
    // Stays false for a point without a usable zone number; its coordinates are then left as they
    // were read.
    bool known = false;
    int16_t zone = 0;
    bool southern = false;
};

// The points of a file may lie in several UTM zones; each is moved into the
// zone the calibration takes (that of the last point).
void IntoCalibrationZone(TCalPointList& points, const std::vector<TPointZone>& zones, const TScaler& scaler) {
    // The two lists run in parallel: the reader appends one entry to each per point, so zones[i]
    // describes points[i].
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TPointZone& own = zones[i];
        // With the calibration in zone 32 north, a point read in zone 31 is reprojected, while one
        // already in zone 32 north keeps its numbers exactly, without the rounding of a round
        // trip.
        if (!own.known || (own.zone == scaler.zone && own.southern == scaler.southern)) continue;
        TGridPos& grid = points[i].second;
        TSemicircle point;
        UTMToSemicircle(point, grid.x, grid.y, own.zone, own.southern, scaler.datum);
        // Overwrites the point's coordinates in place. Both steps use the same datum, so only the
        // zone and hemisphere of the numbers change.
        SemicircleToUTMInZone(point, grid.x, grid.y, scaler.zone, scaler.southern, scaler.datum);
    }
}

// Joins three neighbouring fields, degrees, minutes and hemisphere letter, into one angle text:
// "45", "30.5", "N" become 45°30.5'N.
std::string DegreeText(const std::vector<std::string>& f, int first) {
    return calFile::Trimmed(f[first]) + "°" + calFile::Trimmed(f[first + 1]) + "'" +
           calFile::Trimmed(f[first + 2]);
}

} // namespace

platform::TOutcome ReadOziMap(TScaler& scaler, const std::string& fileName) {
    TtxtFile file;
    if (platform::TOutcome opened = calFile::OpenToRead(file, fileName); !opened) return opened;
    if (!file.ReadDataLine() || !calFile::BeginsWith(file.Line, kHeader)) return calFile::NotUnderstood();
    // Two lines are read and only the second is used: it names the picture.
    if (!file.ReadDataLine() || !file.ReadDataLine()) return calFile::NotUnderstoodOrCut(file);
    const std::string reference = calFile::Trimmed(file.Line);
    if (reference.empty()) return calFile::NotUnderstood();
    const std::string picture = calFile::FindReferencedPicture(file, reference, true);
    if (picture.empty()) return calFile::CannotOpen(file.AbsolutePath(reference));
    calFile::ResetCalibration(scaler, picture);

    if (!file.ReadDataLine() || !file.ReadDataLine()) return calFile::NotUnderstoodOrCut(file);
    // The datum name is the text before the first comma: "WGS 84,, 0.0000" gives "WGS 84".
    const std::size_t comma = file.Line.find(',');
    if (comma == std::string::npos) return calFile::NotUnderstoodOrCut(file);
    const int datum = GetDatumIndex(calFile::Trimmed(file.Line.substr(0, comma)));
    // An unknown datum name is no error; the datum in place after the reset stays.
    if (datum >= 0) scaler.datum = static_cast<int16_t>(datum);

    // These three lines stand between the datum and the projection line and are not interpreted.
    for (int skip = 0; skip < 3; ++skip)
        if (!file.ReadDataLine()) return calFile::NotUnderstoodOrCut(file);
    if (!file.ReadDataLine()) return calFile::NotUnderstoodOrCut(file);
    const std::vector<std::string> projection = calFile::Split(file.Line, ',');
    if (projection.size() < 2) return calFile::NotUnderstoodOrCut(file);
    scaler.origin.gridType = GridTypeOfProjection(projection[1]);

    TCalPointList points;
    std::vector<TPointZone> zones;
    // The list ends at the first line that is not a point line or at a point line with a blank x
    // field. Nothing after that is read.
    for (;;) {
        // The file ends inside the point list: cut.
        if (!file.ReadDataLine()) return calFile::NotUnderstoodOrCut(file);
        const std::vector<std::string> f = calFile::Split(file.Line, ',');
        if (!calFile::BeginsWith(f[0], "Point")) break;
        if (f.size() < kPointFields) return calFile::NotUnderstoodOrCut(file);
        if (calFile::Trimmed(f[2]).empty()) break;

        TCalPoint point;
        point.first.x = qorUtil::ParseDouble(f[2]);
        point.first.y = qorUtil::ParseDouble(f[3]);
        point.second.gridType = scaler.origin.gridType;
        const std::string easting = calFile::Trimmed(f[14]);
        const std::string northing = calFile::Trimmed(f[15]);
        // A blank easting or northing turns the whole calibration to latitude/longitude, and it
        // stays so for the points that follow.
        if (!easting.empty())
            point.second.x = qorUtil::ParseDouble(easting);
        else
            scaler.origin.gridType = GridLatLon;
        if (!northing.empty())
            point.second.y = qorUtil::ParseDouble(northing);
        else
            scaler.origin.gridType = GridLatLon;
        // Each point overwrites the hemisphere, so the last one read decides. Anything but "s" or
        // "S" counts as north.
        scaler.southern = calFile::Lower(calFile::Trimmed(f[16])) == "s";

        TPointZone zone;
        if (scaler.origin.gridType == GridUTM) {
            std::int64_t number = 0;
            // Zone 0 is accepted because it stands for the polar grid. A number that is unreadable
            // or out of range leaves the zone of the point before in force.
            if (ScanInteger(f[13], number) && number >= 0 && number <= 60) {
                scaler.zone = static_cast<int16_t>(number);
                zone = TPointZone{true, scaler.zone, scaler.southern};
            }
        }
        if (scaler.origin.gridType == GridBNG) {
            const std::string square = calFile::Trimmed(f[13]);
            // Missing square letters are filled in one by one: "SU" is taken as it is, "S" becomes
            // S and P.
            point.second.square[0] = square.size() > 0 ? square[0] : 'H';
            point.second.square[1] = square.size() > 1 ? square[1] : 'P';
        }
        // Latitude comes from fields 6 to 8 and longitude from 9 to 11; both degree fields must be
        // filled before either is used.
        if (scaler.origin.gridType == GridLatLon && !calFile::Trimmed(f[6]).empty() &&
            !calFile::Trimmed(f[9]).empty()) {
            point.second.gridType = GridLatLon;
            point.second.y = TextToAngle(DegreeText(f, 6));
            point.second.x = TextToAngle(DegreeText(f, 9));
        }
        points.push_back(point);
        zones.push_back(zone);
    }
    // Has to wait for the end of the loop, since only the last point settles the calibration's
    // zone.
    if (scaler.origin.gridType == GridUTM) IntoCalibrationZone(points, zones, scaler);
    return calFile::Calibrate(scaler, points);
}

platform::TOutcome WriteOziMap(const TScaler& scaler, const std::string& fileName,
                               platform::TNameOrigin origin) {
    TtxtFile file;
    if (platform::TOutcome opened = file.OpenToWrite(fileName, origin); !opened) return opened;
    file.Printf("%s %s\n", kHeader, "Version 2.1");
    file.Printf("%s MAP\n", platform::OneLineField(
                                qorUtil::WithoutFileExtension(qorUtil::FileNamePart(scaler.picturePath)))
                                .c_str());
    file.Printf("%s\n",
                platform::OneLineField(qorUtil::MakeRelativePath(fileName, scaler.picturePath)).c_str());
    for (const char* line : {"1 ,Map Code,", "WGS 84,, 0.0000, 0.0000,WGS 84", "Reserved 1", "Reserved 2",
                             "Magnetic Variation,,,E",
                             "Map Projection,(UTM) Universal Transverse Mercator,PolyCal,No,AutoCalOnly,No,"
                             "BSBUseWPX,No"})
        file.Printf("%s\n", line);

    const TCalPointList& points = scaler.fit.points;
    // Kept for the MMPLL lines further down, so that both forms of a point come from the same
    // position.
    std::vector<TSemicircle> gps(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        TGridPos grid = points[i].second;
        // The calibration's grid type replaces the one stored in this copy of the point, so the
        // conversion reads the numbers as the calibration does.
        grid.gridType = scaler.GridType();
        grid.GetSemicircle(gps[i], scaler.GridSystem());
        double easting = 0.0;
        double northing = 0.0;
        int16_t zone = 0;
        bool southern = false;
        // The zone is an output here: each point line carries its own, and points on two sides of
        // a zone border may differ. The reader brings them together again.
        SemicircleToUTM(gps[i], easting, northing, zone, southern, DatumWGS84);
        file.Printf("%s%02d,", "Point", static_cast<int>(i));
        file.Printf("%s,%5.0lf,%5.0f,", "xy", points[i].first.x, points[i].first.y);
        // Fills fields 4 to 12 with the degree values blank, which puts the zone at index 13,
        // where the reader looks for it.
        file.Printf("%s,", "in, deg,    ,        ,N,    ,        ,W, grid");
        file.Printf("%3d,%11.0lf,%11.0lf,%s", zone, easting, northing, southern ? "S" : "N");
        file.Printf("\n");
    }
    for (const char* line :
         {"Projection Setup,,,,,,,,,,", "Map Feature = MF ; Map Comment = MC These follow if they exist",
          "Moving Map Parameters = MM? These follow if they exist", "MM0,Yes"})
        file.Printf("%s\n", line);
    file.Printf("%s,%d\n", "MMPNUM", static_cast<int>(points.size()));
    // Points count from 1 here and in the MMPLL lines, but from 00 in the point lines above.
    for (std::size_t i = 0; i < points.size(); ++i)
        file.Printf("%s,%d,%.0lf,%.0lf\n", "MMPXY", static_cast<int>(i + 1), points[i].first.x,
                    points[i].first.y);
    for (std::size_t i = 0; i < points.size(); ++i) {
        double lat = 0.0;
        double lon = 0.0;
        SemicircleToLatLon(gps[i], lat, lon, DatumWGS84);
        file.Printf("%s,%d,%.6lf,%.6lf\n", "MMPLL", static_cast<int>(i + 1), lon, lat);
    }
    // Metres per picture pixel, whatever the zoom of the view.
    file.Printf("%s,%.6lf\n", "MM1B", scaler.metersPerPixel / std::sqrt(2.0));
    return file.Save();
}
