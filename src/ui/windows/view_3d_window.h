#pragma once
// The 3D view: a modal window showing the document's route in three dimensions
// below a panel of controls. Kept for the run once made, so that the view, the
// mouse mode, the z factor, the background and the palette carry over to the
// next opening; the scene is rebuilt from the document at every opening.
// Components carry their design names as objectName and their string numbers
// as the "tag" property. No exception leaves a handler: each shows its text.
#include "route/route_color.h"
#include "ui/view_3d.h"

#include "foundation/windows/dialog_base.h"

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;
class TRoute;
class TView3DSurface;

class Tfrm3D : public TDialogBase {
    Q_OBJECT
public:
    explicit Tfrm3D(QWidget* parent = nullptr);
    ~Tfrm3D() override;

    // The document shown; set by the opener before every showing, never null then.
    TRoute* m_pRoute = nullptr;

    TView3D& View() { return view_; }
    // The drawing surface; null where OpenGL is not available.
    TView3DSurface* Surface() const { return surface_; }
    bool HasContext() const;
    TColor BackColor() const { return m_backColor; }
    double ZFactor() const { return m_zFactor; }
    const std::string& ExportPath() const { return m_exportPath; }
    // The drawing surface as it shows now; null without a rendering context.
    QImage RenderPicture();

    // Handlers, public so that tests drive them as the user would.
    void btResetClick();
    void btExportClick();
    void panBackClick();
    void cbPaletteClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void FormShow();
    void MakeSurface();
    void CheckContext();
    void BuildScene();
    void Redraw();
    void ApplyFrameSettings();
    void cbMouseChange();
    void txZfactorChange();
    void panBackFocus(bool in);
    void SurfaceMouse(QEvent* event);

    TView3D view_;
    float m_originZ = 0.0f;
    float m_xyScale = 1000.0f;
    float m_zScale = 1000.0f;
    float m_zFactor = 1.0f;
    std::string m_exportPath;
    TColor m_backColor = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    bool m_building = true;

    QWidget* panControls = nullptr;
    QComboBox* cbMouse = nullptr;
    QSpinBox* txZfactor = nullptr;
    QLabel* panBack = nullptr;
    QComboBox* cbPalette = nullptr;
    QCheckBox* chkSupport = nullptr;
    QSpinBox* txTextFactor = nullptr;
    QSpinBox* txTextAngle = nullptr;
    QPushButton* btReset = nullptr;
    QPushButton* btExport = nullptr;
    QPushButton* btClose = nullptr;
    QWidget* surfaceHolder = nullptr;
    TView3DSurface* surface_ = nullptr;
};
