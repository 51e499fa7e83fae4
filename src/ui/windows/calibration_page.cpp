#include "ui/windows/calibration_page.h"

#include "calibration/scaler.h"
#include "calibration/windows/auto_scale_dialog.h"
#include "calibration/windows/axis_frame_window.h"
#include "foundation/c_format.h"
#include "foundation/pixel.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "foundation/util_messages.h"
#include "foundation/windows/dialog_base.h"
#include "foundation/windows/text_colour.h"
#include "geodesy/datums.h"
#include "output/windows/up_down.h"
#include "route/route_visitors.h"
#include "route/undo.h"
#include "ui/auto_referential.h"
#include "ui/windows/deniv_opener.h"
#include "ui/windows/main_window.h"
#include "ui/windows/map_dialog_openers.h"
#include "ui/windows/map_view.h"
#include "ui/windows/paint_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A calibration that maps some picture pixel to no finite position cannot be applied.
bool GivesFinitePositions(const TScaler& s) {
    if (!s.IsCalibrated() && s.fitted && !s.fit.valid) return false;
    int w = 0;
    int h = 0;
    if (!s.GetMapSize(w, h, true)) w = h = 1000;
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{w, 0}, std::pair{0, h}, std::pair{w, h}, std::pair{w / 2, h / 2}}) {
        TPos pos;
        s.ScreenToMap(TPixelPos{double(x), double(y)}, pos);
        if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) return false;
    }
    return true;
}

} // namespace

