/*
 * Colours a value by the interval it falls in, blending towards the neighbouring interval away
 * from the middle. The intervals come from a section of the ini file or from built-in defaults,
 * and the accessors load them on first use. Absolute values go straight to GetColor; relative ones
 * are first stretched from the data range to the palette's range, so SetRange has to be called
 * before them. The legend and the interval texts use the inverse stretch to show limits in data
 * units.
 */
#include "route/range_palette.h"

#include "foundation/c_format.h"
#include "foundation/color_math.h"
#include "foundation/device_metrics.h"
#include "foundation/number_format.h"
#include "foundation/number_scan.h"
#include "foundation/options.h"
#include "foundation/pixel.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "platform/string_false_alarms.h"
#include "route/palette_section.h"
#include "route/segment_measures.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <cmath>

namespace {

// "%lf;%lf"; a part that does not read leaves 0.
void ParseRange(const std::string& text, double& min, double& max) {
    min = 0.0;
    max = 0.0;
    // When the first part does not read, the second is not tried, so both limits stay 0.
    if (!ScanDouble(text, min)) return;
    const std::size_t semicolon = text.find(';');
    if (semicolon != std::string::npos) ScanDouble(std::string_view(text).substr(semicolon + 1), max);
}

int Channel(TColor c, int shift) {
    return static_cast<int>((c >> shift) & 0xFF);
}

// Reloads an emptied palette, leaving its modified flag as it was.
template <typename P> P* Fetched(P& palette) {
    // A read falls back to the defaults when it finds nothing, so later calls normally skip this.
    // Edits held in memory are then not overwritten from the file.
    if (palette.Intervals.empty()) {
        const bool modified = palette.Modified;
        palette.Transfer(true, false);
        palette.Modified = modified;
    }
    return &palette;
}

} // namespace

TRangePalette::TRangePalette(const char* section) : TGenericOptions("Tervolen.ini", section) {}

void TRangePalette::Transfer(bool read, bool setDefault) {
    // Defaults take precedence over the read flag, and the file is neither read nor written.
    if (setDefault) {
        SetDefaultIntervals();
        return;
    }
    if (read) {
        Intervals.clear();
        if (QFileInfo(QString::fromStdString(GetIniPath())).isFile())
            for (const auto& [rangeText, colourText] : ReadSectionPairs(GetIniPath(), GetSection())) {
                TInterval interval;
                ParseRange(rangeText, interval.Min, interval.Max);
                // An unreadable colour becomes 0 and the interval stays, so the ranges around it
                // keep their places.
                if (!IniTextToColor(colourText, interval.Color)) interval.Color = 0;
                Intervals.push_back(interval);
            }
        // Covers both a missing file and a section without a complete pair.
        if (Intervals.empty()) SetDefaultIntervals();
        return;
    }
    TKeyPairs pairs;
    for (const TInterval& interval : Intervals)
        pairs.emplace_back(qorUtil::FormatC("%.1f;%.1f", interval.Min, interval.Max),
                           ColorToIniText(interval.Color));
    platform::TSaveFailure failure;
    if (!WriteSectionPairs(GetIniPath(), GetSection(), "Range", "Color", pairs, failure))
        NoteWriteFailure(failure);
}

void TRangePalette::SetRange(double min, double max) {
    DataMin = min;
    DataMax = max;
}

// The first interval containing the value wins, and both ends count as inside. An altitude of 100
// is thus taken by 0..100, not 100..400, but either would give the same half-and-half mix, so the
// colour does not jump. Above the last interval the last colour holds; anything else that matches
// no interval, including NaN, gets the first colour.
TColor TRangePalette::GetColor(double value) {
    if (Intervals.empty()) return 0;
    for (std::size_t i = 0; i < Intervals.size(); ++i)
        if (Intervals[i].Min <= value && value <= Intervals[i].Max) return BlendColor(i, value);
    if (value > Intervals.back().Max) return Intervals.back().Color;
    return Intervals.front().Color;
}

// The neighbour's weight grows from 0 at the middle of the interval to 0.5 at its edge. With the
// default altitudes, 325 in 100..400 has f = 0.75 and w = 0.25: three quarters of 0xB9E3D7 and one
// quarter of 0xB4DBF2 make 0xB7E1DD. The index must be valid and the value inside the interval, as
// GetColor ensures.
TColor TRangePalette::BlendColor(std::size_t index, double value) const {
    const TInterval& own = Intervals[index];
    const double span = own.Max - own.Min;
    // An interval reduced to one value has no inside to blend across.
    if (qorUtil::IsZero(span)) return own.Color;
    const double f = (value - own.Min) / span;
    const TInterval* neighbour = nullptr;
    double w = 0.0;
    if (f > 0.5) {
        // The outer half of the last interval has no neighbour and stays plain; the same holds for
        // the first one below.
        if (index + 1 >= Intervals.size()) return own.Color;
        neighbour = &Intervals[index + 1];
        w = f - 0.5;
    } else {
        if (index == 0) return own.Color;
        neighbour = &Intervals[index - 1];
        w = 0.5 - f;
    }
    TColor result = 0;
    // Each 8-bit channel is mixed on its own, so that nothing carries into the next one; fractions
    // are cut off.
    for (const int shift : {0, 8, 16}) {
        const double mixed = Channel(own.Color, shift) * (1.0 - w) + Channel(neighbour->Color, shift) * w;
        result |= static_cast<TColor>(static_cast<int>(mixed) & 0xFF) << shift;
    }
    return result;
}

