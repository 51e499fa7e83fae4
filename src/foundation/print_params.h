#pragma once
// The print and scale settings shared by map printing, the elevation curve,
// the import preview, export and the handheld transfer.
#include "foundation/altitude.h"
#include "foundation/distance_units.h"

#include <cstdint>

class QPaintDevice;

class TPrintParams {
public:
    enum : std::uint8_t {
        fmRoute = 0,
        fmMap = 1,
        fmRouteAndMap = 2,
        fmRouteOnMap = 3,
        fmSelection = 4,
        fmPart = 5,    // part PartIndex of PartCount
        fmSection = 6, // section SectionIndex
    };

    TPrintParams() = default;
    TPrintParams(const TPrintParams&) = default;
    // Copies every field except the device resolution, which the target keeps.
    TPrintParams& operator=(const TPrintParams& other);
    // The fit mode only decides which of the part and section fields count;
    // MapScale counts only with FixedScale; the resolution never counts.
    bool operator==(const TPrintParams& other) const;

    double PaperScaleCm() const;
    double ScaleXMeters() const;
    // From the device's logical dots per inch.
    void SetResolution(const QPaintDevice& device);
    // Fit modes 0, 2 and 3 frame the whole route.
    bool FitsWholeRoute() const;

    std::uint8_t FitMode = fmRoute;
    double PaperScale = 1.0;
    bool PaperScaleInch = false;
    double ScaleX = 2.0;                // as the DefaultXScale option's default
    TDistanceUnit ScaleXUnit = duMiles; // as the xScaleUnit option's default
    TAltitude ScaleY = 0.0f;
    double CmPerPixelX = 2.54 / 96.0; // a 96-dpi screen until SetResolution
    double CmPerPixelY = 2.54 / 96.0;
    double PixelsPerMm = 96.0 / 25.4;
    bool ShowTitle = true;
    bool FixedScale = false;
    double MapScale = 25000.0;
    std::int32_t PartIndex = 0;
    std::int32_t PartCount = 0;
    std::int32_t SectionIndex = 0;
    bool ShowNotes = true;
    bool ShowPalette = true;
    bool OtherRoutes = false;
    std::int32_t Margin = 0;
    bool HideMap = false;
    std::int16_t SizePercent = 100;
    float Corridor = 0.0f;
    bool MapOnly = false;
};