TCalibrationPage::TCalibrationPage(QWidget* parent, TfrmMain& main) : QWidget(parent), main_(main) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto edit = [](QWidget* owner, const char* name) {
        auto* e = new QLineEdit(owner);
        NameComponent(e, name, -1);
        return e;
    };
    auto button = [](QWidget* owner, const char* name, int tag, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), owner);
        NameComponent(b, name, tag);
        return b;
    };
    auto label = [](QWidget* owner, const char* name, int tag, const char* caption) {
        auto* l = new QLabel(QString::fromUtf8(caption), owner);
        NameComponent(l, name, tag);
        return l;
    };

    panMethod = new QWidget(this);
    NameComponent(panMethod, "panMethod", -1);
    auto* method = new QVBoxLayout(panMethod);
    method->setContentsMargins(0, 0, 0, 0);
    cbMethod = new QComboBox(panMethod);
    NameComponent(cbMethod, "cbMethod", -1);
    cbMethod->addItems({QString::fromStdString(LoadStr(strid::CalMethodFrame)),
                        QString::fromStdString(LoadStr(strid::CalMethodPoints))});
    method->addWidget(label(panMethod, "lbMethod", strid::LabelMethod, "Méthode :"));
    method->addWidget(cbMethod);
    layout->addWidget(panMethod);

    grpSystem = new QGroupBox(QStringLiteral("GPS System"), this);
    NameComponent(grpSystem, "grpSystem", strid::GroupGpsSystem);
    auto* system = new QFormLayout(grpSystem);
    cbGrid = new QComboBox(grpSystem);
    NameComponent(cbGrid, "cbGrid", -1);
    std::vector<std::string> grids;
    FillGridTypeList(grids);
    for (const std::string& g : grids)
        cbGrid->addItem(QString::fromStdString(g));
    txUTM = edit(grpSystem, "txUTM");
    chkSouth = new QCheckBox(QStringLiteral("Sud"), grpSystem);
    NameComponent(chkSouth, "chkSouth", strid::CheckSouthern);
    system->addRow(label(grpSystem, "lbGrid", strid::LabelGrid, "Grille :"), cbGrid);
    // One row for the UTM zone or the British square letters, each with its own label.
    auto* utmLabels = new QWidget(grpSystem);
    auto* utmLabelsLayout = new QHBoxLayout(utmLabels);
    utmLabelsLayout->setContentsMargins(0, 0, 0, 0);
    lbUTM = label(utmLabels, "lbUTM", strid::LabelUtmZone, "Zone UTM :");
    lbSquare = label(utmLabels, "lbSquare", -1, "Square :");
    utmLabelsLayout->addWidget(lbUTM);
    utmLabelsLayout->addWidget(lbSquare);
    system->addRow(utmLabels, txUTM);
    system->addRow(QString(), chkSouth);
    cbDatum = new QComboBox(grpSystem);
    NameComponent(cbDatum, "cbDatum", -1);
    std::vector<std::string> datums;
    FillDatumList(datums);
    for (const std::string& d : datums)
        cbDatum->addItem(QString::fromStdString(d));
    system->addRow(QStringLiteral("Datum :"), cbDatum);
    // The origin's grid position belongs to the standard referential only.
    panOrigin = new QWidget(grpSystem);
    NameComponent(panOrigin, "panOrigin", -1);
    auto* origin = new QGridLayout(panOrigin);
    origin->setContentsMargins(0, 0, 0, 0);
    txMapX = edit(panOrigin, "txMapX");
    txMapY = edit(panOrigin, "txMapY");
    lbMapX = label(panOrigin, "lbMapX", -1, "x");
    lbMapY = label(panOrigin, "lbMapY", -1, "y");
    origin->addWidget(label(panOrigin, "lbOriginCoordinates", strid::LabelOriginCoordinates,
                            "Coordonnées GPS de l'origine :"),
                      0, 0, 1, 4);
    origin->addWidget(lbMapX, 1, 0);
    origin->addWidget(txMapX, 1, 1);
    origin->addWidget(lbMapY, 1, 2);
    origin->addWidget(txMapY, 1, 3);
    system->addRow(panOrigin);
    layout->addWidget(grpSystem);

    grpScale = new QGroupBox(QStringLiteral("Référentiel"), this);
    NameComponent(grpScale, "grpScale", strid::GroupReferential);
    auto* scale = new QGridLayout(grpScale);
    txScaleLen = edit(grpScale, "txScaleLen");
    // The frame diagram with the buttons that place its three points by clicks on the map.
    panScalerDraw = new QWidget(grpScale);
    NameComponent(panScalerDraw, "panScalerDraw", -1);
    auto* draw = new QGridLayout(panScalerDraw);
    draw->setContentsMargins(0, 0, 0, 0);
    tpbScaler = new TPaintBox(panScalerDraw, "tpbScaler");
    tpbScaler->setFixedSize(64, 64);
    tpbScaler->SetPaintHandler([this](QPainter& painter) { PaintFrameDiagram(painter); });
    btPoint1 = button(panScalerDraw, "btPoint1", strid::ButtonClick, "&Cliquer");
    btPoint2 = button(panScalerDraw, "btPoint2", strid::ButtonClick, "&Cliquer");
    btPoint3 = button(panScalerDraw, "btPoint3", strid::ButtonClick, "&Cliquer");
    cbUnit = new QComboBox(grpScale);
    NameComponent(cbUnit, "cbUnit", -1);
    lbDMS = label(grpScale, "lbDMS", -1, "");
    // The marks of the frame points: a click centres the view on the point.
    const auto mark = [panScalerDraw = panScalerDraw](const char* name) {
        auto* b = new QPushButton(panScalerDraw->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                  QString(), panScalerDraw);
        NameComponent(b, name, -1);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setToolTip(QString::fromStdString(LoadStr(strid::HintShowAtCentre)));
        return b;
    };
    imOrigin = mark("imOrigin");
    imX = mark("imX");
    imY = mark("imY");
    scale->addWidget(label(grpScale, "lbScaleLen", strid::LabelAxisLength, "Longueur des axes :"), 0, 0);
    scale->addWidget(txScaleLen, 0, 1);
    scale->addWidget(cbUnit, 0, 2);
    scale->addWidget(lbDMS, 0, 3);
    draw->addWidget(tpbScaler, 0, 0, 3, 1);
    draw->addWidget(label(panScalerDraw, "lbOrigin", strid::LabelOrigin, "Origine"), 0, 1);
    draw->addWidget(btPoint1, 0, 2);
    draw->addWidget(imOrigin, 0, 3);
    draw->addWidget(label(panScalerDraw, "lbXAxis", strid::LabelXAxis, "Axe X"), 1, 1);
    draw->addWidget(btPoint2, 1, 2);
    draw->addWidget(imX, 1, 3);
    draw->addWidget(label(panScalerDraw, "lbYAxis", strid::LabelYAxis, "Axe Y"), 2, 1);
    draw->addWidget(btPoint3, 2, 2);
    draw->addWidget(imY, 2, 3);
    scale->addWidget(panScalerDraw, 1, 0, 3, 4);
    btAuto = button(grpScale, "btAuto", -1, "Aut&o");
    btAssist = button(grpScale, "btAssist", strid::ButtonCompute, "&Calculer...");
    scale->addWidget(btAuto, 6, 0);
    scale->addWidget(btAssist, 6, 1);
    btCal = button(grpScale, "btCal", strid::ButtonGridChecking, "Vérification grille...");
    scale->addWidget(btCal, 7, 0, 1, 2);
    layout->addWidget(grpScale);

    grpMatScaler = new QGroupBox(this);
    NameComponent(grpMatScaler, "grpMatScaler", -1);
    auto* mat = new QGridLayout(grpMatScaler);
    liCalPoints = new QListWidget(grpMatScaler);
    NameComponent(liCalPoints, "liCalPoints", -1);
    txCalX = edit(grpMatScaler, "txCalX");
    txCalY = edit(grpMatScaler, "txCalY");
    lbCalX = label(grpMatScaler, "lbCalX", -1, "x");
    lbCalY = label(grpMatScaler, "lbCalY", -1, "y");
    btCalPointClic = button(grpMatScaler, "btCalPointClic", strid::ButtonClick, "&Cliquer");
    btAddCalPoint = button(grpMatScaler, "btAddCalPoint", strid::ButtonAdd, "&Ajouter...");
    btDelCalPoint = button(grpMatScaler, "btDelCalPoint", strid::ButtonDelete, "&Supprimer");
    txDegree = edit(grpMatScaler, "txDegree");
    lbIsGps = new QLabel(grpMatScaler);
    NameComponent(lbIsGps, "lbIsGps", -1);
    lbPrecision = new QLabel(grpMatScaler);
    NameComponent(lbPrecision, "lbPrecision", -1);
    mat->addWidget(liCalPoints, 0, 0, 1, 3);
    // Each coordinate under its axis name.
    auto* calNames = new QHBoxLayout;
    calNames->addWidget(lbCalX, 1);
    calNames->addWidget(lbCalY, 1);
    calNames->addStretch(1);
    mat->addLayout(calNames, 1, 0, 1, 3);
    mat->addWidget(txCalX, 2, 0);
    mat->addWidget(txCalY, 2, 1);
    mat->addWidget(btCalPointClic, 2, 2);
    mat->addWidget(btAddCalPoint, 3, 0);
    mat->addWidget(btDelCalPoint, 3, 1);
    mat->addWidget(label(grpMatScaler, "lbDegree", strid::LabelDegree, "Degré :"), 4, 0);
    mat->addWidget(txDegree, 4, 1);
    udDegree = new TUpDown(txDegree, 1, 1, 1, grpMatScaler);
    NameComponent(udDegree, "udDegree", -1);
    udDegree->SetOnChange([this] { main_.PageHandler([this] { udDegreeClick(); }); });
    mat->addWidget(udDegree, 4, 2);
    mat->addWidget(lbIsGps, 5, 0, 1, 3);
    mat->addWidget(lbPrecision, 6, 0, 1, 3);
    layout->addWidget(grpMatScaler);

    auto* grid = new QHBoxLayout;
    chkShowGrid = new QCheckBox(QStringLiteral("Voir la &grille"), this);
    NameComponent(chkShowGrid, "chkShowGrid", strid::CheckShowGrid);
    cbStep = new QComboBox(this);
    NameComponent(cbStep, "cbStep", -1);
    lbStepUnit = label(this, "lbStepUnit", -1, "");
    grid->addWidget(chkShowGrid);
    grid->addWidget(label(this, "lbStep", strid::LabelStep, "Pas :"));
    grid->addWidget(cbStep);
    grid->addWidget(lbStepUnit);
    layout->addLayout(grid);

    rdgApres = new QGroupBox(QString::fromStdString(LoadStr(strid::CalAfterChange)), this);
    NameComponent(rdgApres, "rdgApres", -1);
    auto* apres = new QVBoxLayout(rdgApres);
    rdgApresReal = new QRadioButton(QString::fromStdString(LoadStr(strid::CalRealCoordinates)), rdgApres);
    rdgApresScreen = new QRadioButton(QString::fromStdString(LoadStr(strid::CalScreenCoordinates)), rdgApres);
    rdgApresReal->setChecked(true);
    apres->addWidget(rdgApresReal);
    apres->addWidget(rdgApresScreen);
    layout->addWidget(rdgApres);
    panApply = new QWidget(this);
    NameComponent(panApply, "panApply", -1);
    auto* buttons = new QHBoxLayout(panApply);
    buttons->setContentsMargins(0, 0, 0, 0);
    btApply = button(panApply, "btApply", strid::ButtonApply, "A&ppliquer");
    btCancel = button(panApply, "btCancel", strid::ButtonCancel, "&Annuler");
    buttons->addWidget(btApply);
    buttons->addWidget(btCancel);
    layout->addWidget(panApply);
    layout->addStretch();

    auto guarded = [this](auto work) { main_.PageHandler(work); };
    connect(cbMethod, &QComboBox::currentIndexChanged, this,
            [this, guarded] { guarded([this] { OnScalerInputChange(cbMethod); }); });
    connect(cbGrid, &QComboBox::currentIndexChanged, this,
            [this, guarded] { guarded([this] { GridTypeChanged(); }); });
    connect(cbUnit, &QComboBox::currentIndexChanged, this,
            [this, guarded] { guarded([this] { OnScalerInputChange(cbUnit); }); });
    connect(chkShowGrid, &QCheckBox::clicked, this,
            [this, guarded] { guarded([this] { ShowGridChanged(chkShowGrid); }); });
    connect(cbStep, &QComboBox::currentIndexChanged, this,
            [this, guarded] { guarded([this] { ShowGridChanged(cbStep); }); });
    connect(btCal, &QPushButton::clicked, this, [this, guarded] { guarded([this] { btCalClick(main_); }); });
    for (int i = 0; QPushButton * b : {imOrigin, imX, imY}) {
        connect(b, &QPushButton::clicked, this,
                [this, i, guarded] { guarded([this, i] { CenterOnFramePoint(i); }); });
        ++i;
    }
    connect(cbDatum, &QComboBox::currentIndexChanged, this,
            [this, guarded] { guarded([this] { OnScalerInputChange(cbDatum); }); });
    connect(chkSouth, &QCheckBox::clicked, this,
            [this, guarded] { guarded([this] { OnScalerInputChange(chkSouth); }); });
    for (QLineEdit* e : {txUTM, txScaleLen, txMapX, txMapY, txCalX, txCalY, txDegree})
        connect(e, &QLineEdit::editingFinished, this,
                [this, e, guarded] { guarded([this, e] { OnScalerInputChange(e); }); });
    for (QPushButton* b : {btPoint1, btPoint2, btPoint3, btCalPointClic, btAddCalPoint})
        connect(b, &QPushButton::clicked, this,
                [this, b, guarded] { guarded([this, b] { StartCapture(b); }); });
    connect(btDelCalPoint, &QPushButton::clicked, this, [this, guarded] {
        guarded([this] {
            TScaler& s = *main_.Document().Scaler.GetEditScaler();
            const int row = liCalPoints->currentRow();
            if (row < 0 || row >= int(s.fit.points.size())) return;
            InvalidateCalMarks();
            s.fit.points.erase(s.fit.points.begin() + row);
            s.fit.selected = std::max(0, row - 1);
            OnScalerInputChange(btDelCalPoint);
        });
    });
    connect(liCalPoints, &QListWidget::currentRowChanged, this, [this, guarded] {
        if (!updating_) guarded([this] { ShowCalPoint(Shown()); });
    });
    connect(btAuto, &QPushButton::clicked, this, [this, guarded] { guarded([this] { SquareFrame(); }); });
    connect(btAssist, &QPushButton::clicked, this, [this, guarded] {
        guarded([this] {
            if (!frmAutoScale) frmAutoScale = new TfrmAutoScale(this);
            frmAutoScale->setWindowTitle(
                btAssist->text().remove(QLatin1Char('&')).remove(QStringLiteral("...")) + QLatin1Char(' ') +
                grpScale->title());
            if (frmAutoScale->exec() == QDialog::Accepted)
                AutoReferential(frmAutoScale->MapScale(), frmAutoScale->Dpi());
        });
    });
    connect(btApply, &QPushButton::clicked, this, [this, guarded] { guarded([this] { Apply(); }); });
    connect(btCancel, &QPushButton::clicked, this, [this, guarded] { guarded([this] { Cancel(); }); });
}

