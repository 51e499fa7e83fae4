// The capture mode (a click on the map fills a position into a page), the
// window's own keys, the route tool bar's window buttons and the refreshes of
// the editing pages.
#include "calibration/map_plugin.h"
#include "foundation/options.h"
#include "foundation/pixel.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "foundation/util_text.h"
#include "foundation/windows/dialog_base.h"
#include "route/undo.h"
#include "ui/altitude_step.h"
#include "ui/icon_font.h"
#include "ui/key_actions.h"
#include "ui/number_text.h"
#include "ui/windows/calibration_page.h"
#include "ui/windows/colour_panel.h"
#include "ui/windows/main_window.h"
#include "ui/windows/map_view.h"
#include "ui/windows/point_panel.h"
#include "ui/windows/view_3d_opener.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

void TfrmMain::SetCaptureMode(QWidget* button) {
    captureTarget = button;
    scrollMain->PaintBox()->setCursor(Qt::CrossCursor);
}

void TfrmMain::CancelCaptureMode() {
    if (creationLineEnd) InvalidateOverlay();
    creationLineEnd.reset();
    captureTarget = nullptr;
    HoverStatusAfterCapture();
    if (route->Scaler.picking) {
        route->Scaler.picking = false;
        InvalidateMap();
    }
    scrollMain->PaintBox()->unsetCursor();
}

void TfrmMain::ApplyMapClick(const QPoint& view, const TPos& pos, const TAltitude& altitude, bool interp) {
    creationLineEnd.reset();
    QWidget* target = captureTarget;
    if (!target) return;
    if (target->window() != this) {
        CancelCaptureMode();
        if (relevePicked) relevePicked(pos);
        return;
    }
    if (calibrationPage->IsCalibrationButton(target)) {
        const TScaler& scaler = route->Scaler;
        TPixelPos pixel{double(view.x()), double(view.y())};
        if (!scaler.IsUnzoomed()) {
            pixel.x /= scaler.zoom;
            pixel.y /= scaler.zoom;
        }
        calibrationPage->ApplyMapClick(target, pixel);
        CancelCaptureMode();
        return;
    }
    TPointPanel& panel = *pointPanel;
    // Each of these changes the current point: what was typed goes to its point first.
    if (!CommitEdits()) {
        CancelCaptureMode();
        return;
    }
    if (target == panel.btPointClic) {
        panel.SetPosition(pos);
        const auto before = route->Current;
        OnBouge(+1);
        if (route->Current != before) {
            SetCaptureMode(panel.btPointClic);
            return;
        }
    } else if (target == panel.btInsert || target == panel.btAdd) {
        const bool insert = target == panel.btInsert;
        PushUndo(*route, LoadStr(insert ? strid::UndoPointInsertion : strid::UndoPointCreation));
        if (insert && !route->Points.empty() && route->Current != route->Points.end()) {
            // A section that started at the current point now starts at the new one.
            const bool sectionStart = route->Current->SectionStart;
            route->Current->SectionStart = false;
            route->InsertPoint(pos, altitude, interp, sectionStart, "");
        } else {
            route->AddPoint(pos, altitude, interp, false, "", "");
        }
        LayoutMapView();
        // The new point is current: the panel, the lengths and durations show it at once.
        PointsChanged(true);
        SetCaptureMode(target);
        return;
    } else if (baliseCapture && (target->objectName() == QLatin1String("btBaliseClic") ||
                                 target->objectName() == QLatin1String("btAddBalise"))) {
        baliseCapture(target, pos, altitude, interp);
    }
    CancelCaptureMode();
}

void TfrmMain::RefreshPointPanel() {
    EnablePointCommands();
    if (pointPanel) pointPanel->Refresh();
}

// The commands that need route points (or balises, or releves) to act on.
void TfrmMain::EnablePointCommands() {
    TRoute& doc = *route;
    const bool points = !doc.Points.empty();
    const auto enable = [this](const char* name, bool enabled) {
        if (auto* item = findChild<QAction*>(QLatin1String(name))) item->setEnabled(enabled);
    };
    for (const char* name :
         {"mnuDeleteAll", "mnuSelectAll", "mnuRemoveSections", "mnuDeletePointNames", "mnuReverseRoute"})
        enable(name, points);
    if (auto* smooth = findChild<QMenu*>(QStringLiteral("mnuSmoothAlt")))
        smooth->menuAction()->setEnabled(points);
    enable("mnuChangeStartPoint",
           points && doc.Current != doc.Points.begin() && doc.Current != doc.Points.end());
    enable("mnuCopy", points || doc.HasBalises());
    if (auto* rdgApres = findChild<QWidget*>(QStringLiteral("rdgApres")))
        rdgApres->setEnabled(points || !doc.Releves.empty() || doc.HasBalises());
}

// While the calibration is edited the page keeps showing the edit copy.
void TfrmMain::RefreshScalerPage() {
    if (calibrationPage) calibrationPage->Follow();
}

// The balises are selected too: the balise tree follows the document, as after a Shift-drag.
void TfrmMain::mnuSelectAllClick() {
    if (currentChanges.Change(ccPoint, [this] {
            rubberBand.reset();
            SelectInRubberBand(true);
        }))
        RefreshEditingPages();
}

