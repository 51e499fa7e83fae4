/*
 * Builds the widgets of the calibration page in code and wires their signals to the page's
 * handlers. The constructor works from top to bottom: method, grid system and datum, axis frame,
 * calibration points, check grid, then the choice and the buttons for applying. The combo boxes
 * filled here get their signals connected afterwards, so that filling them starts no handler. A
 * user's change passes through PageHandler to a member such as OnScalerInputChange, or to
 * StartCapture when a click on the map is needed. Edits go to the copy given by GetEditScaler, and
 * Shown picks that copy or the document's own calibration for display.
 */
#include "ui/windows/calibration_page.h"

#include "calibration/scaler.h"
#include "calibration/windows/auto_scale_dialog.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/windows/dialog_base.h"
#include "foundation/windows/hidden_place.h"
#include "geodesy/datums.h"
#include "output/windows/up_down.h"
#include "ui/windows/main_window.h"
#include "ui/windows/map_dialog_openers.h"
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
#include <QVBoxLayout>

// The page keeps a reference to the main window, which must outlive it, but none to the document
// or its calibration: the handlers ask main_.Document() again at each use.
TCalibrationPage::TCalibrationPage(QWidget* parent, TfrmMain& main) : QWidget(parent), main_(main) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // These helpers give the new widget an owner as its Qt parent, which deletes it, and a name
    // through NameComponent. The tag is a strid constant, or -1 for a widget given no string id.
    auto edit = [](QWidget* owner, const char* name) {
        auto* e = new QLineEdit(owner);
        NameComponent(e, name, -1);
        return e;
    };
    // Captions are UTF-8 source text, some with accents, hence fromUtf8. In a button's caption "&"
    // marks the shortcut letter, so code that reuses the text has to strip it.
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

    // The label and the combo box share one container, so hiding panMethod takes both away.
    panMethod = new QWidget(this);
    NameComponent(panMethod, "panMethod", -1);
    auto* method = new QVBoxLayout(panMethod);
    method->setContentsMargins(0, 0, 0, 0);
    cbMethod = new QComboBox(panMethod);
    NameComponent(cbMethod, "cbMethod", -1);
    // The order fixes the meaning of the index: 0 is the axis frame, 1 the calibration points.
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
    // The combo box keeps the order of the list it is filled from, so an index in cbGrid is also a
    // position in that list. The same holds for cbDatum and FillDatumList below.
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
    // Both labels sit in the label cell of one form row and share the field txUTM. A hidden widget
    // takes no room in the layout, so showing only one of them leaves no gap.
    lbUTM = label(utmLabels, "lbUTM", strid::LabelUtmZone, "Zone UTM :");
    lbSquare = label(utmLabels, "lbSquare", -1, "Square :");
    utmLabelsLayout->addWidget(lbUTM);
    utmLabelsLayout->addWidget(lbSquare);
    system->addRow(utmLabels, txUTM);
    // The empty label puts the check box in the field column, under txUTM.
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
    // Added without a label, the panel spans both columns of the form. Hiding it removes the two
    // fields together with their names and heading.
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
    // PaintFrameDiagram places its points from this size, with margins of 8 to 12 pixels, so a
    // much smaller box would bring the ends of the axes onto the origin.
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
    // The lambda copied the value of panScalerDraw when it was defined, so the panel has to be
    // created before the lambda, not merely before these calls.
    imOrigin = mark("imOrigin");
    imX = mark("imX");
    imY = mark("imY");
    scale->addWidget(label(grpScale, "lbScaleLen", strid::LabelAxisLength, "Longueur des axes :"), 0, 0);
    scale->addWidget(txScaleLen, 0, 1);
    scale->addWidget(cbUnit, 0, 2);
    scale->addWidget(lbDMS, 0, 3);
    // The diagram spans three rows, with one row beside it for each point: 0 for the origin, 1 for
    // the X end and 2 for the Y end, the same numbers as in the scaler's frame array.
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
    // Despite its caption, btAuto squares the existing frame (SquareFrame); the referential
    // computed from a scale and a resolution is behind btAssist.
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
    lbCalX->setBuddy(txCalX); // the labels stand above their fields, not beside them
    lbCalY->setBuddy(txCalY);
    btCalPointClic = button(grpMatScaler, "btCalPointClic", strid::ButtonClick, "&Cliquer");
    btAddCalPoint = button(grpMatScaler, "btAddCalPoint", strid::ButtonAdd, "&Ajouter...");
    btDelCalPoint = button(grpMatScaler, "btDelCalPoint", strid::ButtonDelete, "&Supprimer");
    txDegree = edit(grpMatScaler, "txDegree");
    lbIsGps = new QLabel(grpMatScaler);
    NameComponent(lbIsGps, "lbIsGps", -1);
    lbPrecision = new QLabel(grpMatScaler);
    NameComponent(lbPrecision, "lbPrecision", -1);
    // The gap comes and goes with the fit as points are added: its line stays, so
    // that the list, the fields and the buttons above it do not move under the pointer.
    KeepPlaceWhenHidden(*lbPrecision);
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
    // PageHandler is called directly because the guarded helper is only defined further down. The
    // step changes the degree without the field being left, so editingFinished cannot be relied on
    // to report it.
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
    // Radio buttons with the same parent exclude each other, so one of the two stays checked once
    // this default is set. Apply therefore tests rdgApresScreen alone and takes the other case as
    // real coordinates.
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
    // The stretch takes the height left over, which keeps the groups together at the top of the
    // page.
    layout->addStretch();

    // Page handlers run through PageHandler. The helper is generic because each lambda has its own
    // type, and it holds only the page pointer, so the slots below can copy it and outlive this
    // constructor.
    auto guarded = [this](auto work) { main_.PageHandler(work); };
    // currentIndexChanged also fires when code sets the index, not just on a user's choice. The
    // sender is passed along so that the common handler can tell which control changed.
    connect(cbMethod, &QComboBox::currentIndexChanged, this,
            [this, guarded] { guarded([this] { OnScalerInputChange(cbMethod); }); });
    // The grid type has its own handler, because the origin and the axis length have to be
    // converted before the controls are read.
    connect(cbGrid, &QComboBox::currentIndexChanged, this,
            [this, guarded] { guarded([this] { GridTypeChanged(); }); });
    connect(cbUnit, &QComboBox::currentIndexChanged, this,
            [this, guarded] { guarded([this] { OnScalerInputChange(cbUnit); }); });
    // clicked, unlike toggled, is not emitted by setChecked, so code can set the box to match the
    // calibration without running the handler.
    connect(chkShowGrid, &QCheckBox::clicked, this,
            [this, guarded] { guarded([this] { ShowGridChanged(chkShowGrid); }); });
    connect(cbStep, &QComboBox::currentIndexChanged, this,
            [this, guarded] { guarded([this] { ShowGridChanged(cbStep); }); });
    connect(btCal, &QPushButton::clicked, this, [this, guarded] { guarded([this] { btCalClick(main_); }); });
    // The lambda copies i before it is incremented, so the marks carry 0, 1 and 2 in the order of
    // the frame array: a click on imX calls CenterOnFramePoint(1), which centres on frame[1].
    for (int i = 0; QPushButton * b : {imOrigin, imX, imY}) {
        connect(b, &QPushButton::clicked, this,
                [this, i, guarded] { guarded([this, i] { CenterOnFramePoint(i); }); });
        ++i;
    }
    connect(cbDatum, &QComboBox::currentIndexChanged, this,
            [this, guarded] { guarded([this] { OnScalerInputChange(cbDatum); }); });
    connect(chkSouth, &QCheckBox::clicked, this,
            [this, guarded] { guarded([this] { OnScalerInputChange(chkSouth); }); });
    // editingFinished comes on Return or when the field loses the focus, so a half-typed number is
    // not read at each key.
    for (QLineEdit* e : {txUTM, txScaleLen, txMapX, txMapY, txCalX, txCalY, txDegree})
        connect(e, &QLineEdit::editingFinished, this,
                [this, e, guarded] { guarded([this, e] { OnScalerInputChange(e); }); });
    // These buttons change nothing by themselves: they start a capture, and the button is handed
    // on because ApplyMapClick later chooses its action by it. btDelCalPoint is left out, as
    // deleting needs no click on the map.
    for (QPushButton* b : {btPoint1, btPoint2, btPoint3, btCalPointClic, btAddCalPoint})
        connect(b, &QPushButton::clicked, this,
                [this, b, guarded] { guarded([this, b] { StartCapture(b); }); });
    connect(btDelCalPoint, &QPushButton::clicked, this, [this, guarded] {
        guarded([this] {
            TScaler& s = *main_.Document().Scaler.GetEditScaler();
            const int row = liCalPoints->currentRow();
            // The row is -1 when nothing is selected, and it is checked against the points
            // themselves, since it is used as an offset for the erase.
            if (row < 0 || row >= int(s.fit.points.size())) return;
            InvalidateCalMarks();
            s.fit.points.erase(s.fit.points.begin() + row);
            // The selection moves to the point before the deleted one: deleting row 3 selects 2,
            // and deleting row 0 keeps 0, even when the list is now empty.
            s.fit.selected = std::max(0, row - 1);
            OnScalerInputChange(btDelCalPoint);
        });
    });
    connect(liCalPoints, &QListWidget::currentRowChanged, this, [this, guarded] {
        // While updating_ is set the page itself is changing the list, and a row change then must
        // not start ShowCalPoint.
        if (!updating_) guarded([this] { ShowCalPoint(Shown()); });
    });
    connect(btAuto, &QPushButton::clicked, this, [this, guarded] { guarded([this] { SquareFrame(); }); });
    connect(btAssist, &QPushButton::clicked, this, [this, guarded] {
        guarded([this] {
            // The dialog is made once and reused, with the page as its parent. Its title is
            // rebuilt at each opening from the current captions: "&Calculer..." and "Référentiel"
            // give "Calculer Référentiel".
            if (!frmAutoScale) frmAutoScale = new TfrmAutoScale(this);
            frmAutoScale->setWindowTitle(
                btAssist->text().remove(QLatin1Char('&')).remove(QStringLiteral("...")) + QLatin1Char(' ') +
                grpScale->title());
            // Closing the dialog in another way than by accepting it leaves the calibration as it
            // was.
            if (frmAutoScale->exec() == QDialog::Accepted)
                AutoReferential(frmAutoScale->MapScale(), frmAutoScale->Dpi());
        });
    });
    connect(btApply, &QPushButton::clicked, this, [this, guarded] { guarded([this] { Apply(); }); });
    connect(btCancel, &QPushButton::clicked, this, [this, guarded] { guarded([this] { Cancel(); }); });
}

TScaler& TCalibrationPage::Shown() {
    // Both the flag and the copy are needed. Cancel only clears the flag, so a copy may still
    // exist that must no longer be shown.
    TScaler& doc = main_.Document().Scaler;
    return doc.editing && doc.editCopy ? *doc.editCopy : doc;
}

bool TCalibrationPage::IsCalibrationButton(const QObject* object) const {
    // The test goes by direct parent, not by a list of buttons. Moving a capture button into a
    // nested panel would make this answer false for it; a null object gives false too.
    return object && (object->parent() == panScalerDraw || object->parent() == grpMatScaler);
}