TScaler& TCalibrationPage::Shown() {
    TScaler& doc = main_.Document().Scaler;
    return doc.editing && doc.editCopy ? *doc.editCopy : doc;
}

bool TCalibrationPage::IsCalibrationButton(const QObject* object) const {
    return object && (object->parent() == panScalerDraw || object->parent() == grpMatScaler);
}

// A scratch calibration's frame drawn in the paint box: what the three buttons place.
void TCalibrationPage::PaintFrameDiagram(QPainter& painter) {
    TScaler scratch(TScaler::WithoutPlugin{});
    const int width = tpbScaler->width();
    const int height = tpbScaler->height();
    scratch.frame[0] = TPixelPos{8, double(height - 12)};
    scratch.frame[1] = TPixelPos{double(width - 10), double(height - 12)};
    scratch.frame[2] = TPixelPos{8, 8};
    painter.setFont(main_.MapView()->PaintBox()->font());
    scratch.DrawCalibration(painter);
}

void TCalibrationPage::Follow() {
    TScaler& doc = main_.Document().Scaler;
    const bool editing = doc.editing && doc.editCopy;
    Refresh(editing ? doc.editCopy.get() : nullptr);
    if (editing) EnableApply();
}

void TCalibrationPage::EnableApply() {
    btApply->setEnabled(true);
    btCancel->setEnabled(true);
}

