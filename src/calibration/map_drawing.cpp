// The map picture on the view: only the visible source rectangle, scaled to
// the zoom, from the picture or its halving for the zoom, or their brightened copy.
#include "calibration/map_draw_area.h"
#include "calibration/map_plugin.h"
#include "calibration/map_view_cache.h"
#include "calibration/scaler.h"

#include "foundation/pixel.h"
#include "foundation/util_paths.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

// With zoom 2, a picture 100 pixels wide and a clip 40 wide from x = 100, x stays 100 and w
// becomes (20 + 2) * 2 = 44, so the target spans 100 to 144 and the source 50 to 72.
bool MapDrawAreaFor(const TRect& clip, double zoom, bool plainCopy, int width, int height,
                    TMapDrawArea& area) {
    int x = clip.left;
    int y = clip.top;
    int w = clip.Width();
    int h = clip.Height();
    if (plainCopy) {
        area.source = QRect(x, y, w, h).intersected(QRect(0, 0, width, height));
        area.target = area.source;
        return !area.source.isEmpty();
    }
    // Written this way round, the test also refuses a NaN zoom; the divisions below need a
    // positive value.
    if (!(zoom > 0.0)) return false;
    if (zoom > 1.0) {
        // Whole picture pixels, so that scrolling does not shift the scaled picture.
        x = ToPixel(ToPixel(x / zoom) * zoom);
        y = ToPixel(ToPixel(y / zoom) * zoom);
        // Two extra picture pixels make up for the start being moved by the alignment and for a
        // partly covered pixel at the far edge.
        w = ToPixel((ToPixel(w / zoom) + 2) * zoom);
        h = ToPixel((ToPixel(h / zoom) + 2) * zoom);
    }
    x = std::max(x, 0);
    y = std::max(y, 0);
    // Past the far edge of the scaled picture the remainder is zero or negative, which the next
    // test turns into false.
    w = ToPixel(std::min<double>(w, width * zoom - x));
    h = ToPixel(std::min<double>(h, height * zoom - y));
    if (w <= 0 || h <= 0) return false;
    area.target = QRect(x, y, w, h);
    area.source = QRect(ToPixel(x / zoom), ToPixel(y / zoom), ToPixel(w / zoom), ToPixel(h / zoom));
    return !area.source.isEmpty();
}

void TScaler::DrawMap(QPainter& canvas, const TRect& clip, const TRect& view, bool /*realizePalette*/) {
    if (PluginInUse()) {
        mapPlugin::DrawMap(canvas, clip, view);
        return;
    }
    if (!picture || picture->isNull()) return;
    const bool plainCopy = IsUnzoomed() && brightness == 0;
    TMapDrawArea area;
    if (!MapDrawAreaFor(clip, zoom, plainCopy, picture->width(), picture->height(), area)) return;
    if (!viewCache_) viewCache_ = std::make_shared<TMapViewCache>();
    const TMapViewSource source =
        viewCache_->Prepare(*picture, area.source, plainCopy ? 1.0 : zoom, brightness);
    if (!source.image) return;
    canvas.save();
    // Smoothed when brightened (as the printer's halftone) and when zoomed out,
    // where every picture pixel must count; picture pixels when zoomed in.
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, brightness != 0 || zoom < 1.0);
    // The plain copy indexes the prepared image with picture coordinates; the scaled one uses
    // source.part, which is in the prepared image's own pixels.
    if (plainCopy)
        canvas.drawImage(area.target.topLeft(), *source.image, area.source);
    else
        canvas.drawImage(QRectF(area.target), *source.image, source.part);
    canvas.restore();
}

std::string TScaler::GetMapName() const {
    if (!picture || picture->isNull()) return "";
    return qorUtil::WithoutFileExtension(qorUtil::FileNamePart(picturePath));
}

// A plug-in map gets the screen size. That size also stays in width and height when there is no
// picture, so the result must be tested before the numbers are used.
bool TScaler::GetMapSize(int& width, int& height, bool zoomed) const {
    width = 0;
    height = 0;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        width = screen->size().width();
        height = screen->size().height();
    }
    if (PluginInUse()) return true;
    if (!picture || picture->isNull()) return false;
    width = picture->width();
    height = picture->height();
    if (zoomed && !IsUnzoomed()) {
        width = ToPixel(width * zoom);
        height = ToPixel(height * zoom);
    }
    return true;
}

// QImage copies share their pixels until one is changed, so this is cheap. Without a source the
// image becomes a null one, which DrawMap and GetMapSize treat as no picture.
void TScaler::AssignBitmap(const TScaler* other) {
    if (PluginInUse()) return;
    if (other && other->picture)
        *picture = *other->picture;
    else
        *picture = QImage();
}