// The check marks are the options: a checkable item has already toggled itself.
void TfrmMain::mnuShowAltClick() {
    TOptions& options = GetOptions();
    options.ShowAlt = findChild<QAction*>(QStringLiteral("mnuShowAlt"))->isChecked();
    options.Modified = true;
    InvalidateMap();
}

void TfrmMain::mnuEnableGPSClick() {
    TOptions& options = GetOptions();
    options.ShowGpsFeature = findChild<QAction*>(QStringLiteral("mnuEnableGPS"))->isChecked();
    options.Modified = true;
    SetStatusText("");
}

// ---- The route tool bar's window buttons ----

void TfrmMain::BuildRouteToolButtons(QToolBar* tbRoute) {
    const TIconFont& font = InstalledIconFont();
    struct Button {
        const char* name;
        const char* menu;
        const char* glyph;
        std::function<void()>* opener;
    };
    const Button buttons[] = {{"tbtNotes", "mnuRouteNotes", "note-text", &openNotes},
                              {"tbtDeniv", "mnuDeniv", "chart-areaspline", &openDeniv},
                              {"tbt3D", "mnu3D", "cube-outline", nullptr},
                              {"tbtDuration", "mnuSlopeSpeeds", "timer", &openDuration},
                              {"", nullptr, nullptr, nullptr},
                              {"tbtPointNotes", "mnuPointNotes", "comment-text", &openPointNotes}};
    for (const Button& b : buttons) {
        if (!b.menu) {
            tbRoute->addSeparator();
            continue;
        }
        auto* button = new QToolButton(tbRoute);
        NameComponent(button, b.name, -1);
        button->setIcon(GlyphIcon(font, b.glyph));
        button->setProperty("hintMenu", QString::fromLatin1(b.menu));
        if (b.opener) {
            std::function<void()>* opener = b.opener;
            button->setEnabled(false);
            Connect(button, &QToolButton::clicked, [opener] {
                if (*opener) (*opener)();
            });
        } else {
            Connect(button, &QToolButton::clicked, [this] { mnu3DClick(*this); });
        }
        tbRoute->addWidget(button);
    }
    tbRoute->addSeparator()->setObjectName(QStringLiteral("tbtBrightSep"));
}

// The hints are the menu captions made plain, once the menu has its texts.
void TfrmMain::RefreshToolButtonHints() {
    for (QToolButton* button : findChildren<QToolButton*>()) {
        const QString menu = button->property("hintMenu").toString();
        if (menu.isEmpty()) continue;
        if (QAction* item = findChild<QAction*>(menu))
            button->setToolTip(QString::fromStdString(qorUtil::PlainCaption(item->text().toStdString())));
    }
    // The balise page's button opens the same window as the route's.
    if (auto* annotation = findChild<QPushButton*>(QStringLiteral("btBaliseAnnotation")))
        annotation->setToolTip(findChild<QToolButton*>(QStringLiteral("tbtPointNotes"))->toolTip());
}

void TfrmMain::SetToolWindowOpeners(std::function<void()> notes, std::function<void()> deniv,
                                    std::function<void()> duration, std::function<void()> pointNotes) {
    openNotes = std::move(notes);
    openDeniv = std::move(deniv);
    openDuration = std::move(duration);
    openPointNotes = std::move(pointNotes);
    const std::pair<const char*, bool> states[] = {{"tbtNotes", bool(openNotes)},
                                                   {"tbtDeniv", bool(openDeniv)},
                                                   {"tbtDuration", bool(openDuration)},
                                                   {"tbtPointNotes", bool(openPointNotes)}};
    for (const auto& [name, enabled] : states)
        findChild<QToolButton*>(QLatin1String(name))->setEnabled(enabled);
}

// ---- Keys ----

namespace {

bool probing = false; // the probe below passes the window's own filter untouched

// Whether the text field has something of its own to undo.
bool FieldCanUndo(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) return line->isUndoAvailable();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) return plain->document()->isUndoAvailable();
    if (auto* rich = qobject_cast<QTextEdit*>(field)) return rich->document()->isUndoAvailable();
    return false;
}

// Whether the focused text field uses the key itself (characters, Ctrl+A, Ctrl+C,
// Ctrl+V, Ctrl+Z, Delete, Home, End, Ctrl+arrows...): asked as Qt asks it before a
// shortcut runs, with a shortcut-override event. Ctrl+Z with nothing of the field's
// own to undo goes to the document.
bool IsTextField(QWidget* focus) {
    return (qobject_cast<QLineEdit*>(focus) && !static_cast<QLineEdit*>(focus)->isReadOnly()) ||
           (qobject_cast<QPlainTextEdit*>(focus) && !static_cast<QPlainTextEdit*>(focus)->isReadOnly()) ||
           (qobject_cast<QTextEdit*>(focus) && !static_cast<QTextEdit*>(focus)->isReadOnly());
}