// The fields apply when they are left; a change of document or page must not lose them.
bool TCalibrationPage::CommitEdits() {
    if (updating_) return true;
    for (QLineEdit* e : {txUTM, txScaleLen, txMapX, txMapY, txCalX, txCalY, txDegree})
        if (e->isModified() && e->isEnabled()) {
            OnScalerInputChange(e);
            if (refused_) return false;
        }
    return true;
}

void TCalibrationPage::StartCapture(QPushButton* button) {
    main_.Document().Scaler.picking = true;
    InvalidateCalMarks();
    main_.SetCaptureMode(button);
}

void TCalibrationPage::InvalidateCalMarks() {
    main_.InvalidateMap();
}

std::string TCalibrationPage::FormatCalPoint(const TScaler& s, int index) const {
    const TCalPoint& p = s.fit.points[std::size_t(index)];
    std::string x, y;
    p.second.Format(x, y, s.datum);
    return qorUtil::FormatC("%d- %s,%s = %.2lf,%.2lf", index + 1, x.c_str(), y.c_str(), p.first.x, p.first.y);
}

void TCalibrationPage::Refresh(TScaler* scaler) {
    const qorUtil::TBoolSaver guard(updating_, true);
    refused_ = nullptr;
    TScaler& s = scaler ? *scaler : main_.Document().Scaler;
    const bool plugin = s.PluginInUse();
    grpMatScaler->setVisible(s.fitted && !plugin);
    grpScale->setVisible(!s.fitted && !plugin);
    panOrigin->setVisible(!s.fitted && !plugin);
    cbMethod->setCurrentIndex(s.fitted ? 1 : 0);
    liCalPoints->clear();
    for (int i = 0; i < int(s.fit.points.size()); ++i)
        liCalPoints->addItem(QString::fromStdString(FormatCalPoint(s, i)));
    if (!s.fit.points.empty())
        liCalPoints->setCurrentRow(std::clamp(s.fit.selected, 0, int(s.fit.points.size()) - 1));
    RefreshCalStatus(s);
    ShowCalPoint(s);
    txScaleLen->setText(QString::fromStdString(s.axisLength.GetText()));
    cbUnit->setVisible(!s.axisLength.angular);
    lbDMS->setVisible(s.axisLength.angular);
    cbUnit->clear();
    std::vector<std::string> units;
    s.axisLength.FillUnitList(units);
    for (const std::string& u : units)
        cbUnit->addItem(QString::fromStdString(u));
    const QString unitName = QString::fromStdString(s.axisLength.GetUnitName());
    if (s.axisLength.angular)
        lbDMS->setText(unitName);
    else
        cbUnit->setCurrentIndex(cbUnit->findText(unitName));
    chkShowGrid->setChecked(s.frameAdjusting);
    cbStep->clear();
    std::string stepUnit;
    std::vector<std::string> steps;
    TScaler::FillGridStepList(stepUnit, s, steps);
    for (const std::string& step : steps)
        cbStep->addItem(QString::fromStdString(step));
    lbStepUnit->setText(QString::fromStdString(stepUnit));
    cbStep->setCurrentIndex(std::max(0, cbStep->findText(QString::fromStdString(s.gridStep))));
    std::string x, y;
    s.origin.Format(x, y, s.datum);
    txMapX->setText(QString::fromStdString(x));
    txMapY->setText(QString::fromStdString(y));
    lbMapX->setText(QString::fromStdString(s.origin.GetXName()));
    lbMapY->setText(QString::fromStdString(s.origin.GetYName()));
    txDegree->setText(QString::number(s.degree));
    udDegree->SetMaximum(s.fitted ? s.fit.GetMaxDegree() : 1);
    cbGrid->setCurrentIndex(s.GridType());
    txUTM->setText(s.GridType() == GridBNG ? QString::fromLatin1(s.origin.square) : QString::number(s.zone));
    chkSouth->setChecked(s.southern);
    cbDatum->setCurrentIndex(s.datum);
    // The automatic frame is not offered in latitude/longitude.
    btAuto->setEnabled(s.GridType() != GridLatLon);
    // Only UTM and latitude/longitude positions are read in a chosen datum.
    if (auto* form = qobject_cast<QFormLayout*>(cbDatum->parentWidget()->layout())) {
        form->setRowVisible(cbDatum, s.GridType() == GridUTM || s.GridType() == GridLatLon);
        // The zone field holds the UTM zone or the British square letters.
        form->setRowVisible(txUTM, s.GridType() == GridUTM || s.GridType() == GridBNG);
        form->setRowVisible(chkSouth, s.GridType() == GridUTM);
        lbUTM->setVisible(s.GridType() == GridUTM);
        lbSquare->setVisible(s.GridType() == GridBNG);
    }
    for (QLineEdit* e : {txScaleLen, txMapX, txMapY, txDegree, txUTM})
        e->setModified(false);
    btApply->setEnabled(false);
    btCancel->setEnabled(false);
}

