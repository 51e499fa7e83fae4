/*
 * Edits the options' grid settings through a private scaler, m_grid, so that nothing reaches the
 * options before Ok. Each showing loads m_grid from the options; ShowSettings copies it to the
 * controls and ReadSettings copies them back. Choosing another grid does both in turn, because the
 * panels and the step list depend on the grid type. Ok checks the UTM zone first, then reads the
 * controls and saves.
 */
#include "calibration/windows/grid_overlay_dialog.h"

#include "calibration/scaler.h"
#include "calibration/windows/ok_cancel_buttons.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/typed_number.h"
#include "foundation/windows/field_caption.h"
#include "geodesy/datums.h"
#include "geodesy/grid_domain.h"
#include "geodesy/grid_type.h"
#include "platform/ui_provider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

TfrmSpecialGrid::TfrmSpecialGrid(QWidget* parent)
    : TDialogBase(parent, "frmSpecialGrid", -1), m_grid(std::make_unique<TScaler>(TScaler::WithoutPlugin{})) {
    m_grid->Reset();
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("GPS System"), this);
    auto* form = new QFormLayout(group);
    chkSpecialGrid = Named(new QCheckBox(QStringLiteral("Afficher &grille :"), group), "chkSpecialGrid");
    form->addRow(chkSpecialGrid);
    cbGrid = Named(new QComboBox(group), "cbGrid");
    form->addRow(QStringLiteral("Grid :"), cbGrid);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // filling the list does not call the handler.
    Connect(cbGrid, &QComboBox::activated, [this] { cbGridClick(); });

    panUTM = Named(new QWidget(group), "panUTM");
    auto* utm = new QHBoxLayout(panUTM);
    utm->setContentsMargins(0, 0, 0, 0);
    lbUTM = Named(new QLabel(QStringLiteral("UTM Zone :"), panUTM), "lbUTM");
    lbSquare = Named(new QLabel(QStringLiteral("Square :"), panUTM), "lbSquare");
    // One field serves two grids: it holds the zone number for UTM and the square letters for BNG,
    // and ShowSettings shows the caption that fits.
    txUTM = Named(new QLineEdit(panUTM), "txUTM");
    lbUTM->setBuddy(txUTM); // the caption a refusal names
    chkSouth = Named(new QCheckBox(QStringLiteral("Southern"), panUTM), "chkSouth");
    for (QWidget* w : {static_cast<QWidget*>(lbUTM), static_cast<QWidget*>(lbSquare),
                       static_cast<QWidget*>(txUTM), static_cast<QWidget*>(chkSouth)})
        utm->addWidget(w);
    form->addRow(panUTM);

    panDatum = Named(new QWidget(group), "panDatum");
    auto* datum = new QFormLayout(panDatum);
    datum->setContentsMargins(0, 0, 0, 0);
    cbDatum = Named(new QComboBox(panDatum), "cbDatum");
    datum->addRow(QStringLiteral("Datum :"), cbDatum);
    form->addRow(panDatum);

    auto* step = new QHBoxLayout;
    cbStep = Named(new QComboBox(group), "cbStep");
    lbStepUnit = Named(new QLabel(group), "lbStepUnit");
    step->addWidget(cbStep, 1);
    step->addWidget(lbStepUnit);
    form->addRow(QStringLiteral("Step :"), step);
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    AddOkCancelButtons(*this, *buttons, this, btOk, btCancel, [this] { btOkClick(); });
    layout->addLayout(buttons);
}

TfrmSpecialGrid::~TfrmSpecialGrid() = default;

void TfrmSpecialGrid::showEvent(QShowEvent* event) {
    TDialogBase::showEvent(event);
    // Starts again from the options at each showing, so choices left by a cancelled dialog do not
    // come back.
    m_grid->Reset();
    TScaler::LoadGridOptions(*m_grid);
    chkSpecialGrid->setChecked(GetOptions().ShowSpecialGrid);
    ShowSettings();
}