std::optional<double> TRangePalette::ToPaletteScale(double value) const {
    if (Intervals.empty()) return std::nullopt;
    const double a = Intervals.front().Min;
    const double b = Intervals.back().Max;
    // Maps DataMin to the palette's lower end and DataMax to its upper end. With data 0..50 and a
    // palette of 0..10, 25 becomes 5. A data range with practically no width would divide by zero,
    // so the value then passes unchanged.
    if (std::fabs(DataMax - DataMin) > 0.0001) return a + (value - DataMin) * (b - a) / (DataMax - DataMin);
    return value;
}

std::optional<double> TRangePalette::FromPaletteScale(double value) const {
    if (Intervals.empty()) return std::nullopt;
    const double a = Intervals.front().Min;
    const double b = Intervals.back().Max;
    // The inverse divides by k, so the palette range must have a width too. In the same example k
    // = 0.2, and 5 becomes 25 again.
    if (std::fabs(DataMax - DataMin) > 0.0001 && std::fabs(b - a) > 0.0001) {
        const double k = (b - a) / (DataMax - DataMin);
        return (value - (a - DataMin * k)) / k;
    }
    return value;
}

TColor TRangePalette::GetRelativeColor(double value) {
    const std::optional<double> m = ToPaletteScale(value);
    return m ? GetColor(*m) : 0;
}

void TRangePalette::DrawLegend(QPainter& canvas, const TRect& rect) {
    // Also guards the division by the number of intervals below.
    if (Intervals.empty()) return;
    // Cells are equally wide, whatever range their intervals span.
    const double w = static_cast<double>(rect.Width()) / static_cast<double>(Intervals.size());
    const QFontMetrics metrics = DeviceFontMetrics(canvas);
    const double h = 0.8 * metrics.height();
    const int y0 = ToPixel((rect.Height() - 2 * h) * 0.5 + rect.top);
    canvas.save();
    canvas.setBackgroundMode(Qt::TransparentMode);
    for (std::size_t i = 0; i < Intervals.size(); ++i) {
        const TInterval& interval = Intervals[i];
        const int x1 = ToPixel(rect.left + static_cast<double>(i) * w);
        const int x2 = ToPixel(x1 + w);
        canvas.fillRect(QRect(x1, rect.top, x2 - x1, rect.Height()), ToQColor(interval.Color));
        // A strip over the border with the cell to the left, in the blended colour of the limit
        // itself. It overlaps that cell by two pixels, so it has to be painted after it, as the
        // left-to-right order ensures.
        canvas.fillRect(QRect(x1 - 2, rect.top, 4, rect.Height()), ToQColor(GetColor(interval.Min)));
        canvas.setPen(qorUtil::ColorLuminance(interval.Color) > 128 ? Qt::black : Qt::white);
        std::string first, second;
        GetIntervalTexts(static_cast<int>(i), first, second, true);
        const int ascent = metrics.ascent(); // texts are placed by their top, as the legend lays them out
        const QString t1 = QString::fromStdString(first);
        const QString t2 = QString::fromStdString(second);
        canvas.drawText(ToPixel((w - metrics.horizontalAdvance(t1)) * 0.5 + x1), y0 + ascent, t1);
        canvas.drawText(ToPixel((w - metrics.horizontalAdvance(t2)) * 0.5 + x1), ToPixel(y0 + h) + ascent,
                        t2);
    }
    canvas.restore();
}

// ---- Altitudes ----

TAltitudePalette::TAltitudePalette() : TRangePalette("Altitudes") {}

void TAltitudePalette::SetDefaultIntervals() {
    // Each interval starts where the one before ends. Keep it so: a value in a gap would get the
    // first colour.
    Intervals = {{-10, 0, 0xCFAF7A},     {0, 100, 0x94D2B6},     {100, 400, 0xB9E3D7},
                 {400, 700, 0xB4DBF2},   {700, 1000, 0x83BFE7},  {1000, 1500, 0x6BACDE},
                 {1500, 2000, 0x598EAB}, {2000, 2500, 0x404040}, {2500, 3500, 0x808080},
                 {3500, 4000, 0xFFFFFF}};
}