void TCalibrationPage::FollowMapPlugin(bool plugin) {
    for (QWidget* w : std::initializer_list<QWidget*>{panMethod, rdgApres, panApply})
        w->setVisible(!plugin);
    grpSystem->setEnabled(!plugin);
}

void TCalibrationPage::RefreshCalStatus(TScaler& s) {
    const int n = int(s.fit.points.size());
    grpMatScaler->setTitle(QString::fromStdString(
        qorUtil::FormatC(LoadStr(strid::CalPointsCaption).c_str(), n, n >= 2 ? "s" : "")));
    int text = strid::CalGpsReferenceOk;
    bool failure = false;
    if (!s.IsCalibrated()) {
        failure = s.fitted && !s.fit.valid;
        if (!failure)
            text = strid::CalLocalReferenceOk;
        else
            text = n >= 3 ? strid::CalIncorrect : strid::CalNotEnoughPoints;
    }
    ShowStatus(*lbIsGps, QString::fromStdString(LoadStr(text)), failure);
    const bool precision = !s.fitted || s.fit.valid;
    lbPrecision->setVisible(precision);
    if (precision)
        lbPrecision->setText(QString::fromStdString(
            qorUtil::FormatC(LoadStr(strid::CalGap).c_str(), s.GetCalibrationError())));
}

