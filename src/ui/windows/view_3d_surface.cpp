// OpenGL drawing of the 3D view's scene.
#include "ui/windows/view_3d_surface.h"

#include "foundation/number_format.h"
#include "route/symbol_images.h"

#include <QFont>
#include <QFontMetricsF>
#include <QOpenGLContext>
#include <QOpenGLFunctions_1_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QPainter>

#include <cmath>
#include <exception>

namespace {

// The pictures behind symbols are drawn on this colour, as the symbol image list's background.
const QColor kSymbolBackground(0x40, 0xFF, 0x80);
// Labels are rasterised at this em size and scaled to their size in the scene.
constexpr int kLabelEmPixels = 48;

// Packs a colour for use in a cache key, red in the low byte, each part rounded to the nearest
// step. Red 1, green 0.5, blue 0 gives 255, 128 and 0, that is 0x0080FF. Components must lie in 0
// to 1, or one would spill into the next byte.
unsigned PackColor(const TSceneColor& c) {
    return (unsigned(c.r * 255.0f + 0.5f)) | (unsigned(c.g * 255.0f + 0.5f) << 8) |
           (unsigned(c.b * 255.0f + 0.5f) << 16);
}

} // namespace

TView3DSurface::TView3DSurface(const TView3D& view, QWidget* parent) : QOpenGLWidget(parent), view_(view) {
    setFormat(Format());
}

// The connection is cut first so that the end of the context cannot call back into a
// half-destroyed object; the members that FreeResources needs still exist here.
TView3DSurface::~TView3DSurface() {
    disconnect(contextGone_);
    FreeResources();
}

// Display lists, glBegin and the matrix stack are absent from core profiles, hence 2.1 with
// compatibility; the depth buffer serves the depth test in DrawFrame.
QSurfaceFormat TView3DSurface::Format() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    return format;
}

// Makes no OpenGL call, so no current context is needed: the flag leaves the compiling to the next
// paintGL. DrawLabels divides by xyScale, so it must not be zero.
void TView3DSurface::SetScene(TScene3D scene, float xyScale) {
    scene_ = std::move(scene);
    xyScale_ = xyScale;
    dirty_ = true;
}

void TView3DSurface::initializeGL() {
    gl_ = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_1>(context());
    if (gl_ && !gl_->initializeOpenGLFunctions()) gl_ = nullptr;
    // Lists and textures belong to this context: freed before it goes.
    disconnect(contextGone_);
    // Direct, so that the slot runs while the context still exists. Qt may call initializeGL again
    // for a new context, which is why the old connection is dropped first.
    contextGone_ = connect(
        context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { FreeResources(); },
        Qt::DirectConnection);
    dirty_ = true;
}

void TView3DSurface::resizeGL(int, int) {
    // The projection follows the surface's own size at every frame (paintGL).
}

void TView3DSurface::paintGL() {
    if (!gl_) return;
    try {
        if (dirty_) Compile();
        DrawFrame();
    } catch (const std::exception& e) {
        if (onFailure_) onFailure_(e.what());
    } catch (...) {
        if (onFailure_) onFailure_("unknown error");
    }
}

// ---- Display lists ----

void TView3DSurface::Compile() {
    // Cleared before the work, so that a scene that throws while compiling is not compiled again
    // at every frame.
    dirty_ = false;
    // One block of consecutive names, so that a layer's list is listBase_ + layer; later scenes
    // reuse the block and overwrite its lists.
    if (listBase_ == 0) listBase_ = gl_->glGenLists(kSceneLayerCount);
    if (listBase_ == 0) return;
    // The names of the previous scene are not drawn any more.
    FreeLabelTextures();
    for (int layer = 0; layer < kSceneLayerCount; ++layer)
        CompileLayer(layer);
}

