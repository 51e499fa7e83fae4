/*
 * Nudges the axis frame of a calibration's edit copy while the main window shows the result. Each
 * showing runs FormShow, which puts the document's scaler in editing mode and fetches its edit
 * copy; the move and axis buttons do nothing before that. They change only the frame of that copy
 * by the current step, then call Refresh to update the window. The sub-grid box is apart from
 * this: it writes to the options.
 */
#include "calibration/windows/axis_frame_window.h"

#include "calibration/axis_frame_nudge.h"
#include "calibration/scaler.h"
#include "foundation/options.h"
#include "foundation/services/main_window_services.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmCal::TfrmCal(QWidget* parent) : TDialogBase(parent, "frmCal", -1) {
    setWindowFlags(Qt::Tool); // over its owner, under the dialogs and questions that come after it
    auto* layout = new QVBoxLayout(this);

    auto* grpOrigin = Named(new QGroupBox(QStringLiteral("&Origin"), this), "grpOrigin");
    auto* arrows = new QGridLayout(grpOrigin);
    // The button comes in as a reference to the member, so creating it here fills the member. The
    // click handler captures the pointer's value, which stays good after the constructor ends, and
    // btMoveClick compares it with the members to find the direction.
    auto arrow = [&](QPushButton*& button, const char* name, const QString& text, int row, int column) {
        button = Named(new QPushButton(text, grpOrigin), name);
        button->setFixedSize(28, 28);
        arrows->addWidget(button, row, column);
        Connect(button, &QPushButton::clicked, [this, button] { btMoveClick(button); });
    };
    arrow(btUp, "btUp", QStringLiteral("\u2191"), 0, 1);
    arrow(btLeft, "btLeft", QStringLiteral("\u2190"), 1, 0);
    arrow(btRight, "btRight", QStringLiteral("\u2192"), 1, 2);
    arrow(btDown, "btDown", QStringLiteral("\u2193"), 2, 1);
    chkFine = Named(new QCheckBox(QStringLiteral("&Fine tuning"), grpOrigin), "chkFine");
    arrows->addWidget(chkFine, 3, 0, 1, 3);
    Connect(chkFine, &QCheckBox::clicked, [this] { chkFineClick(); });
    layout->addWidget(grpOrigin);

    auto* grpAxis = Named(new QGroupBox(QStringLiteral("&Axis"), this), "grpAxis");
    auto* axis = new QGridLayout(grpAxis);
    auto* grpAction = Named(new QGroupBox(QStringLiteral("A&ct on"), grpAxis), "grpAction");
    auto* actions = new QHBoxLayout(grpAction);
    rbX = Named(new QRadioButton(QStringLiteral("X"), grpAction), "rbX");
    rbY = Named(new QRadioButton(QStringLiteral("Y"), grpAction), "rbY");
    rbX->setChecked(true);
    actions->addWidget(rbX);
    actions->addWidget(rbY);
    axis->addWidget(grpAction, 0, 0, 1, 3);
    auto pair = [&](QPushButton*& minus, const char* minusName, QPushButton*& plus, const char* plusName,
                    const char* label, int row) {
        axis->addWidget(new QLabel(QString::fromUtf8(label), grpAxis), row, 0);
        minus = Named(new QPushButton(QStringLiteral("-"), grpAxis), minusName);
        plus = Named(new QPushButton(QStringLiteral("+"), grpAxis), plusName);
        for (QPushButton* b : {minus, plus}) {
            b->setFixedSize(28, 24);
            Connect(b, &QPushButton::clicked, [this, b] { btAxisClick(b); });
        }
        axis->addWidget(minus, row, 1);
        axis->addWidget(plus, row, 2);
    };
    pair(btSizeMinus, "btSizeMinus", btSizePlus, "btSizePlus", "Size :", 1);
    pair(btRotMinus, "btRotMinus", btRotPlus, "btRotPlus", "Angle :", 2);
    layout->addWidget(grpAxis);

    chkSubGrid = Named(new QCheckBox(QStringLiteral("Show sub-&grid"), this), "chkSubGrid");
    Connect(chkSubGrid, &QCheckBox::clicked, [this] { chkSubGridClick(); });
    layout->addWidget(chkSubGrid);
    // Holds the window at the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmCal::showEvent(QShowEvent* event) {
    TDialogBase::showEvent(event);
    FormShow();
}

void TfrmCal::FormShow() {
    // While this is set chkSubGridClick returns at once, so loading the box cannot mark the
    // options as modified.
    m_updating = true;
    if (DocumentScaler) {
        const bool wasEditing = DocumentScaler->editing;
        DocumentScaler->editing = true;
        DocumentScaler->picking = false;
        m_pEditScaler = DocumentScaler->GetEditScaler();
        // Copied only when editing starts. If an edit was already under way, copying again would
        // overwrite its changes with the document's values.
        if (!wasEditing) m_pEditScaler->Assign(*DocumentScaler);
        m_pEditScaler->frameAdjusting = true;
    }
    chkSubGrid->setChecked(GetOptions().ShowSubGrid);
    Refresh();
    chkFineClick();
    m_updating = false;
}

void TfrmCal::closeEvent(QCloseEvent* event) {
    // Cleared before Refresh so that the window is updated with the flag already off. The
    // document's editing flag stays on, so showing the tool again goes on with the same edit copy.
    if (m_pEditScaler) m_pEditScaler->frameAdjusting = false;
    Refresh();
    TDialogBase::closeEvent(event);
}

void TfrmCal::Refresh() {
    TMainWindowServices* window = MainWindowServices();
    // There is nothing to update without a main window, or before FormShow has fetched an edit
    // copy.
    if (!window || !m_pEditScaler) return;
    window->RefreshScalerPage(m_pEditScaler);
    window->EnableCalibrationApply();
    window->InvalidateMap();
}

void TfrmCal::chkFineClick() {
    // The step is in picture pixels for moves, and also scales the size and angle buttons.
    m_step = chkFine->isChecked() ? 0.1 : 1.0;
}

void TfrmCal::btMoveClick(QPushButton* sender) {
    if (!m_pEditScaler) return;
    // Picture y grows downwards, so Up is negative: with fine tuning on, it shifts the frame by
    // (0, -0.1).
    const double dx = sender == btLeft ? -m_step : sender == btRight ? m_step : 0.0;
    const double dy = sender == btUp ? -m_step : sender == btDown ? m_step : 0.0;
    axisFrame::Shift(m_pEditScaler->frame, dx, dy);
    Refresh();
}

void TfrmCal::btAxisClick(QPushButton* sender) {
    if (!m_pEditScaler) return;
    const int axis = rbY->isChecked() ? axisFrame::kYAxis : axisFrame::kXAxis;
    // Any sender other than the two size buttons counts as an angle button. Plus passes a negative
    // turn, -0.003 at the normal step and -0.0003 with fine tuning.
    if (sender == btSizePlus || sender == btSizeMinus)
        axisFrame::Stretch(m_pEditScaler->frame, axis, sender == btSizePlus ? m_step : -m_step);
    else
        axisFrame::Turn(m_pEditScaler->frame, axis, (sender == btRotPlus ? -0.003 : 0.003) * m_step);
    Refresh();
}

void TfrmCal::chkSubGridClick() {
    if (m_updating) return;
    GetOptions().ShowSubGrid = chkSubGrid->isChecked();
    GetOptions().Modified = true;
    if (TMainWindowServices* window = MainWindowServices()) window->InvalidateMap();
}
