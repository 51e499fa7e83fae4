// The 3D view window: its controls, opening, mouse and export.
#include "ui/windows/view_3d_window.h"

#include "foundation/number_format.h"
#include "foundation/options.h"
#include "foundation/picture_file.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_dialogs.h"
#include "foundation/util_guards.h"
#include "foundation/util_messages.h"
#include "foundation/util_paths.h"
#include "foundation/util_text.h"
#include "foundation/windows/localize_form.h"
#include "foundation/write_permit.h"
#include "platform/ui_provider.h"
#include "route/range_palette.h"
#include "route/route.h"
#include "ui/scene_3d.h"
#include "ui/windows/view_3d_surface.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

QLabel* AddLabel(QWidget* parent, const char* name, int tag, const char* text, QWidget* buddy,
                 Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    NameComponent(label, name, tag);
    label->setAlignment(align);
    if (buddy) label->setBuddy(buddy);
    return label;
}

QSpinBox* AddUpDown(QWidget* parent, const char* name, int min, int max, int step, int value) {
    auto* box = new QSpinBox(parent);
    NameComponent(box, name, -1);
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setValue(value);
    box->setMaximumWidth(64);
    return box;
}

// A context of the surface's format can be made and made current, on a platform
// that composes OpenGL into its windows. Without that a QOpenGLWidget is not made
// at all: Qt cannot compose a window holding one. The offscreen platform makes
// contexts through the X display it finds (DISPLAY) but composes none: a window
// holding one there crashes when Qt flushes it.
bool OpenGLAvailable() {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return false;
    QOpenGLContext context;
    context.setFormat(TView3DSurface::Format());
    if (!context.create()) return false;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) return false;
    context.doneCurrent();
    return true;
}

void ShowOpenGLError() {
    platform::Ui().ShowMessage(platform::ApplicationTitle(), LoadStr(strid::OpenGLError),
                               platform::MessageIcon::Information);
}

} // namespace

Tfrm3D::Tfrm3D(QWidget* parent) : TDialogBase(parent, "frm3D", -1) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    setFont(font);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    BuildLayout();
    resize(719, 332);
    Localize();
}

Tfrm3D::~Tfrm3D() = default;