STRING_FALSE_ALARMS_OFF
void TAltitudePalette::GetIntervalTexts(int index, std::string& first, std::string& second, bool relative) {
    const TInterval& interval = Intervals[static_cast<std::size_t>(index)];
    double min = interval.Min;
    double max = interval.Max;
    // Limits are converted only while the chosen curve palette is the relative one; in other modes
    // the legend shows them as stored.
    if (relative && GetOptions().CurvePalette == pmRelativeAltitudes) {
        min = FromPaletteScale(min).value_or(min);
        max = FromPaletteScale(max).value_or(max);
    }
    // The end intervals are shown as open, since GetColor extends their colours outwards. The
    // defaults give "<" and "0" for the first, ">" and "3500" for the last.
    if (index == 0) {
        first = "<";
        second = qorUtil::FormatC("%.0f", max);
    } else if (static_cast<std::size_t>(index) + 1 == Intervals.size()) {
        first = ">";
        second = qorUtil::FormatC("%.0f", min);
    } else {
        first = qorUtil::FormatC("%.0f", min);
        second = qorUtil::FormatC("%.0f", max);
    }
}
STRING_FALSE_ALARMS_ON

TColor TAltitudePalette::GetAltitudeColor(double altitude, char paletteMode) {
    return paletteMode == pmRelativeAltitudes ? GetRelativeColor(altitude) : GetColor(altitude);
}

// ---- Slopes ----

TSlopePalette::TSlopePalette() : TRangePalette("Slopes") {}

void TSlopePalette::SetDefaultIntervals() {
    Intervals = {{-100, -50, 0xFF00FF}, {-50, -30, 0xFF65D9}, {-30, -20, 0xFF0000}, {-20, -10, 0xFFFF00},
                 {-10, -2, 0x008000},   {-2, 2, 0xD5E1C4},    {2, 10, 0x00FFFF},    {10, 20, 0x0080FF},
                 {20, 40, 0x0040FF},    {40, 100, 0x0000FF}};
}

void TSlopePalette::GetIntervalTexts(int index, std::string& first, std::string& second, bool) {
    const TInterval& interval = Intervals[static_cast<std::size_t>(index)];
    // The unnamed flag is ignored because slopes are coloured on their absolute scale; the doubled
    // percent sign prints one, as in "-50 %".
    first = qorUtil::FormatC("%.0f %%", interval.Min);
    second = qorUtil::FormatC("%.0f %%", interval.Max);
}

TColor TSlopePalette::GetSegmentColor(const TWayPoint& a, const TWayPoint& b) {
    return GetColor(SlopeBetween(a, b));
}

// ---- Speeds ----

TSpeedPalette::TSpeedPalette() : TRangePalette("Speeds") {}

void TSpeedPalette::SetDefaultIntervals() {
    // GetSegmentColor stretches these limits over the data range, so they act as shares of it:
    // with data 0..50, the interval 8..9 covers 40 to 45.
    Intervals = {{0, 0.01, 0x000000}, {0.01, 1, 0x500000}, {1, 2, 0x800000},
                 {2, 4, 0x808000},    {4, 6, 0x00C000},    {6, 8, 0x00FFFF},
                 {8, 9, 0x0080FF},    {9, 9.99, 0x0000FF}, {9.99, 10, 0x000080}};
}

void TSpeedPalette::GetIntervalTexts(int index, std::string& first, std::string& second, bool relative) {
    const TInterval& interval = Intervals[static_cast<std::size_t>(index)];
    double min = interval.Min;
    double max = interval.Max;
    // Unlike the altitude texts, this depends on the flag alone; for data 0..50 the interval 8..9
    // reads "40.0" and "45.0".
    if (relative) {
        min = FromPaletteScale(min).value_or(min);
        max = FromPaletteScale(max).value_or(max);
    }
    first = qorUtil::FormatC("%.1f", min);
    second = qorUtil::FormatC("%.1f", max);
}

TColor TSpeedPalette::GetSegmentColor(const TWayPoint& a, const TWayPoint& b) {
    const double speed = MeasuredSpeedBetween(a, b);
    // A negative result stands for no speed and must be caught before scaling, or it would be
    // coloured like a real value.
    if (speed < 0.0) return kNoSpeedColor;
    return GetRelativeColor(speed);
}

// ---- Accessors ----

TAltitudePalette* GetAltitudePalette() {
    // One object for the whole program, built on the first call; callers get a pointer to it and
    // must not delete it.
    static TAltitudePalette palette;
    return Fetched(palette);
}

TSlopePalette* GetSlopePalette() {
    static TSlopePalette palette;
    return Fetched(palette);
}

TSpeedPalette* GetSpeedPalette() {
    static TSpeedPalette palette;
    return Fetched(palette);
}

void FillPaletteModeList(std::vector<std::string>& list) {
    // The old contents are replaced, and the rows appear in the order of the ids below.
    list.clear();
    for (int id : {strid::PaletteNone, strid::PaletteSlopes, strid::PaletteRelativeAltitudes,
                   strid::PaletteAbsoluteAltitudes, strid::PaletteRelativeSpeeds})
        list.push_back(LoadStr(id));
}
