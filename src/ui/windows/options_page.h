#pragma once
// The options page of the main window's tab control: colours, sizes, palettes,
// symbol set, font, units, default coordinate system and working folder. Every
// change goes into the options at once and takes effect at once; "Undo" brings
// back the options as they were before the first change (a change of altitude
// unit that converted the route's altitudes is converted back with it).
#include "foundation/options.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TColourPanel;
class TfrmMain;

class TOptionsPage : public QWidget {
    Q_OBJECT
public:
    // What a change makes the rest of the main window do; a hook left empty is
    // skipped (the pages that need it are not there yet).
    struct THooks {
        std::function<void()> refreshPanels;      // point panel, releve list, beacon tree, route information
        std::function<void()> refreshSymbolLists; // the symbol lists of the beacons page and the point panel
        std::function<void()> refreshBaliseTree;
        std::function<void()> degreeFormatChanged; // calibration page and position lists rebuilt
        std::function<void()> invalidateCalMarks;
        std::function<void()> refreshDeniv;
        std::function<void()> openPalettes;
    };

    TOptionsPage(TfrmMain& main, QWidget* parent);
    ~TOptionsPage() override;

    THooks Hooks;

    // Moves every option of the page between the options and the controls.
    void TransferOptions(bool toControls);
    // A control changed: the options take it over, the window follows.
    void OnChangeOption(QObject* sender);
    // "Set Defaults" (restore false) or "Undo" (restore true).
    void SetDefaults(bool restore);
    void btWorkDirClick();
    void cbColorsClick();

    QComboBox* cbFont = nullptr;
    QComboBox* cbColors = nullptr;
    TColourPanel* panColors = nullptr;
    QComboBox* cbSizes = nullptr;
    QSpinBox* udSize = nullptr;
    QComboBox* cbCurvePalette = nullptr;
    QComboBox* cbRoutePalette = nullptr;
    QComboBox* cbSymbolSet = nullptr;
    QCheckBox* chkTransparent = nullptr;
    QCheckBox* chkRepere = nullptr;
    QCheckBox* chkCreationLine = nullptr;
    QLineEdit* txDefaultZone = nullptr;
    QCheckBox* chkDefaultSouth = nullptr;
    QComboBox* cbDefaultDatum = nullptr;
    QComboBox* cbFeet = nullptr;
    QComboBox* cbPosition = nullptr;
    QComboBox* cbDistance = nullptr;
    QComboBox* cbDegreeUnit = nullptr;
    QLineEdit* txWorkDir = nullptr;
    QPushButton* btDefaultOptions = nullptr;
    QPushButton* btRestoreOptions = nullptr;

private:
    void Build();
    void ConvertAltitudes();
    void FillColourAndSizeLists();
    void ZoneLeft();
    void WorkDirLeft();

    TfrmMain& main_;
    bool updating_ = false;
    // Each conversion of the route's altitudes since the backup flips this, so
    // that "Undo" converts them back when it brings the other unit back.
    bool altitudesConverted_ = false;
};