void Tfrm3D::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    panControls = new QWidget(this);
    NameComponent(panControls, "panControls", -1);
    panControls->setFixedHeight(56);
    auto* grid = new QGridLayout(panControls);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(4);
    grid->setHorizontalSpacing(4); // eleven columns: the row fits a screen of 640 with the window's frame

    cbMouse = new QComboBox(panControls);
    NameComponent(cbMouse, "cbMouse", -1);
    cbMouse->setSizeAdjustPolicy(QComboBox::AdjustToContents); // sized to its entries once filled
    txZfactor = AddUpDown(panControls, "txZfactor", 0, 9999, 10, 100);
    panBack = new QLabel(panControls);
    NameComponent(panBack, "panBack", -1);
    panBack->setFocusPolicy(Qt::StrongFocus);
    panBack->setFrameShape(QFrame::Panel);
    panBack->setFrameShadow(QFrame::Raised);
    panBack->setLineWidth(1);
    panBack->setAlignment(Qt::AlignCenter);
    panBack->setAutoFillBackground(true);
    panBack->setFixedSize(40, 21);
    panBack->installEventFilter(this);
    cbPalette = new QComboBox(panControls);
    NameComponent(cbPalette, "cbPalette", -1);
    cbPalette->setSizeAdjustPolicy(QComboBox::AdjustToContents); // the palette's name read whole
    chkSupport = new QCheckBox(QStringLiteral("Support"), panControls);
    NameComponent(chkSupport, "chkSupport", -1);
    chkSupport->setChecked(true);
    txTextFactor = AddUpDown(panControls, "txTextFactor", 0, 9999, 10, 70);
    txTextAngle = AddUpDown(panControls, "txTextAngle", -360, 360, 5, 30);
    btReset = new QPushButton(QStringLiteral("Initial &view"), panControls);
    NameComponent(btReset, "btReset", strid::ButtonInitialView);
    btExport = new QPushButton(QStringLiteral("E&xport"), panControls);
    NameComponent(btExport, "btExport", strid::ButtonExport);
    btClose = new QPushButton(QStringLiteral("&Close"), panControls);
    NameComponent(btClose, "btClose", strid::ButtonClose);
    for (QPushButton* button : {btReset, btExport, btClose})
        button->setAutoDefault(false);

    grid->addWidget(AddLabel(panControls, "Label3", strid::LabelMouse, "&Mouse :", cbMouse), 0, 0);
    grid->addWidget(cbMouse, 0, 1, 1, 3);
    grid->addWidget(AddLabel(panControls, "Label4", strid::LabelBackColor, "Bac&k color :", panBack), 0, 4);
    grid->addWidget(panBack, 0, 5);
    grid->addWidget(AddLabel(panControls, "Label5", -1, "Palette :", cbPalette), 0, 6);
    grid->addWidget(cbPalette, 0, 7);
    grid->addWidget(chkSupport, 0, 8);
    grid->addWidget(btExport, 0, 10);
    grid->addWidget(AddLabel(panControls, "Label1", -1, "&Altitudes ×", txZfactor), 1, 0);
    grid->addWidget(txZfactor, 1, 1);
    grid->addWidget(AddLabel(panControls, "Label2", -1, "%", nullptr, Qt::AlignLeft | Qt::AlignVCenter), 1,
                    2);
    grid->addWidget(AddLabel(panControls, "Label6", strid::LabelTextSize, "Text size :", txTextFactor), 1, 4);
    grid->addWidget(txTextFactor, 1, 5);
    grid->addWidget(AddLabel(panControls, "Label7", strid::LabelAngle, "Angle :", txTextAngle), 1, 6);
    auto* angle = new QHBoxLayout;
    angle->addWidget(txTextAngle);
    angle->addWidget(AddLabel(panControls, "Label8", -1, "°", nullptr, Qt::AlignLeft | Qt::AlignVCenter));
    angle->addStretch();
    grid->addLayout(angle, 1, 7);
    grid->addWidget(btReset, 1, 8);
    grid->addWidget(btClose, 1, 10);
    grid->setColumnStretch(9, 1);
    layout->addWidget(panControls);

    // The drawing surface goes in here when OpenGL works.
    surfaceHolder = new QWidget(this);
    NameComponent(surfaceHolder, "surfaceHolder", -1);
    surfaceHolder->setMinimumSize(1, 1);
    auto* holderLayout = new QVBoxLayout(surfaceHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    surfaceHolder->installEventFilter(this);
    layout->addWidget(surfaceHolder, 1);
    MakeSurface(); // before the first show: a window holding OpenGL is composed differently

    connect(cbMouse, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { cbMouseChange(); }); });
    for (QSpinBox* box : {txZfactor, txTextFactor, txTextAngle})
        connect(box, &QSpinBox::textChanged, this, [this] { Guarded([this] { txZfactorChange(); }); });
    connect(cbPalette, &QComboBox::activated, this, [this] { Guarded([this] { cbPaletteClick(); }); });
    connect(chkSupport, &QCheckBox::clicked, this, [this] { Guarded([this] { Redraw(); }); });
    connect(btReset, &QPushButton::clicked, this, [this] { Guarded([this] { btResetClick(); }); });
    connect(btExport, &QPushButton::clicked, this, [this] { Guarded([this] { btExportClick(); }); });
    connect(btClose, &QPushButton::clicked, this, [this] { close(); });
}

// ---- Opening ----

void Tfrm3D::showEvent(QShowEvent* event) {
    TDialogBase::showEvent(event);
    FormShow();
    // The surface makes its context as it is first shown: look once the events have run.
    QTimer::singleShot(0, this, [this] { Guarded([this] { CheckContext(); }); });
}

