/*
 * Turns a route, or failing that a rectangle of pixels, into two map corners, and compares ground
 * sizes of pixels to pick a zoom item. ChooseBestZoom takes the size at 100 % from
 * ComputeNominalPixelSize and divides it by the factor of each item. Nothing is kept between
 * calls, and the options are read for the Debug traces alone.
 */
#include "output/wren_area.h"

#include "calibration/scaler.h"
#include "foundation/lang_strings.h"
#include "foundation/number_format.h"
#include "foundation/trace.h"
#include "geodesy/semicircle.h"
#include "output/wren_options.h"
#include "output/wren_tiles.h"
#include "route/route.h"

#include <cmath>

namespace wren {

platform::TOutcome ChooseTileArea(TRoute& document, const TRect& viewport, TPos& tl, TPos& br) {
    const TScaler& s = document.Scaler;
    document.MapExtent(tl, br);
    // Equal corners mean an extent without size, which cannot be framed; both are then overwritten
    // from the pixel frame below.
    if (!tl.IsSameXY(br)) {
        if (GetWrenOptions().Debug)
            qorUtil::Trace("Cadrage autour de la route (extension %s à %s)\n", tl.GetText(s).c_str(),
                           br.GetText(s).c_str());
        return {};
    }
    if (GetWrenOptions().Debug) qorUtil::Trace("Cadrage sans route\n");
    TRect frame = viewport;
    if (s.PluginInUse()) {
        if (GetWrenOptions().Debug) qorUtil::Trace("Avec plugin: utilisation du viewport\n");
    } else {
        int w = 0;
        int h = 0;
        if (!s.GetMapSize(w, h, true)) {
            if (GetWrenOptions().Debug) qorUtil::Trace("Pas de carte, pas de plugin, cadrage impossible\n");
            return platform::TOutcome::Failure(TranslateKey("_no_map"));
        }
        if (GetWrenOptions().Debug) qorUtil::Trace("Sans plugin, taille bitmap : %d, %d\n", w, h);
        // One side smaller than the view is enough to take the whole bitmap: 600 x 2000 in a view
        // of 800 x 600 is framed in full, height included.
        if (w < viewport.Width() || h < viewport.Height()) {
            frame = TRect{0, 0, w, h};
            if (GetWrenOptions().Debug)
                qorUtil::Trace("Bitmap plus petit que le viewport: cadrage sur bitmap\n");
        } else if (GetWrenOptions().Debug) {
            qorUtil::Trace("Bitmap plus grand que le viewport: cadrage sur viewport\n");
        }
    }
    if (GetWrenOptions().Debug)
        qorUtil::Trace("Cadrage sur: %d,%d, %d,%d pixels\n", frame.left, frame.top, frame.right,
                       frame.bottom);
    s.ScreenToMap(TPixelPos{double(frame.left), double(frame.top)}, tl);
    s.ScreenToMap(TPixelPos{double(frame.right), double(frame.bottom)}, br);
    return {};
}

double ComputeNominalPixelSize(const TScaler& scaler, double heightDegrees, int heightPixels) {
    // Without a calibration there is no latitude to step along, so the scaler's own screen
    // distance stands in.
    if (!scaler.IsCalibrated()) return scaler.ScreenDistance(nullptr, nullptr);
    TPos p;
    scaler.ScreenToMap(TPixelPos{0, 0}, p);
    TSemicircle point;
    p.GetSemicircle(point, scaler);
    double lat = 0;
    double lon = 0;
    SemicircleToLatLon(point, lat, lon, scaler.datum);
    // Going north from the pixel 0,0 on an unchanged longitude makes the distance the tile's
    // height alone. With 0.005 degrees that is about 556 m, or 2.78 m a pixel for 200 pixels.
    LatLonToSemicircle(point, lat + heightDegrees, lon, scaler.datum);
    TPos q;
    q.SetSemicircle(point, scaler);
    const double distance = p.Distance(q);
    // A height of zero or less returns the whole distance instead of dividing by it.
    const double size = heightPixels > 0 ? distance / heightPixels : distance;
    if (GetWrenOptions().Debug)
        qorUtil::Trace("[ComputeNominalPixelSize] Dalle height = %lf meters, pixel size = %lf meter(s)\n",
                       distance, size);
    return size;
}

int ChooseBestZoom(const TScaler& scaler, double heightDegrees, int heightPixels) {
    const double source = scaler.ScreenDistance(nullptr, nullptr) / std::sqrt(2.0);
    if (GetWrenOptions().Debug) qorUtil::Trace("[SetWrenGPS] Source Pixel size at 100%% = %lf\n", source);
    const double nominal = ComputeNominalPixelSize(scaler, heightDegrees, heightPixels);
    double best = 1e38;
    int chosen = 0;
    for (int i = 0; i < kZoomItemCount; ++i) {
        // A larger zoom factor means less ground per pixel. With a nominal 2.78 m and a source of
        // 1.5 m, factor 1 is off by 1.28 and factor 2 by 0.11, so factor 2 wins. If no difference
        // compares below the start value, as with NaN, index 0 remains.
        const double d = std::fabs(source - nominal / GetZoomFactor(kZoomItems[i]));
        if (d < best) {
            best = d;
            chosen = i;
        }
    }
    if (GetWrenOptions().Debug) qorUtil::Trace("[SetWrenGPS] Best zoom is %s\n", kZoomItems[chosen]);
    return chosen;
}

} // namespace wren

namespace wren {

// Expects the factor, not the percentage, and it must not be zero.
std::string ZoomScaleText(double zoom) {
    const std::string digits = qorUtil::FormatFixed(25000 / zoom, 0);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A blank goes in where a multiple of three digits is left: "250000" (zoom 0.1) gets one
        // at i = 3. The test on i prevents a leading blank, since six digits are left at i = 0.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
        grouped += digits[i];
    }
    return "1/ " + grouped;
}

} // namespace wren
