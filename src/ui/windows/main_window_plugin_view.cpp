// The main window with the map plug-in: its own scroll bars, which move the
// plug-in's map like a joystick, and a document read with the plug-in's
// calibration in place of its own.
#include "ui/windows/main_window.h"

#include "calibration/map_plugin.h"
#include "foundation/pixel.h"
#include "foundation/windows/dialog_base.h"
#include "route/document_read.h"
#include "route/route_visitors.h"
#include "ui/joystick_scroll.h"
#include "ui/windows/map_view.h"
#include "ui/windows/window_progress.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kSmallChange = 50;
constexpr int kLargeChange = 280;
constexpr int kJoliWidth = 15;

QWidget* Panel(QWidget* parent, const char* name) {
    auto* panel = new QWidget(parent);
    NameComponent(panel, name, -1);
    panel->hide();
    return panel;
}

QScrollBar* Bar(Qt::Orientation orientation, QWidget* parent, const char* name) {
    auto* bar = new QScrollBar(orientation, parent);
    NameComponent(bar, name, -1);
    bar->setSingleStep(kSmallChange);
    bar->setPageStep(kLargeChange);
    return bar;
}

} // namespace

void TfrmMain::BuildPluginScrollBars(QWidget* panLeft) {
    panScrollHor = Panel(panLeft, "panScrollHor");
    auto* horLayout = new QHBoxLayout(panScrollHor);
    horLayout->setContentsMargins(0, 0, 0, 0);
    horLayout->setSpacing(0);
    scrollHor = Bar(Qt::Horizontal, panScrollHor, "scrollHor");
    horLayout->addWidget(scrollHor, 1);
    panJoli = new QWidget(panScrollHor);
    NameComponent(panJoli, "panJoli", -1);
    panJoli->setFixedWidth(kJoliWidth);
    horLayout->addWidget(panJoli);

    panScrollVer = Panel(panLeft, "panScrollVer");
    auto* verLayout = new QVBoxLayout(panScrollVer);
    verLayout->setContentsMargins(0, 0, 0, 0);
    scrollVer = Bar(Qt::Vertical, panScrollVer, "scrollVer");
    verLayout->addWidget(scrollVer);

    for (QScrollBar* bar : {scrollHor, scrollVer}) {
        Connect(bar, &QScrollBar::actionTriggered, [this, bar](int action) { PluginScroll(bar, action); });
        // Letting the thumb go puts it back in the middle.
        Connect(bar, &QScrollBar::sliderReleased, [bar] {
            bar->setValue(joystickScroll::Apply(joystickScroll::Kind::Release, bar->value(), bar->value(),
                                                bar->maximum())
                              .thumb);
        });
    }
}

// Called when an action has placed the thumb (sliderPosition) but before the
// value follows, so that a step can keep the thumb where it is.
void TfrmMain::PluginScroll(QScrollBar* bar, int action) {
    if (action == QAbstractSlider::SliderNoAction || !route) return;
    const joystickScroll::Kind kind =
        action == QAbstractSlider::SliderMove ? joystickScroll::Kind::Drag : joystickScroll::Kind::Step;
    const joystickScroll::TMove move =
        joystickScroll::Apply(kind, bar->value(), bar->sliderPosition(), bar->maximum());
    bar->setSliderPosition(move.thumb);
    if (move.distance == 0 || !route->Scaler.PluginInUse()) return;
    mapPlugin::CallGuarded([&] {
        if (bar == scrollHor)
            route->Scaler.MoveMap(move.distance, 0);
        else
            route->Scaler.MoveMap(0, move.distance);
        route->RecalcScreen();
    });
    InvalidateMap();
}

// A document read with the plug-in in use: the calibration becomes the plug-in's
// (keeping the zoom) and every point is re-mapped onto it.
void TfrmMain::AdoptPluginCalibration(double zoom) {
    TScaler& scaler = route->Scaler;
    mapPlugin::CallGuarded([&] {
        TScaler read;
        read.Assign(scaler);
        scaler.Reset();
        scaler.zoom = zoom;
        TVisitorChangeScaler change(read, scaler);
        route->AcceptAllLayers(change);
        scaler.ZoomMap();
        route->RecalcScreen();
    });
    if (!route->Points.empty() && route->Current != route->Points.end())
        CenterOn(ToPixel(route->Current->Screen.x / zoom), ToPixel(route->Current->Screen.y / zoom));
}

// The plug-in's notices arrive from inside its own calls, or queued: each runs
// through the barrier like any handler.
void TfrmMain::pluginStatus(const QString& text) {
    Guarded([&] { PluginStatus(text.toStdString().c_str()); });
}

// The points keep their place on the ground under the plug-in's new grid; not while the
// window's long work runs (a save writes the grid first and the points after it), nor
// while an export or a print reads the document as it stood, but once they have ended.
void TfrmMain::pluginGridChanged() {
    Guarded([&] {
        const QPointer<TfrmMain> self(this);
        TWindowProgress::AfterWork(*this, [self] {
            if (!self || !self->route) return;
            TDocumentRead::AfterReading(*self->route, nullptr, [self] {
                if (!self) return;
                self->Guarded([&] {
                    if (!self->route) return;
                    mapPlugin::CallGuarded([&] { self->route->ReloadGridParams(); });
                    self->UpdateCaption();
                    self->InvalidateMap();
                });
            });
        });
    });
}

void TfrmMain::pluginMenu(const QString& caption, TMapPluginMenuCommand command) {
    Guarded([&] {
        if (command) SetPluginMenu(caption.toStdString(), [command] { mapPlugin::RunMenuCommand(command); });
    });
}
