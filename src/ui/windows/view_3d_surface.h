#pragma once
// The drawing surface of the 3D view: an OpenGL widget (compatibility profile,
// fixed-function pipeline) that compiles the scene's layers into display lists
// once per build and draws them, with the labels facing the viewer, at every frame.
#include "route/route_color.h"
#include "ui/scene_3d.h"
#include "ui/view_3d.h"

#include <QOpenGLWidget>

#include <functional>
#include <map>
#include <string>
#include <utility>

class QOpenGLFunctions_1_1;

// What a frame is drawn with besides the scene; read at every frame.
struct TFrameSettings {
    TColor backColor = 0;
    double zFactor = 1.0;
    bool support = true;      // walls, else the poles of the named points
    double textFactor = 70.0; // one em of a label, in map units
    double textAngle = 30.0;  // tilt of the labels in the screen plane, degrees
};

class TView3DSurface : public QOpenGLWidget {
public:
    TView3DSurface(const TView3D& view, QWidget* parent);
    ~TView3DSurface() override;

    // The format every 3D surface asks for: OpenGL 2.1, compatibility profile, a depth buffer.
    static QSurfaceFormat Format();

    // A new scene: its lists are compiled at the next frame.
    void SetScene(TScene3D scene, float xyScale);
    void SetFrame(const TFrameSettings& frame) { frame_ = frame; }
    const TFrameSettings& Frame() const { return frame_; }

    // Called with the text of an exception raised while drawing.
    void SetFailureHandler(std::function<void(const std::string&)> handler) {
        onFailure_ = std::move(handler);
    }

    // True once a context was made and its functions resolved.
    bool HasContext() const { return gl_ != nullptr; }
    int SymbolTextureCount() const { return static_cast<int>(symbolTextures_.size()); }
    int LabelTextureCount() const { return static_cast<int>(labelTextures_.size()); }
    // The aspect ratio the projection was last made with.
    double LastAspect() const { return lastAspect_; }

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    struct TLabelTexture {
        unsigned id = 0;
        float width = 0.0f, ascent = 0.0f, descent = 0.0f; // in ems
    };

    void Compile();
    void CompileLayer(int layer);
    void DrawFrame();
    void DrawLabels();
    unsigned SymbolTexture(int image);
    const TLabelTexture& LabelTexture(const TSceneLabel& label);
    unsigned Upload(const QImage& picture);
    void FreeLabelTextures();
    void FreeResources();

    const TView3D& view_;
    QOpenGLFunctions_1_1* gl_ = nullptr;
    TScene3D scene_;
    float xyScale_ = 1000.0f;
    TFrameSettings frame_;
    bool dirty_ = true;
    unsigned listBase_ = 0; // kSceneLayerCount lists from here; 0 while none
    std::map<int, unsigned> symbolTextures_;
    std::map<std::pair<std::string, unsigned>, TLabelTexture> labelTextures_;
    double lastAspect_ = 0.0;
    std::function<void(const std::string&)> onFailure_;
    QMetaObject::Connection contextGone_;
};
