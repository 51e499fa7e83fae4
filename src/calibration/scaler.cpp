/*
 * Manages the state of a calibration: its defaults, copying, the separate copy used for editing,
 * changes of grid type and the grid system taken from the map plug-in. A reset sets the defaults
 * first and then lets the plug-in, if enabled, override them; a plug-in that fails is dropped for
 * this calibration. Recalculate must follow changes to the points or the grid, since the fit and
 * the metres per pixel are stored results.
 */
#include "calibration/scaler.h"

#include "calibration/map_plugin.h"
#include "foundation/options.h"
#include "geodesy/datums.h"
#include "geodesy/utm.h"
#include "platform/string_false_alarms.h"

namespace {

// The default axis frame: an X axis pointing right and a Y axis pointing up,
// each 236.22 picture pixels long.
constexpr TPixelPos DefaultFrame[3] = {{10.0, 246.22}, {246.22, 246.22}, {10.0, 10.0}};

} // namespace

TScaler::TScaler() {
    axisLength.distance = TDistance(0.0, duDefault);
    axisLength.Reset();
    Reset();
}

// Ends with ResetToDefault, which leaves usePlugin false; Reset would go on to ask the plug-in.
TScaler::TScaler(WithoutPlugin) {
    axisLength.distance = TDistance(0.0, duDefault);
    axisLength.Reset();
    ResetToDefault();
}

TScaler::~TScaler() = default;

void TScaler::Reset() {
    // The defaults must come first, because the plug-in sets only the fields that matter to its
    // grid type.
    ResetToDefault();
    usePlugin = GetOptions().UseMapPlugin;
    if (usePlugin) {
        if (!ReadPluginGridParams()) usePlugin = false;
        // A plug-in that loads but fails in its conversions is dropped the same way.
        if (usePlugin && !mapPlugin::CallGuarded([this] { Recalculate(); })) usePlugin = false;
    }
}

STRING_FALSE_ALARMS_OFF
void TScaler::ResetToDefault() {
    const TOptions& options = GetOptions();
    brightness = 0;
    // Clearing the editing flag makes the next GetEditScaler call copy this calibration afresh.
    editing = picking = frameAdjusting = fitted = keepsGeographic = false;
    metersPerPixel = 1.0;
    zone = options.DefaultZone;
    southern = options.DefaultSouth;
    datum = options.DefaultDatum;
    degree = 1;
    for (int i = 0; i < 3; ++i)
        frame[i] = DefaultFrame[i];
    origin.x = origin.y = 0.0;
    if (options.PositionUnit == 1) {
        origin.gridType = GridLatLon;
        axisLength.angular = true;
        gridStep = "0.01";
    } else {
        origin.gridType = GridUTM;
        axisLength.angular = false;
        gridStep = "1";
    }
    axisLength.Reset();
    fit.Clear();
    // A picture that is already there survives the reset together with its path, and so does the
    // zoom.
    if (!picture) {
        picture = std::make_unique<QImage>();
        picturePath.clear();
    }
    usePlugin = false;
}
STRING_FALSE_ALARMS_ON

TScaler& TScaler::Assign(const TScaler& source) {
    // Takes over the calibration's values and the picture's path, but not the image, the zoom, the
    // editing and picking flags or the edit copy.
    if (&source == this) return *this;
    for (int i = 0; i < 3; ++i)
        frame[i] = source.frame[i];
    origin = source.origin;
    axisLength = source.axisLength;
    zone = source.zone;
    southern = source.southern;
    datum = source.datum;
    fitted = source.fitted;
    metersPerPixel = source.metersPerPixel;
    fit.pixelToGrid = source.fit.pixelToGrid;
    fit.gridToPixel = source.fit.gridToPixel;
    fit.points = source.fit.points;
    fit.valid = source.fit.valid;
    fit.residual = source.fit.residual;
    fit.selected = source.fit.selected;
    keepsGeographic = source.keepsGeographic;
    // fitted already holds the source's value here. From a source that uses the axis frame, the
    // flag is not copied and this object keeps its own.
    if (fitted) frameAdjusting = source.frameAdjusting;
    degree = source.degree;
    gridStep = source.gridStep;
    picturePath = source.picturePath;
    brightness = source.brightness;
    usePlugin = source.usePlugin;
    return *this;
}

TScaler* TScaler::GetEditScaler() {
    if (!editCopy) editCopy = std::make_unique<TScaler>();
    // The zoom is refreshed on every call, but the calibration is copied only when editing starts,
    // so repeated calls do not discard edits. The copy stays owned by this object.
    editCopy->zoom = zoom;
    if (!editing) {
        editCopy->Assign(*this);
        editing = true;
    }
    return editCopy.get();
}

bool TScaler::PluginInUse() const {
    return usePlugin && GetOptions().UseMapPlugin;
}

// The plug-in takes precedence; without it an axis frame needs only a plausible origin, and a fit
// has to be valid for the grid type.
bool TScaler::IsCalibrated() const {
    if (PluginInUse()) return true;
    if (!fitted) return origin.IsPlausible();
    return fit.IsValid(origin.gridType);
}