void TCalibrationPage::ShowCalPoint(TScaler& s) {
    lbCalX->setText(QString::fromStdString(s.origin.GetXName()));
    lbCalY->setText(QString::fromStdString(s.origin.GetYName()));
    const int n = liCalPoints->count();
    for (QWidget* w : std::initializer_list<QWidget*>{txCalX, txCalY, btCalPointClic, btDelCalPoint})
        w->setEnabled(n > 0);
    const int row = liCalPoints->currentRow();
    if (n > 0 && row >= 0 && row < int(s.fit.points.size())) {
        TGridPos grid = s.fit.points[std::size_t(row)].second;
        grid.gridType = s.GridType();
        std::string x, y;
        grid.Format(x, y, s.datum);
        txCalX->setText(QString::fromStdString(x));
        txCalY->setText(QString::fromStdString(y));
        // On its own page the point is brought into view, so that it can be checked.
        if (main_.Pages()->currentWidget() && main_.Pages()->currentWidget()->isAncestorOf(this)) {
            const TPixelPos& pixel = s.fit.points[std::size_t(row)].first;
            const double zoom = main_.Document().Scaler.zoom;
            main_.EnsureVisible(int(pixel.x * zoom), int(pixel.y * zoom));
        }
        s.fit.selected = row;
    } else {
        txCalX->setText(QString());
        txCalY->setText(QString());
    }
    txCalX->setModified(false);
    txCalY->setModified(false);
    InvalidateCalMarks();
}

void TCalibrationPage::SelectCalPoint(int index) {
    if (grpMatScaler->isHidden() || index < 0 || index >= liCalPoints->count()) return;
    liCalPoints->setCurrentRow(index);
    ShowCalPoint(Shown());
}