void Tfrm3D::FormShow() {
    qorUtil::TWaitCursor wait;
    try {
        if (cbMouse->count() == 0) {
            m_building = true;
            view_.Reset();
            for (int mode = TView3D::mmTurnX; mode <= TView3D::mmZoom; ++mode)
                cbMouse->addItem(QString::fromStdString(TView3D::MouseModeName(mode)));
            cbMouse->setCurrentIndex(view_.mouseMode);
            cbMouse->setMinimumWidth(cbMouse->sizeHint().width());
            QPalette palette = panBack->palette();
            palette.setColor(QPalette::Window, ToQColor(m_backColor));
            panBack->setPalette(palette);
            if (cbPalette->count() == 0) {
                std::vector<std::string> names;
                FillPaletteModeList(names);
                for (const std::string& name : names)
                    cbPalette->addItem(QString::fromStdString(name));
                cbPalette->setCurrentIndex(GetOptions().CurvePalette);
                // A list sized to its entries forgets its least width when they come after the
                // window's first layout: it keeps the room of an empty list, and a window cut
                // to a small screen would cut the palette's name.
                cbPalette->setMinimumWidth(cbPalette->sizeHint().width());
            }
        }
        BuildScene();
        // On later shows this goes through the change handler, as an edit would.
        txZfactor->setValue(qorUtil::RoundToInt(m_zFactor * 100.0));
        m_building = false;
        Redraw();
    } catch (...) {
        m_building = false;
        ShowOpenGLError();
    }
}

void Tfrm3D::MakeSurface() {
    if (!OpenGLAvailable()) return;
    surface_ = new TView3DSurface(view_, surfaceHolder);
    NameComponent(surface_, "surface", -1);
    surface_->installEventFilter(this);
    // Raised while painting: shown after the paint event, which must not run a message loop.
    surface_->SetFailureHandler([this](const std::string& text) {
        QTimer::singleShot(0, this, [text] {
            platform::Ui().ShowMessage(platform::ApplicationTitle(), text, platform::MessageIcon::Error);
        });
    });
    surfaceHolder->layout()->addWidget(surface_);
}

bool Tfrm3D::HasContext() const {
    return surface_ && surface_->HasContext();
}

// A surface without a rendering context draws nothing: say so rather than show an empty window.
void Tfrm3D::CheckContext() {
    if (isVisible() && !HasContext()) ShowOpenGLError();
}

void Tfrm3D::BuildScene() {
    if (!m_pRoute) return;
    TSceneSettings settings;
    settings.paletteMode = static_cast<char>(std::max(0, cbPalette->currentIndex()));
    settings.backColor = m_backColor;
    settings.xyScale = m_xyScale;
    settings.zScale = m_zScale;
    TScene3D scene = BuildScene3D(*m_pRoute, settings);
    m_originZ = scene.originZ;
    if (surface_) surface_->SetScene(std::move(scene), m_xyScale);
}

void Tfrm3D::ApplyFrameSettings() {
    if (!surface_) return;
    TFrameSettings frame;
    frame.backColor = m_backColor;
    frame.zFactor = m_zFactor;
    frame.support = chkSupport->isChecked();
    frame.textFactor = txTextFactor->value();
    frame.textAngle = txTextAngle->value();
    surface_->SetFrame(frame);
}

void Tfrm3D::Redraw() {
    ApplyFrameSettings();
    if (surface_) surface_->update();
}

QImage Tfrm3D::RenderPicture() {
    ApplyFrameSettings();
    if (!HasContext()) return {};
    return surface_->grabFramebuffer();
}

// ---- Controls ----

void Tfrm3D::cbMouseChange() {
    if (m_building) return;
    view_.mouseMode = static_cast<char>(cbMouse->currentIndex());
}

