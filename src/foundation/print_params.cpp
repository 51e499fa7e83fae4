/*
 * Copies, compares and converts the print settings. Assignment and comparison are written field by
 * field, so a new field takes part in either only when added there. The resolution fields belong
 * to the output device: SetResolution fills them, while assignment and comparison pass them over.
 */
#include "foundation/print_params.h"

#include <QPaintDevice>

TPrintParams& TPrintParams::operator=(const TPrintParams& other) {
    const double cmPerPixelX = CmPerPixelX;
    const double cmPerPixelY = CmPerPixelY;
    const double pixelsPerMm = PixelsPerMm;
    if (this != &other) {
        FitMode = other.FitMode;
        PaperScale = other.PaperScale;
        PaperScaleInch = other.PaperScaleInch;
        ScaleX = other.ScaleX;
        ScaleXUnit = other.ScaleXUnit;
        ScaleY = other.ScaleY;
        ShowTitle = other.ShowTitle;
        FixedScale = other.FixedScale;
        MapScale = other.MapScale;
        PartIndex = other.PartIndex;
        PartCount = other.PartCount;
        SectionIndex = other.SectionIndex;
        ShowNotes = other.ShowNotes;
        ShowPalette = other.ShowPalette;
        OtherRoutes = other.OtherRoutes;
        Margin = other.Margin;
        HideMap = other.HideMap;
        SizePercent = other.SizePercent;
        Corridor = other.Corridor;
        MapOnly = other.MapOnly;
    }
    CmPerPixelX = cmPerPixelX;
    CmPerPixelY = cmPerPixelY;
    PixelsPerMm = pixelsPerMm;
    return *this;
}

// FitMode itself is not compared: fmRoute and fmMap settings are equal when the remaining fields
// agree.
bool TPrintParams::operator==(const TPrintParams& o) const {
    if (PaperScale != o.PaperScale || PaperScaleInch != o.PaperScaleInch || ScaleX != o.ScaleX ||
        ScaleXUnit != o.ScaleXUnit || ScaleY.Value != o.ScaleY.Value || ShowTitle != o.ShowTitle ||
        FixedScale != o.FixedScale)
        return false;
    // FixedScale is known to be equal here, so one side's flag is enough. With it off, 25000 and
    // 50000 compare equal.
    if (FixedScale && MapScale != o.MapScale) return false;
    if (OtherRoutes != o.OtherRoutes) return false;
    if (FitMode == fmPart && (PartIndex != o.PartIndex || PartCount != o.PartCount)) return false;
    if (FitMode == fmSection && SectionIndex != o.SectionIndex) return false;
    return ShowNotes == o.ShowNotes && ShowPalette == o.ShowPalette && Margin == o.Margin &&
           HideMap == o.HideMap && SizePercent == o.SizePercent && Corridor == o.Corridor &&
           MapOnly == o.MapOnly;
}

// PaperScale is in inches or centimetres by the flag: 2 inches give 5.08.
double TPrintParams::PaperScaleCm() const {
    return PaperScaleInch ? PaperScale * 2.54 : PaperScale;
}

double TPrintParams::ScaleXMeters() const {
    return UnitToMeters(ScaleX, ScaleXUnit);
}

void TPrintParams::SetResolution(const QPaintDevice& device) {
    const double dpiX = device.logicalDpiX();
    const double dpiY = device.logicalDpiY();
    // At 96 dpi this gives 2.54 / 96, about 0.0265 cm a pixel, and PixelsPerMm becomes about 3.78.
    CmPerPixelX = 1.0 / (dpiX / 2.54);
    CmPerPixelY = 1.0 / (dpiY / 2.54);
    // Taken from the horizontal resolution alone.
    PixelsPerMm = dpiX / 25.4;
}

bool TPrintParams::FitsWholeRoute() const {
    return FitMode == fmRoute || FitMode == fmRouteAndMap || FitMode == fmRouteOnMap;
}