bool TCalibrationPage::ReadScalerInputs(TScaler& s) {
    const auto bad = [this](QLineEdit* field) {
        refused_ = field;
        main_.ReportInputRead(false);
        return false;
    };
    s.fitted = cbMethod->currentIndex() >= 1;
    const TGridType gridType = static_cast<TGridType>(std::max(0, cbGrid->currentIndex()));
    s.origin.gridType = gridType;
    const int row = liCalPoints->currentRow();
    TGridPos* target = nullptr;
    QLineEdit* tx = txMapX;
    QLineEdit* ty = txMapY;
    if (s.fitted) {
        if (row >= 0 && row < int(s.fit.points.size())) target = &s.fit.points[std::size_t(row)].second;
        tx = txCalX;
        ty = txCalY;
    } else {
        target = &s.origin;
    }
    s.axisLength.angular = gridType == GridLatLon;
    if (!s.axisLength.angular)
        s.axisLength.distance.Unit = static_cast<TDistanceUnit>(std::max(0, cbUnit->currentIndex()));
    if (!txScaleLen->text().isEmpty()) s.axisLength.Parse(txScaleLen->text().toStdString());
    if (gridType == GridLatLon && s.axisLength.angular && s.axisLength.angle > 5.0) s.keepsGeographic = true;
    bool degreeRead = false;
    const int degree = txDegree->text().toInt(&degreeRead);
    if (!degreeRead) return bad(txDegree);
    const int maxDegree = s.fitted ? s.fit.GetMaxDegree() : 1;
    s.degree = std::max(1, std::min(degree, maxDegree));
    if (s.degree != degree) txDegree->setText(QString::number(s.degree));
    if (target && tx->isEnabled() && !tx->text().isEmpty() && !ty->text().isEmpty()) {
        target->gridType = gridType;
        int16_t zone = s.zone;
        bool southern = s.southern;
        target->ParseWithZone(tx->text().toStdString(), ty->text().toStdString(), s.datum, zone, southern);
        if (zone >= 0) {
            s.zone = zone;
            s.southern = southern;
        }
    }
    if (gridType == GridBNG) {
        const std::string square = txUTM->text().toUpper().toStdString();
        if (square.size() >= 2) {
            s.origin.square[0] = square[0];
            s.origin.square[1] = square[1];
        }
    } else if (gridType == GridUTM) {
        bool zoneRead = false;
        const int zone = txUTM->text().toInt(&zoneRead);
        if (!zoneRead) return bad(txUTM);
        s.zone = static_cast<int16_t>(zone);
        s.southern = chkSouth->isChecked();
    }
    // The datum is the calibration's own for UTM and latitude/longitude; the other grids use WGS 84.
    if (gridType == GridUTM || gridType == GridLatLon)
        s.datum = static_cast<int16_t>(std::max(0, cbDatum->currentIndex()));
    else
        s.datum = DatumWGS84;
    main_.ReportInputRead(true);
    return true;
}

void TCalibrationPage::OnScalerInputChange(QObject* sender) {
    if (updating_) return;
    auto* edit = qobject_cast<QLineEdit*>(sender);
    if (edit) {
        if (!edit->isModified()) return;
        edit->setModified(false);
    }
    refused_ = nullptr;
    main_.CancelCaptureMode();
    TScaler& doc = main_.Document().Scaler;
    doc.picking = false;
    TScaler& s = *doc.GetEditScaler();
    if (sender != btDelCalPoint && sender != btAddCalPoint && !ReadScalerInputs(s)) {
        // The field stays typed: the next commit refuses it again.
        if (edit) edit->setModified(true);
        return;
    }
    if (sender == cbMethod) {
        // The check grid of the standard referential is not carried over from the N-point one.
        if (!s.fitted) s.frameAdjusting = false;
        s.Recalculate();
        Refresh(&s);
        // The axis-frame tool has nothing to adjust under the N-point method.
        if (s.fitted) CloseAxisFrameTool();
    } else if (sender == btDelCalPoint) {
        const int row = s.fit.selected;
        s.Recalculate();
        Refresh(&s);
        if (liCalPoints->count() > 0) liCalPoints->setCurrentRow(std::min(row, liCalPoints->count() - 1));
        ShowCalPoint(s);
    } else if (sender == btAddCalPoint) {
        const int last = int(s.fit.points.size()) - 1;
        {
            const qorUtil::TBoolSaver guard(updating_, true);
            liCalPoints->addItem(QString::fromStdString(FormatCalPoint(s, last)));
            liCalPoints->setCurrentRow(last);
        }
        RefreshCalStatus(s);
        ShowCalPoint(s);
        txCalX->setFocus();
    } else if (sender == txDegree) {
        s.Recalculate();
        RefreshCalStatus(s);
    } else if ((sender == txCalX || sender == txCalY || sender == btCalPointClic) &&
               liCalPoints->currentRow() >= 0) {
        s.Recalculate();
        if (QListWidgetItem* item = liCalPoints->currentItem())
            item->setText(QString::fromStdString(FormatCalPoint(s, liCalPoints->currentRow())));
        RefreshCalStatus(s);
    } else {
        s.Recalculate();
        RefreshCalStatus(s);
    }
    btApply->setEnabled(true);
    btCancel->setEnabled(true);
    InvalidateCalMarks();
}

void TCalibrationPage::ApplyMapClick(QWidget* button, const TPixelPos& pixel) {
    TScaler& s = *main_.Document().Scaler.GetEditScaler();
    InvalidateCalMarks();
    if (button == btPoint1) {
        const double dx = pixel.x - s.frame[0].x;
        const double dy = pixel.y - s.frame[0].y;
        for (TPixelPos& p : s.frame) {
            p.x += dx;
            p.y += dy;
        }
    } else if (button == btPoint2) {
        s.frame[1] = pixel;
    } else if (button == btPoint3) {
        s.frame[2] = pixel;
    } else if (button == btCalPointClic) {
        const int row = liCalPoints->currentRow();
        if (row >= 0 && row < int(s.fit.points.size())) s.fit.points[std::size_t(row)].first = pixel;
    } else if (button == btAddCalPoint) {
        s.AddCalibrationPoint(pixel);
    }
    OnScalerInputChange(button);
}

