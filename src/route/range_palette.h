#pragma once
// Palettes that turn a number into a colour: altitudes, slopes in percent and
// relative speeds. A palette is a list of value intervals, each with a colour; a
// value takes the colour of the first interval that holds it, blended towards the
// neighbouring interval so that colours change smoothly across bounds. Each palette
// is a settings object with its own section of Tervolen.ini.
#include "foundation/generic_options.h"
#include "foundation/rect.h"
#include "route/route_color.h"

#include <optional>
#include <string>
#include <vector>

class QPainter;
class TWayPoint;

// Palette modes of the route and the elevation curve.
enum : char {
    pmNone = 0,
    pmSlopes = 1,
    pmRelativeAltitudes = 2,
    pmAbsoluteAltitudes = 3,
    pmRelativeSpeeds = 4
};

class TRangePalette : public TGenericOptions {
public:
    struct TInterval {
        double Min = 0.0; // bounds included
        double Max = 0.0;
        TColor Color = 0;
        friend bool operator==(const TInterval&, const TInterval&) = default;
    };

    explicit TRangePalette(const char* section);

    void Transfer(bool read, bool setDefault) override;
    virtual void SetDefaultIntervals() = 0;
    // The range of the data being coloured, for relative colouring.
    virtual void SetRange(double min, double max);
    // One column per interval with its colour and its two texts.
    virtual void DrawLegend(QPainter& canvas, const TRect& rect);
    virtual void GetIntervalTexts(int index, std::string& first, std::string& second, bool relative) = 0;
    // Values outside every interval take the last colour above it, else the first;
    // a palette without intervals gives black.
    virtual TColor GetColor(double value);
    // The palette spread over the data range; black without intervals.
    virtual TColor GetRelativeColor(double value);

    // The data range mapped onto the palette's span, and back; no value without intervals.
    std::optional<double> ToPaletteScale(double value) const;
    std::optional<double> FromPaletteScale(double value) const;

    std::vector<TInterval> Intervals;
    std::vector<TInterval> SavedIntervals; // the palette dialog's copy for Cancel
    double DataMin = 0.0;
    double DataMax = 0.0;

protected:
    TColor BlendColor(std::size_t index, double value) const;
};

class TAltitudePalette : public TRangePalette {
public:
    TAltitudePalette();
    void SetDefaultIntervals() override;
    void GetIntervalTexts(int index, std::string& first, std::string& second, bool relative) override;
    // Relative colour in mode pmRelativeAltitudes, absolute in any other.
    TColor GetAltitudeColor(double altitude, char paletteMode);
};

class TSlopePalette : public TRangePalette {
public:
    TSlopePalette();
    void SetDefaultIntervals() override;
    void GetIntervalTexts(int index, std::string& first, std::string& second, bool relative) override;
    TColor GetSegmentColor(const TWayPoint& a, const TWayPoint& b);
};

class TSpeedPalette : public TRangePalette {
public:
    TSpeedPalette();
    void SetDefaultIntervals() override;
    void GetIntervalTexts(int index, std::string& first, std::string& second, bool relative) override;
    // Grey without a measured speed, else the relative colour of the speed.
    TColor GetSegmentColor(const TWayPoint& a, const TWayPoint& b);
};

inline constexpr TColor kNoSpeedColor = 0x808080;

// The process-wide palettes; an empty interval list is read again from the settings first.
TAltitudePalette* GetAltitudePalette();
TSlopePalette* GetSlopePalette();
TSpeedPalette* GetSpeedPalette();

// The five palette mode names in mode order.
void FillPaletteModeList(std::vector<std::string>& list);