void TView3DSurface::CompileLayer(int layer) {
    // Textures are made outside the list: a list would record the upload itself.
    for (const TScenePrimitive& p : scene_.layers[layer])
        if (p.kind == TPrimitiveKind::Symbol) SymbolTexture(p.image);
    gl_->glNewList(listBase_ + layer, GL_COMPILE);
    for (const TScenePrimitive& p : scene_.layers[layer]) {
        if (p.kind == TPrimitiveKind::Symbol) {
            const unsigned texture = SymbolTexture(p.image);
            if (texture == 0 || p.vertices.size() != 4) continue;
            gl_->glEnable(GL_TEXTURE_2D);
            gl_->glBindTexture(GL_TEXTURE_2D, texture);
            // Decal mode shows the texture's own colours whatever glColor was set last; the
            // pictures are opaque because SymbolTexture fills their background.
            gl_->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
            // The picture's top row (texture row 0) towards +Y, north on the map.
            static const float st[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            gl_->glBegin(GL_QUADS);
            for (int i = 0; i < 4; ++i) {
                gl_->glTexCoord2f(st[i][0], st[i][1]);
                gl_->glVertex3f(p.vertices[i].x, p.vertices[i].y, p.vertices[i].z);
            }
            gl_->glEnd();
            gl_->glDisable(GL_TEXTURE_2D);
            continue;
        }
        gl_->glLineWidth(p.width);
        const GLenum mode = p.kind == TPrimitiveKind::Lines       ? GL_LINES
                            : p.kind == TPrimitiveKind::LineStrip ? GL_LINE_STRIP
                                                                  : GL_POLYGON;
        gl_->glBegin(mode);
        for (const TSceneVertex& v : p.vertices) {
            gl_->glColor3f(v.color.r, v.color.g, v.color.b);
            gl_->glVertex3f(v.x, v.y, v.z);
        }
        gl_->glEnd();
    }
    gl_->glEndList();
}

// ---- Textures ----

unsigned TView3DSurface::Upload(const QImage& picture) {
    // This format keeps its bytes in the order red, green, blue, alpha on every machine, as
    // glTexImage2D is told below, and its four-byte pixels meet the row alignment of 4 without
    // padding.
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    GLuint id = 0;
    gl_->glGenTextures(1, &id);
    gl_->glBindTexture(GL_TEXTURE_2D, id);
    gl_->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // Rows in picture order: row 0 is the top of the picture.
    gl_->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba.width(), rgba.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      rgba.constBits());
    return id;
}

// One texture per symbol picture, kept until the context goes.
unsigned TView3DSurface::SymbolTexture(int image) {
    if (auto it = symbolTextures_.find(image); it != symbolTextures_.end()) return it->second;
    const TImageList* list = GarminSymbolImages();
    // Zero is not a usable texture name and tells CompileLayer to leave the symbol out; it is not
    // cached, so a later compile tries again.
    if (!list || image < 0 || image >= list->Count()) return 0;
    const QImage& symbol = list->Images[image];
    QImage picture(symbol.size(), QImage::Format_ARGB32);
    picture.fill(kSymbolBackground);
    {
        QPainter painter(&picture);
        painter.drawImage(0, 0, symbol);
    }
    const unsigned id = Upload(picture);
    symbolTextures_.emplace(image, id);
    return id;
}

const TView3DSurface::TLabelTexture& TView3DSurface::LabelTexture(const TSceneLabel& label) {
    // The colour is baked into the picture, so the same text in two colours needs two textures.
    const auto key = std::make_pair(label.text, PackColor(label.color));
    if (auto it = labelTextures_.find(key); it != labelTextures_.end()) return it->second;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kLabelEmPixels);
    const QFontMetricsF metrics(font);
    const QString text = QString::fromStdString(label.text);
    const int w = std::max(1, static_cast<int>(std::ceil(metrics.horizontalAdvance(text))));
    const int h = std::max(1, static_cast<int>(std::ceil(metrics.ascent() + metrics.descent())));
    QImage picture(w, h, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setFont(font);
        painter.setPen(QColor::fromRgbF(label.color.r, label.color.g, label.color.b));
        painter.drawText(QPointF(0.0, metrics.ascent()), text);
    }
    TLabelTexture texture;
    texture.id = Upload(picture);
    texture.width = float(w) / kLabelEmPixels;
    texture.ascent = float(metrics.ascent()) / kLabelEmPixels;
    // Taken from the rounded height, so that ascent and descent together span the whole picture:
    // with an ascent of 44.2 and a descent of 10.5, h is 55, this becomes 10.8 / 48 = 0.225 and
    // the quad is 55 / 48 em high.
    texture.descent = float(h - metrics.ascent()) / kLabelEmPixels;
    return labelTextures_.emplace(key, texture).first->second;
}

// Needs gl_ set and the context current; Compile and FreeResources see to both.
void TView3DSurface::FreeLabelTextures() {
    for (const auto& [key, texture] : labelTextures_)
        gl_->glDeleteTextures(1, &texture.id);
    labelTextures_.clear();
}