void TCalibrationPage::CloseAxisFrameTool() {
    if (auto* tool = main_.findChild<TfrmCal*>(); tool && tool->isVisible()) tool->close();
}

void TCalibrationPage::Apply() {
    const qorUtil::TWaitCursor wait;
    CloseAxisFrameTool();
    TRoute& doc = main_.Document();
    TScaler& s = *doc.Scaler.GetEditScaler();
    // A failed fit would recompute every point through NaN: refused, nothing changes.
    s.Recalculate();
    if (!GivesFinitePositions(s)) {
        qorUtil::ShowMessageFmt("%s", LoadStr(strid::CalNotApplicable).c_str());
        return;
    }
    main_.Undo().Push(doc, LoadStr(strid::UndoScaleChange));
    doc.Modified = true;
    const bool screen = rdgApresScreen->isChecked();
    if (screen && s.GridType() != doc.Scaler.GridType()) {
        TVisitorChangeScaler change(doc.Scaler, s);
        doc.AcceptAllLayers(change);
    }
    doc.Scaler.Assign(s);
    doc.Scaler.Recalculate();
    doc.Scaler.editing = false;
    doc.Scaler.picking = false;
    if (screen)
        doc.RecalcScreen();
    else
        doc.RecalcMap(false);
    doc.ComputeDistances();
    main_.InvalidateMap();
    // Every page and window showing coordinates or lengths follows the new calibration.
    main_.RefreshEditingPages();
    DenivWindowRefresh();
    main_.RefreshPointPanel();
    Refresh();
    main_.SetStatusText("");
}

void TCalibrationPage::Cancel() {
    CloseAxisFrameTool();
    main_.Document().Scaler.editing = false;
    Refresh();
    main_.InvalidateMap();
}

void TCalibrationPage::AutoReferential(double scale, double dpi) {
    TScaler& doc = main_.Document().Scaler;
    int width = 0;
    int height = 0;
    doc.GetMapSize(width, height, false);
    autoReferential::TFrame frame;
    if (!autoReferential::Compute(scale, dpi, height, frame)) return;
    main_.CancelCaptureMode();
    TScaler& s = *doc.GetEditScaler();
    InvalidateCalMarks();
    s.fitted = false;
    s.origin.gridType = GridUTM;
    s.origin.x = 0.0;
    s.origin.y = 0.0;
    s.axisLength.angular = false;
    s.axisLength.distance = TDistance(MetersToUnit(frame.lengthMetres, frame.unit), frame.unit);
    s.frame[0] = frame.p0;
    s.frame[1] = frame.p1;
    s.frame[2] = frame.p2;
    s.Recalculate();
    Refresh(&s);
    btApply->setEnabled(true);
    btCancel->setEnabled(true);
    main_.CenterOn(ToPixel(s.frame[0].x), ToPixel(s.frame[0].y));
}

void TCalibrationPage::SquareFrame() {
    TScaler& s = *main_.Document().Scaler.GetEditScaler();
    InvalidateCalMarks();
    s.GetOrthogonalYAxis(s.frame[2].x, s.frame[2].y);
    OnScalerInputChange(btAuto);
}

void TCalibrationPage::GridTypeChanged() {
    if (updating_) return;
    TScaler& edit = *main_.Document().Scaler.GetEditScaler();
    TScaler working(TScaler::WithoutPlugin{});
    working.Assign(edit);
    const auto chosen = static_cast<TGridType>(std::max(0, cbGrid->currentIndex()));
    // The converted origin and length are shown, then read like typed ones.
    if (working.ChangeGridType(working.GridType(), chosen)) Refresh(&working);
    OnScalerInputChange(cbGrid);
}

void TCalibrationPage::ShowGridChanged(QObject* sender) {
    if (updating_) return;
    TScaler& s = Shown();
    s.frameAdjusting = chkShowGrid->isChecked();
    if (cbStep->currentIndex() >= 0) s.gridStep = cbStep->currentText().toStdString();
    if (sender == chkShowGrid || s.frameAdjusting) main_.InvalidateMap();
}

void TCalibrationPage::udDegreeClick() {
    txDegree->setModified(true);
    OnScalerInputChange(txDegree);
}

void TCalibrationPage::CenterOnFramePoint(int index) {
    const TPixelPos& p = Shown().frame[std::clamp(index, 0, 2)];
    main_.CenterOn(int(p.x), int(p.y));
}