bool TextFieldTakes(QWidget* focus, const QKeyEvent& key) {
    if (!IsTextField(focus)) return false;
    if (key.matches(QKeySequence::Undo) && !FieldCanUndo(focus)) return false;
    QKeyEvent probe(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.nativeScanCode(),
                    key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(),
                    key.count());
    probe.ignore();
    const qorUtil::TBoolSaver guard(probing, true);
    QCoreApplication::sendEvent(focus, &probe);
    return probe.isAccepted();
}

} // namespace

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (probing || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Once per key: at the focused control (or the window when none has the focus),
    // not again as the key travels up to the parents.
    if (!widget || widget->window() != this) return false;
    if (widget != QApplication::focusWidget() && widget != this) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Keys belong to the focused text field: the window's keys and menu shortcuts act
    // only on keys it does not use.
    if (widget != this && TextFieldTakes(widget, *key)) {
        if (event->type() == QEvent::ShortcutOverride) key->accept();
        return false;
    }
    // A key the field has no use for now never reaches its own shortcut handling,
    // which would keep it from the window's shortcut.
    if (event->type() == QEvent::ShortcutOverride) return widget != this && IsTextField(widget);
    bool consumed = false;
    Guarded([&] { consumed = FormKeyDown(key->key(), key->modifiers()); });
    return consumed;
}

bool TfrmMain::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (key == Qt::Key_Escape) CancelCaptureMode();
    // The window's focused control (the one that had the focus last when the window is inactive).
    QWidget* focus = focusWidget();
    if (auto* swatch = qobject_cast<TColourPanel*>(focus);
        swatch && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        swatch->ChooseAndNotify();
        return true;
    }
    // Enter and Escape move between the fields of the pages; in a list's item editor
    // they stay with the list, which keeps or drops the typed text.
    const bool itemEditor = focus && focus->parentWidget() &&
                            qobject_cast<QAbstractItemView*>(focus->parentWidget()->parentWidget());
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) && focus && !itemEditor &&
        (qobject_cast<QLineEdit*>(focus) || qobject_cast<QCheckBox*>(focus) ||
         qobject_cast<QComboBox*>(focus))) {
        if (auto* edit = qobject_cast<QLineEdit*>(focus)) emit edit->editingFinished();
        key == Qt::Key_Escape ? focusPreviousChild() : focusNextChild();
        return true;
    }
    const mapKeys::TKeyDecision d = mapKeys::DecideKey(key, shift, ctrl, modifiers & Qt::KeypadModifier);
    TPointPanel& panel = *pointPanel;
    using A = mapKeys::TKeyAction;
    QScrollBar* h = scrollMain->horizontalScrollBar();
    QScrollBar* v = scrollMain->verticalScrollBar();
    switch (d.action) {
    case A::None:
        return false;
    case A::InsertMode:
        SetCaptureMode(panel.btInsert);
        break;
    case A::AddMode:
        SetCaptureMode(panel.btAdd);
        break;
    case A::ReclickPoint:
        if (!route->Points.empty()) SetCaptureMode(panel.btPointClic);
        break;
    case A::FirstPoint:
        OnBouge(-2);
        break;
    case A::LastPoint:
        OnBouge(+2);
        break;
    case A::ZoomIn:
        ZoomBy(+1);
        break;
    case A::ZoomOut:
        ZoomBy(-1);
        break;
    case A::Zoom50:
        btZoom50->click();
        break;
    case A::Zoom200:
        btZoom200->click();
        break;
    case A::Zoom100:
        btNoZoom->click();
        break;
    case A::ScrollLeft:
        h->setValue(h->value() - h->singleStep());
        break;
    case A::ScrollRight:
        h->setValue(h->value() + h->singleStep());
        break;
    case A::ScrollUp:
        v->setValue(v->value() - v->singleStep());
        break;
    case A::ScrollDown:
        v->setValue(v->value() + v->singleStep());
        break;
    case A::NextPoint:
        OnBouge(+1);
        break;
    case A::NextSection:
        OnBouge(+3);
        break;
    case A::PreviousPoint:
        OnBouge(-1);
        break;
    case A::PreviousSection:
        OnBouge(-3);
        break;
    case A::AltitudeDown:
    case A::AltitudeUp:
        if (panel.chkInter->isEnabled()) {
            panel.chkInter->setChecked(false);
            const int step = shift ? 1 : std::max<int>(1, GetOptions().AltIncrement);
            TAltitude altitude;
            const bool read = ReadAltitude(panel.txZ->text().toStdString(), altitude);
            ReportInputRead(read);
            if (!read) break;
            const int value = mapMouse::SteppedAltitude(static_cast<int>(altitude.Value),
                                                        d.action == A::AltitudeUp ? +1 : -1, step);
            panel.txZ->setText(QString::fromStdString(TAltitude(float(value)).Text()));
            panel.txZ->setModified(true);
            panel.OnInputChange(panel.txZ);
        }
        break;
    case A::Interpolate:
        if (panel.chkInter->isEnabled()) {
            panel.chkInter->setChecked(true);
            panel.OnInputChange(panel.chkInter);
        }
        break;
    }
    return d.consumed;
}