void Tfrm3D::txZfactorChange() {
    if (m_building) return;
    m_zFactor = static_cast<float>(txZfactor->value() * 0.01);
    Redraw();
}

void Tfrm3D::cbPaletteClick() {
    if (m_building) return;
    BuildScene();
    Redraw();
}

void Tfrm3D::btResetClick() {
    {
        qorUtil::TBoolSaver building(m_building, true);
        view_.Reset();
        cbMouse->setCurrentIndex(view_.mouseMode);
    }
    Redraw();
}

void Tfrm3D::panBackFocus(bool in) {
    panBack->setText(in ? QStringLiteral("\u2022") : QString());
    panBack->setLineWidth(in ? 2 : 1);
}

void Tfrm3D::panBackClick() {
    panBack->setFocus();
    panBack->setFrameShadow(QFrame::Sunken);
    panBack->repaint();
    std::uint32_t colour = m_backColor;
    const bool chosen = qorUtil::PickColor(colour);
    panBack->setFrameShadow(QFrame::Raised);
    if (!chosen) return;
    qorUtil::TWaitCursor wait;
    m_backColor = colour;
    QPalette palette = panBack->palette();
    palette.setColor(QPalette::Window, ToQColor(m_backColor));
    panBack->setPalette(palette);
    BuildScene(); // the wall bottoms take the background
    Redraw();
}

void Tfrm3D::btExportClick() {
    // The previous picture's name without extension, in its folder (a name with
    // its folder would be cleaned into one file name).
    const std::string path = qorUtil::ExecuteFileDialog(
        "gif", LoadStr(strid::PictureFilter),
        qorUtil::FileNamePart(qorUtil::WithoutFileExtension(m_exportPath)), true,
        qorUtil::PlainCaption(btExport->text().toStdString()), qorUtil::FolderPart(m_exportPath));
    if (path.empty()) return;
    m_exportPath = path;
    const QImage picture = RenderPicture();
    if (picture.isNull()) {
        ShowOpenGLError();
        return;
    }
    // A file the program holds open is asked about as such.
    TWritePlan plan;
    plan.Add(path, platform::TNameOrigin::User);
    platform::TOutcome outcome = plan.Decide();
    if (outcome)
        outcome =
            SavePictureFile(picture.convertToFormat(QImage::Format_RGB32), path, platform::TNameOrigin::User);
    if (outcome) plan.Written();
    // A No to the write permit's question needs no message after it; a failure says
    // why (a missing folder is no read-only file).
    if (outcome.Ok() || outcome.WasCancelled()) return;
    if (!outcome.Message().empty())
        qorUtil::ShowMessageFmt("%s", outcome.Message().c_str());
    else
        qorUtil::ShowMessageFmt(LoadStr(strid::CanNotSave).c_str(), path.c_str());
}

// ---- Mouse and keys ----

void Tfrm3D::SurfaceMouse(QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    if (event->type() == QEvent::MouseButtonPress) {
        m_lastX = at.x();
        m_lastY = at.y();
        return;
    }
    if (!(mouse->buttons() & Qt::LeftButton)) return;
    const int dx = m_lastX - at.x(), dy = m_lastY - at.y();
    if (dx != 0 || dy != 0) {
        view_.ApplyDrag(static_cast<float>(dx), static_cast<float>(dy));
        Redraw();
    }
    m_lastX = at.x();
    m_lastY = at.y();
}

bool Tfrm3D::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((watched == surfaceHolder || (surface_ && watched == surface_)) &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseMove)) {
        Guarded([&] { SurfaceMouse(event); });
        return true;
    }
    if (watched == panBack) {
        switch (type) {
        case QEvent::FocusIn:
            panBackFocus(true);
            break;
        case QEvent::FocusOut:
            panBackFocus(false);
            break;
        case QEvent::MouseButtonPress:
            Guarded([this] { panBackClick(); });
            return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                Guarded([this] { panBackClick(); });
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
