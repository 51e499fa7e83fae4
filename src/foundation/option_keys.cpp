// The keys of section "Options", in file order: the order of reading, the order
// a new file receives them, and the order that decides which values a computed
// default can see.
#include "foundation/datum_limits.h"
#include "foundation/distance_units.h"
#include "foundation/options.h"
#include "platform/system_info.h"

#include <QString>

#include <string>

namespace {

// Value ranges of the keys that index a table.
constexpr int kLastDatum = kDatumCount - 1;
// The bounds written as plain numbers are the highest values, counted from 0, and follow no table:
// a value added to one of these settings needs its number raised here, while kLastDistanceUnit
// grows with kDistanceUnitCount.
constexpr int kLastGridType = 7;
constexpr int kLastDistanceUnit = kDistanceUnitCount - 1;
constexpr int kLastPositionUnit = 2;
constexpr int kLastDegreeFormat = 2;
constexpr int kLastPaletteMode = 4;

} // namespace

// Reading, storing and setting defaults share this one list: read and setDefault go on unchanged
// to the helper for the member's type, with the member's address, its key and its default as text.
// A setting's place matters twice: keys above the setDefault return are reset with the defaults
// and those below are not, and a default computed from another member must stand after that
// member's own line.
void TOptions::Transfer(bool read, bool setDefault) {
    auto color = [&](std::uint32_t& f, const char* key, const char* def) {
        TransferColor(this, &f, key, def, read, setDefault);
    };
    auto text = [&](std::string& f, const char* key, const char* def) {
        TransferString(this, &f, key, def, read, setDefault);
    };
    auto flag = [&](bool& f, const char* key, const char* def) {
        TransferBool(this, &f, key, def, read, setDefault);
    };
    auto shortInt = [&](std::int16_t& f, const char* key, const char* def) {
        TransferShort(this, &f, key, def, read, setDefault);
    };
    // For settings that choose from a fixed set: the helper is given the range 0 to last, which
    // shortInt does not pass.
    auto index = [&](std::int16_t& f, const char* key, const char* def, int last) {
        TransferShort(this, &f, key, def, read, setDefault, 0, last);
    };
    // The reference binds only to a 32-bit member, so a 16-bit one passed here, or a 32-bit one
    // passed to shortInt, does not compile.
    auto integer = [&](std::int32_t& f, const char* key, const char* def) {
        TransferInt(this, &f, key, def, read, setDefault);
    };
    auto number = [&](double& f, const char* key, const char* def) {
        TransferDouble(this, &f, key, def, read, setDefault);
    };

    // Qt draws on true-colour surfaces only (no system palette), so the
    // true-colour defaults of the route and live-position colours apply.
    const char* const routeColorDefault = "11FFF1";
    const char* const realTimeColorDefault = "60FF60";
    const char* const routeTransparentDefault = "1";

    // The quoted key is what option files hold. A member may be renamed, but a changed key would
    // no longer find the values already stored.
    color(RouteColor, "RouteColor", routeColorDefault);
    color(TripDefaultColor, "TripDefaultColor", "FFFF00");
    color(ReleveColor, "ReleveColor", "0000FF");
    color(CurrentReleveColor, "CurrentReleveColor", "FF00FF");
    color(PointColor, "PointColor", "800000");
    color(CurrentPointColor, "CurrentPointColor", "FFFF00");
    color(BaliseColor, "BaliseColor", "0000FF");
    color(CurrentBaliseColor, "CurrentBaliseColor", "FFFF00");
    color(MobileColor, "MobileColor", "FF8000");
    color(CurrentMobileColor, "CurrentMobileColor", "00FFFF");
    color(TextColor, "TextColor", "800000");
    color(CurrentTextColor, "CurrentTextColor", "FF0000");
    color(BaliseTextColor, "BaliseTextColor", "000080");
    color(CurrentBaliseTextColor, "CurrentBaliseTextColor", "005EBB");
    color(MobileTextColor, "MobileTextColor", "000000");
    color(CurrentMobileTextColor, "CurrentMobileTextColor", "000000");
    color(MobileLabelBackColor, "MobileLabelBackColor", "FFFFFF");
    color(CurrentMobileLabelBackColor, "CurrentMobileLabelBackColor", "00FFFF");
    color(BackTextColor, "BackTextColor", "FFFFFF");
    color(NoteSquareColor, "NoteSquareColor", "808080");
    color(RealTimeGPSColor, "RealTimeGPSColor", realTimeColorDefault);
    color(GeoGridColor, "GeoGridColor", "0000FF");
    color(SpecialGridColor, "SpecialGridColor", "FFC000");
    color(SpeedVectorColor, "SpeedVectorColor", "FF0000");
    // Kept as text, not as a number. It is reset with the defaults, whereas SpecialGrid, its zone
    // and its datum come after the return and are not.
    text(SpecialGridStep, "SpecialGridStep", "1");
    flag(RouteTransparent, "RouteTransparent", routeTransparentDefault);
    flag(ShowRef, "ShowRef", "1");
    flag(ShowCreationLine, "ShowCreationLine", "1");
    shortInt(BrightNessIncrement, "BrightNessIncrement", "10");
    color(CurveColor, "CurveColor", "000080");
    color(GridColor, "GridColor", "808080");
    shortInt(PenWidth, "PenWidth", "8");
    shortInt(TripPenWidth, "TripPenWidth", "4");
    shortInt(RelevePenWidth, "RelevePenWidth", "3");
    shortInt(CurrentRelevePenWidth, "CurrentRelevePenWidth", "4");
    shortInt(CurveWidth, "CurveWidth", "3");
    shortInt(FontSize, "FontSize", "8");
    shortInt(BackTextOffset, "BackTextOffset", "1");
    text(FontName, "FontName", "Arial");
    shortInt(PointSize, "PointSize", "1");
    shortInt(CurrentPointSize, "CurrentPointSize", "3");
    shortInt(BaliseSize, "BaliseSize", "9");
    shortInt(CurrentBaliseSize, "CurrentBaliseSize", "12");
    shortInt(BaliseWidth, "BaliseWidth", "3");
    shortInt(BaliseCrossWidth, "BaliseCrossWidth", "1");
    shortInt(MobileSize, "MobileSize", "10");
    shortInt(CurrentMobileSize, "CurrentMobileSize", "12");
    shortInt(MobileWidth, "MobileWidth", "4");
    shortInt(GeoGridPenWidth, "GeoGridPenWidth", "1");
    shortInt(CreationLineWidth, "CreationLineWidth", "2");
    shortInt(RTPositionSize, "RTPositionSize", "10");
    shortInt(SpeedVectorRatio, "SpeedVectorRatio", "100");
    shortInt(ScalerCrosses, "ScalerCrosses", "8");
    // The default depends on the computer's time bias, so a new file can differ from one computer
    // to the next. The text is held in a local because c_str() points into it and must stay valid
    // during the call.
    const std::string zoneDefault = std::to_string(DefaultZoneForBias(platform::StandardBiasMinutes()));
    shortInt(DefaultZone, "DefaultZone", zoneDefault.c_str());
    flag(DefaultSouth, "DefaultSouth", "0");
    // Used twice: here and for APRSDatum, which thus has WGS84 as its default whatever
    // DefaultDatum holds.
    const std::string wgs84 = std::to_string(kWgs84Datum);
    index(DefaultDatum, "DefaultDatum", wgs84.c_str(), kLastDatum);
    flag(Feet, "Feet", "1");
    // Distance units are counted from 0, so "1" is the second of them.
    index(DistanceUnit, "DistanceUnit", "1", kLastDistanceUnit);
    index(PositionUnit, "PositionUnit", "0", kLastPositionUnit);
    index(DegreeUnit, "DegreeUnit", "0", kLastDegreeFormat);
    text(DefaultLogName, "DefaultLogName", "ACTIVE LOG");
    number(LOGEpsilon, "LOGEpsilon", "0.5");
    number(DefaultDistanceThreshold, "DefaultDistanceThreshold", "150.0");
    number(DefaultAngleThreshold, "DefaultAngleThreshold", "10.0");
    flag(DefaultRTScroll, "DefaultRTScroll", "1");
    flag(DefaultRTAutoMap, "DefaultRTAutoMap", "1");
    flag(DefaultRTCenter, "DefaultRTCenter", "1");
    flag(DefaultRTDist, "DefaultRTDist", "0");
    flag(DefaultRTAngle, "DefaultRTAngle", "1");
    index(CurvePalette, "CurvePalette", "0", kLastPaletteMode);
    index(RoutePalette, "RoutePalette", "0", kLastPaletteMode);
    // A printf pattern with at least three digits: number 7 gives "R007", 1234 gives "R1234".
    text(ReleveNameFormat, "ReleveNameFormat", "R%03d");
    number(SearchMapGap, "SearchMapGap", "0.05");
    integer(SymbolSet, "SymbolSet", "2");
    shortInt(SymbolZoomPercent, "SymbolZoomPercent", "100");
    text(WorkDir, "WorkDir", "");

    // Setting the defaults stops here: receiver, APRS, printing, plug-in and
    // window settings keep their values.
    if (setDefault) return;

    // Read only: changed while the program runs, never stored.
    if (read) {
        text(GarminSimuFile, "GarminSimuFile", "");
        text(MagellanSimuFile, "MagellanSimuFile", "");
        flag(ShowSpecialGrid, "ShowSpecialGrid", "0");
    }

    // From here on setDefault is false. TransferInt is called directly because this setting needs
    // a range: integer passes none, and index goes through TransferShort.
    TransferInt(this, &SpecialGrid, "SpecialGrid", "0", read, setDefault, 0, kLastGridType);
    // DefaultZone has been transferred above, so the default of the grid's zone follows it: with
    // DefaultZone 31 the text is "31". Moved before that line, it would take the zone held before
    // this call.
    const std::string zone = std::to_string(DefaultZone);
    shortInt(SpecialGridZone, "SpecialGridZone", zone.c_str());
    flag(SpecialGridSouth, "SpecialGridSouth", DefaultSouth ? "1" : "0");
    // Taken from DefaultDatum, not from wgs84, so a user who works in another datum gets the grid
    // in it by default.
    const std::string datum = std::to_string(DefaultDatum);
    index(SpecialGridDatum, "SpecialGridDatum", datum.c_str(), kLastDatum);
    text(SpecialGridBritishZone, "SpecialGridBritishZone", "HP");
    shortInt(AltIncrement, "AltIncrement", "5");
    flag(ShowGpsFeature, "ShowGpsFeature", "0");
    flag(ShowAlt, "ShowAlt", "0");
    number(LastZoom, "LastZoom", "1.0");
    shortInt(DefaultGPSModel, "DefaultGPSModel", "0");
    text(DefaultGPSPort, "DefaultGPSPort", "COM1");
    // Goes through integer, since usual speeds such as 57600 and 115200 exceed 32767, the most a
    // 16-bit setting holds.
    integer(DefaultGPSBaud, "DefaultGPSBaud", "9600");
    flag(DefaultGPSUSB, "DefaultGPSUSB", "0");
    shortInt(DefaultGPSMaxLegs, "DefaultGPSMaxLegs", "30");
    flag(DefaultGPSAutoNextRoute, "DefaultGPSAutoNextRoute", "1");
    text(DefaultGPSDrive, "DefaultGPSDrive", "");
    shortInt(MobileSource, "MobileSource", "0");
    text(MobilePort, "MobilePort", "COM2");
    text(MobileFile, "MobileFile", "");
    integer(MobileBaud, "MobileBaud", "4800");
    flag(MobileLabel, "MobileLabel", "0");
    flag(SendAPRSPosition, "SendAPRSPosition", "0");
    shortInt(SendAPRSSeconds, "SendAPRSSeconds", "20");
    shortInt(SendAPRSWith, "SendAPRSWith", "0");
    // The same default port and speed as MobilePort and MobileBaud; the DefaultGPS settings start
    // on COM1 at 9600.
    text(SendAPRSPort, "SendAPRSPort", "COM2");
    integer(SendAPRSBaud, "SendAPRSBaud", "4800");
    shortInt(SendAPRSAgwPort, "SendAPRSAgwPort", "0");
    // Capitals are made in a QString, which works on Unicode text: done byte by byte on UTF-8,
    // letters beyond ASCII would be missed. The user name "anna" gives "ANNA".
    const std::string callSign = QString::fromStdString(platform::UserName()).toUpper().toStdString();
    text(SendAPRSid, "SendAPRSid", callSign.c_str());
    text(SendAPRSDest, "SendAPRSDest", "APRS");
    shortInt(SendAPRSDataType, "SendAPRSDataType", "1");
    text(SendAPRSoverlay, "SendAPRSoverlay", "");
    index(APRSDatum, "APRSDatum", wgs84.c_str(), kLastDatum);
    flag(APRSTrace, "APRSTrace", "0");
    flag(AutoSaveAfterReleve, "AutoSaveAfterReleve", "1");
    flag(ShowSubGrid, "ShowSubGrid", "0");
    text(ExportDirHTML, "ExportDirHTML", "");
    text(MapArchiveFile, "MapArchiveFile", "maps.dat");
    shortInt(SendAPRSsymbol, "SendAPRSsymbol", "166");
    flag(AlwaysPrintClusteredBitmap, "AlwaysPrintClusteredBitmap", "0");
    text(SendAPRScomment, "SendAPRScomment", "");
    number(DefaultPaperScale, "DefaultPaperScale", "1");
    flag(PaperScaleInch, "PaperScaleInch", "1");
    number(DefaultXScale, "DefaultXScale", "2");
    index(xScaleUnit, "xScaleUnit", "1", kLastDistanceUnit);
    number(DefaultYScale, "DefaultYScale", "300");
    flag(UseMapPlugin, "UseMapPlugin", "0");
    text(MapPlugin, "MapPlugin", "");
    shortInt(PrintSizePercent, "PrintSizePercent", "100");
    text(LastRelevePointFormat, "LastRelevePointFormat", "");
    shortInt(Profile, "Profile", "0");
    shortInt(GPXExportFormat, "GPXExportFormat", "0");
    // The only rectangle in the list, so it has no lambda. Its default is an empty text, and
    // setting the defaults does not touch it, because the return above comes first.
    TransferRect(this, &windowPos, "windowPos", "", read, setDefault);
}