bool TScaler::IsSameGrid(const TScaler& other) const {
    if (origin.gridType != other.origin.gridType) return false;
    if (origin.gridType == GridBNG &&
        (origin.square[0] != other.origin.square[0] || origin.square[1] != other.origin.square[1]))
        return false;
    return keepsGeographic == other.keepsGeographic && zone == other.zone && southern == other.southern &&
           datum == other.datum;
}

// Not the exact opposite of IsSameGrid: differing British square letters or a differing
// keepsGeographic flag do not count here.
bool TScaler::GridDiffers(const TScaler& other) const {
    return datum != other.datum || zone != other.zone || southern != other.southern ||
           origin.gridType != other.origin.gridType;
}

STRING_FALSE_ALARMS_OFF
std::string TScaler::GetGridDescription() const {
    std::string text = GetGridTypeName(origin.gridType);
    if (origin.gridType == GridUTM) text += " z" + std::to_string(zone);
    if (origin.gridType == GridUTM || origin.gridType == GridLatLon) text += " " + GetDatumName(datum, false);
    return text;
}
STRING_FALSE_ALARMS_ON

bool TScaler::ChangeGridType(TGridType oldType, TGridType newType) {
    if (oldType == newType) return false;
    TGridPos position;
    position.gridType = newType;
    // ConvertOrigin reads the old type from the origin itself, so it is set here whatever the
    // origin holds at the moment.
    origin.gridType = oldType;
    ConvertOrigin(origin, position, *this);
    origin = position;
    const bool angular = newType == GridLatLon;
    // The axis length is reset only when its unit changes between degrees and metres; from UTM to
    // the British grid it is kept.
    if (axisLength.angular != angular) {
        axisLength.angular = angular;
        axisLength.Reset();
    }
    return true;
}

void TScaler::ConvertOrigin(const TGridPos& from, TGridPos& to, const TScaler& scaler) {
    // The plain numbers are copied first as the fallback: they stand when the origin is
    // implausible or gives no GPS point. The caller must have set the target's grid type.
    to.x = from.x;
    to.y = from.y;
    // Between a metric grid and latitude/longitude the origin goes through its
    // GPS point; between two metric grids the numbers stay.
    const bool oneIsLatLon = (from.gridType == GridLatLon) != (to.gridType == GridLatLon);
    if (!from.IsPlausible() || !oneIsLatLon) return;
    TSemicircle point;
    if (!from.GetSemicircle(point, scaler.GridSystem())) return;
    to.SetSemicircle(point, scaler.GridSystem());
}

void TScaler::Recalculate() {
    // The fit has to come before the measurement below, which depends on its coefficients.
    if (fitted) fit.Fit(*this);
    const TPixelPos a{50.0, 50.0};
    const TPixelPos b{51.0, 51.0};
    // The distance is for one view pixel's diagonal. At zoom 2 that is half a picture pixel, so 5
    // metres become 10.
    metersPerPixel = ScreenDistance(&a, &b) * zoom;
}

void TScaler::MoveCalibration(double dx, double dy) {
    // The frame and the points both move, whichever is in use, so they stay in step with each
    // other; an existing edit copy moves along.
    for (TPixelPos& p : frame) {
        p.x += dx;
        p.y += dy;
    }
    fit.MovePoints(dx, dy, *this);
    if (editCopy) editCopy->MoveCalibration(dx, dy);
}

bool TScaler::ReadPluginGridParams() {
    uint8_t type = 0;
    int pluginZone = 0;
    bool pluginSouth = false;
    std::string datumName;
    std::string square;
    // The plug-in fills local variables, so a failed call leaves the calibration untouched.
    if (!mapPlugin::CallGuarded(
            [&] { mapPlugin::GetGridParams(type, pluginZone, pluginSouth, datumName, square); }))
        return false;
    origin.gridType = type;
    if (type == GridUTM || type == GridLatLon) {
        const int index = GetDatumIndex(datumName);
        // A datum name that is not known leaves the present datum in place.
        if (index >= 0) datum = static_cast<int16_t>(index);
    }
    if (type == GridUTM) {
        zone = static_cast<int16_t>(pluginZone);
        southern = pluginSouth;
    }
    if (type == GridBNG && square.size() >= 2) {
        origin.square[0] = square[0];
        origin.square[1] = square[1];
    }
    if (type == GridLatLon) keepsGeographic = true;
    return true;
}

void TScaler::ProjectToFitUTM(double& x, double& y, const TScaler& scaler) {
    TSemicircle point;
    // The arguments swap because x is the longitude and y the latitude, while this call takes the
    // latitude first.
    LatLonToSemicircle(point, y, x, scaler.datum);
    double easting = 0.0;
    double northing = 0.0;
    // The zone is given, not derived from the longitude, so points beyond the zone's edge still
    // share one plane with the others.
    SemicircleToUTMInZone(point, easting, northing, scaler.zone, scaler.southern, scaler.datum);
    x = easting;
    y = northing;
}

void TScaler::UTMToLatLonInPlace(double& x, double& y, const TScaler& scaler) {
    TSemicircle point;
    UTMToSemicircle(point, x, y, scaler.zone, scaler.southern, scaler.datum);
    double lat = 0.0;
    double lon = 0.0;
    SemicircleToLatLon(point, lat, lon, scaler.datum);
    x = lon;
    y = lat;
}