// Runs from the destructor or before the context goes, whichever comes first; clearing gl_ at the
// end makes a second call return at once, and the emptied caches and zero listBase_ let a new
// context start afresh.
void TView3DSurface::FreeResources() {
    if (!gl_ || !context()) return;
    makeCurrent();
    FreeLabelTextures();
    for (const auto& [image, id] : symbolTextures_)
        gl_->glDeleteTextures(1, &id);
    symbolTextures_.clear();
    if (listBase_ != 0) gl_->glDeleteLists(listBase_, kSceneLayerCount);
    listBase_ = 0;
    doneCurrent();
    gl_ = nullptr;
}

// ---- One frame ----

void TView3DSurface::DrawFrame() {
    const QColor back = ToQColor(frame_.backColor);
    gl_->glClearColor(back.redF(), back.greenF(), back.blueF(), 1.0f);
    gl_->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The widget's own size gives the aspect, not the window around it.
    lastAspect_ = TView3D::Aspect(width(), height());
    gl_->glMatrixMode(GL_PROJECTION);
    gl_->glLoadMatrixf(TView3D::Projection(width(), height()).constData());
    gl_->glMatrixMode(GL_MODELVIEW);
    gl_->glLoadIdentity();
    if (listBase_ == 0) return;

    gl_->glPushMatrix();
    gl_->glTranslated(view_.viewX, view_.viewY, view_.viewZ);
    gl_->glRotated(view_.rotX, 1, 0, 0);
    gl_->glRotated(view_.rotY, 0, 1, 0);
    gl_->glRotated(view_.rotZ, 0, 0, 1);
    gl_->glDisable(GL_LIGHTING);
    // Set again at each frame, as drawing the axes leaves the depth test off.
    gl_->glEnable(GL_DEPTH_TEST);
    const double zf = frame_.zFactor;
    gl_->glScaled(1, 1, zf);
    gl_->glCallList(listBase_ + (frame_.support ? slSupport : slPoles));
    for (const int layer : {slGrid, slShadow, slRoute, slMarkers})
        gl_->glCallList(listBase_ + layer);
    // Takes the height factor off again so that the letters are not stretched; DrawLabels
    // multiplies the heights by it itself. A factor of zero cannot be undone and stays in place.
    if (!qorUtil::IsZero(zf)) gl_->glScaled(1, 1, 1 / zf);
    DrawLabels();
    gl_->glScaled(1, 1, zf);
    // The axes show through everything.
    gl_->glDisable(GL_DEPTH_TEST);
    gl_->glCallList(listBase_ + slAxes);
    gl_->glPopMatrix();
    gl_->glFlush();
}

// Names as textured quads turned back towards the viewer, one em = the text factor in map units.
void TView3DSurface::DrawLabels() {
    const double scale = frame_.textFactor / xyScale_;
    const double zOffset = 15.0 / xyScale_;
    gl_->glEnable(GL_TEXTURE_2D);
    gl_->glEnable(GL_ALPHA_TEST);
    // The test drops the transparent pixels around the letters, so that they neither paint over
    // the scene nor fill the depth buffer.
    gl_->glAlphaFunc(GL_GREATER, 0.5f);
    gl_->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    for (const TSceneLabel& label : scene_.labels) {
        const TLabelTexture& texture = LabelTexture(label);
        gl_->glPushMatrix();
        // With label.z 10, xyScale_ 0.5 and zFactor 2, the offset is 30 and the height (10 + 30) *
        // 2 = 80.
        gl_->glTranslated(label.x, label.y, (label.z + zOffset) * frame_.zFactor);
        // The view's turns are undone in reverse order, so the quad faces the viewer; textAngle
        // then turns it in the plane of the screen.
        gl_->glRotated(-view_.rotZ, 0, 0, 1);
        gl_->glRotated(-view_.rotY, 0, 1, 0);
        gl_->glRotated(-view_.rotX, 1, 0, 0);
        gl_->glRotated(frame_.textAngle, 0, 0, 1);
        gl_->glScaled(scale, scale, scale);
        gl_->glBindTexture(GL_TEXTURE_2D, texture.id);
        gl_->glBegin(GL_QUADS);
        gl_->glTexCoord2f(0, 1);
        gl_->glVertex3f(0, -texture.descent, 0);
        gl_->glTexCoord2f(1, 1);
        gl_->glVertex3f(texture.width, -texture.descent, 0);
        gl_->glTexCoord2f(1, 0);
        gl_->glVertex3f(texture.width, texture.ascent, 0);
        gl_->glTexCoord2f(0, 0);
        gl_->glVertex3f(0, texture.ascent, 0);
        gl_->glEnd();
        gl_->glPopMatrix();
    }
    gl_->glDisable(GL_ALPHA_TEST);
    gl_->glDisable(GL_TEXTURE_2D);
}