void TfrmSpecialGrid::ShowSettings() {
    m_updating = true;
    const TGridType type = m_grid->GridType();
    // Filled once and kept. The index in this list is used as the TGridType value, here and in
    // ReadSettings, so the names must stay in the order of that type.
    if (cbGrid->count() == 0) {
        std::vector<std::string> names;
        FillGridTypeList(names);
        for (const std::string& n : names)
            cbGrid->addItem(QString::fromStdString(n));
    }
    cbGrid->setCurrentIndex(type);
    panUTM->setVisible(type == GridUTM || type == GridBNG);
    lbSquare->setVisible(type == GridBNG);
    lbUTM->setVisible(type == GridUTM);
    chkSouth->setVisible(type == GridUTM);
    std::string unit;
    std::vector<std::string> steps;
    // The steps and their unit belong to the grid type, so the list is rebuilt each time.
    TScaler::FillGridStepList(unit, *m_grid, steps);
    cbStep->clear();
    for (const std::string& s : steps)
        cbStep->addItem(QString::fromStdString(s));
    lbStepUnit->setText(QString::fromStdString(unit));
    // A stored step that the new list does not offer, as can happen after a change of grid, falls
    // back to the first one.
    const auto found = std::find(steps.begin(), steps.end(), m_grid->gridStep);
    cbStep->setCurrentIndex(found == steps.end() ? 0 : static_cast<int>(found - steps.begin()));
    panDatum->setVisible(type == GridUTM || type == GridLatLon);
    if (type == GridUTM) {
        txUTM->setText(QString::number(m_grid->zone));
        chkSouth->setChecked(m_grid->southern);
    } else {
        // Bounded to two characters and ended by a null before that, so an empty square shows an
        // empty field.
        txUTM->setText(
            QString::fromLatin1(m_grid->origin.square, static_cast<int>(strnlen(m_grid->origin.square, 2))));
    }
    cbDatum->setCurrentIndex(m_grid->datum);
    m_updating = false;
}

void TfrmSpecialGrid::ReadSettings() {
    const int type = cbGrid->currentIndex();
    // With nothing selected the index is -1, and the former grid type is kept.
    if (type >= 0) m_grid->origin.gridType = static_cast<TGridType>(type);
    m_grid->keepsGeographic = m_grid->GridType() == GridLatLon;
    // isHidden tells whether the panel itself was hidden; isVisible would also be false whenever
    // the dialog is not on screen.
    if (!panUTM->isHidden()) {
        if (m_grid->GridType() == GridBNG) {
            const std::string text = txUTM->text().toUpper().toStdString();
            // Takes the first two characters in upper case, so "tq" is stored as "TQ"; a shorter
            // text keeps the former square.
            if (text.size() >= 2) {
                m_grid->origin.square[0] = text[0];
                m_grid->origin.square[1] = text[1];
                m_grid->origin.square[2] = '\0';
            }
        } else {
            std::string refusal;
            // A text that is no zone keeps the former one. That matters on a change from BNG to
            // UTM, when the field still holds letters such as "TQ". The refusal is dropped here,
            // hence the empty caption; ZoneRefusal reports it on Ok.
            if (const auto zone = ReadTypedNumber(txUTM->text().toStdString(), "", kUtmZones, refusal))
                m_grid->zone = static_cast<int16_t>(*zone);
            m_grid->southern = chkSouth->isChecked();
        }
    }
    // Grids that offer no choice of datum get WGS84 once ShowSettings has hidden the panel.
    if (!panDatum->isHidden()) {
        if (cbDatum->currentIndex() >= 0) m_grid->datum = static_cast<int16_t>(cbDatum->currentIndex());
    } else if (m_grid->GridType() != GridUTM && m_grid->GridType() != GridLatLon) {
        m_grid->datum = DatumWGS84;
    }
    if (cbStep->currentIndex() >= 0) m_grid->gridStep = cbStep->currentText().toStdString();
}

void TfrmSpecialGrid::cbGridClick() {
    if (m_updating) return;
    // Read before showing: ShowSettings refills the controls from m_grid, so anything typed and
    // not yet read would be lost.
    ReadSettings();
    ShowSettings();
}

// The zone of a UTM/UPS grid is one of the 60, or 0 for UPS: "abc" or 99 drew the grid of no zone.
std::string TfrmSpecialGrid::ZoneRefusal() const {
    // Looks at the grid selected in the list, since m_grid follows the controls only when
    // ReadSettings runs. For other grids the result is empty, which lets Ok go on.
    std::string refusal;
    if (!panUTM->isHidden() && cbGrid->currentIndex() == GridUTM)
        ReadTypedNumber(txUTM->text().toStdString(), FieldCaption(txUTM), kUtmZones, refusal);
    return refusal;
}

void TfrmSpecialGrid::accept() {
    if (ZoneRefusal().empty()) TDialogBase::accept(); // else btOkClick said why
}

void TfrmSpecialGrid::btOkClick() {
    if (const std::string refusal = ZoneRefusal(); !refusal.empty()) {
        platform::Ui().ShowMessage(platform::ApplicationTitle(), refusal, platform::MessageIcon::Warning);
        txUTM->setFocus();
        txUTM->selectAll();
        return;
    }
    // The controls must be read into m_grid before it is saved. Whether the grid is shown at all
    // is not held in m_grid, so it goes to the options separately.
    ReadSettings();
    TScaler::SaveGridOptions(*m_grid);
    GetOptions().ShowSpecialGrid = chkSpecialGrid->isChecked();
}
