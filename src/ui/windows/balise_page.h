#pragma once
// The balises page: the document's balise sets as a tree, their commands, the
// sort modes, the selection of balises (in step with the map) and the edit panel
// of the selected balises. Tree items hold the set and balise indices as full
// integers, never pointers.
#include "platform/windows/guarded_events.h"
#include "ui/coordinate_formats.h"
#include "ui/windows/page_host.h"

#include <QWidget>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAltitude;
struct TBaliseEdit;
class TBaliseSet;
class TPos;
class TWayPoint;

class TBalisePage : public platform::TGuardedEvents<QWidget> {
    Q_OBJECT
public:
    TBalisePage(QWidget* parent, TPageHost host);

    // Rebuilds the coordinate formats, the tree and the edit panel from the document.
    void RefreshBaliseTree();
    // The same after the calibration changed in the background (a fix placing an empty
    // document): a position or altitude typed and not yet applied stays in the panel.
    void RefreshBaliseTreeKeepingTyped();
    // Sorts every set's balises with the chosen mode; reference: modes 7 to 9.
    void SortTree();
    // A balise renamed, moved or changed: a sorted tree sorts again, its current item kept.
    void KeepSorted();
    // The current route point moved: the tree sorted by distance to it follows.
    void CurrentPointChanged();
    // The live GPS position moved: the tree sorted by distance to it follows.
    void LivePositionMoved();
    // The live GPS position, the reference of its sort mode; null while there is none.
    std::function<const TPos*()> gpsPosition;
    // Opens the notes and picture window of the selected balise; unset, btBaliseAnnotation stays disabled.
    std::function<void()> openAnnotation;
    // After the tree was rebuilt (balises added, deleted, reloaded): the window's commands follow.
    std::function<void()> treeRebuilt;
    // The one way balises are selected (Shift and Ctrl as on the map); null
    // clears the selection. Returns the balise's tree item.
    QTreeWidgetItem* SelectBalise(const TWayPoint* balise, Qt::KeyboardModifiers modifiers);
    void RefreshBalisePanel();
    // Position or altitude typed in the edit panel and not yet applied go to the selected
    // balises; false when a text cannot be read (it stays in RefusedField, still to be applied).
    bool CommitEdits();
    QLineEdit* RefusedField() const { return refused_; }
    // A position or altitude typed and not yet applied (or refused).
    bool HoldsTyped() const { return refused_ || xyTouched || zTouched; }
    // The symbol list of the edit panel, after a change of symbol set.
    void FillSymbols(std::int8_t symbolSet);
    // Creates a balise at a map position in the set that takes new balises.
    void AddBalise(const TPos& pos, const TAltitude& altitude, bool unknownAltitude);
    void DeleteSelectedBalises();
    // A map click armed by btBaliseClic: the position goes into the coordinate edits and applies.
    void PositionPicked(const TPos& pos);
    // The set and balise of an item; -1 where there is none or the index is out of range.
    int ItemSet(const QTreeWidgetItem* item) const;
    int ItemBalise(const QTreeWidgetItem* item) const;
    const TCoordinateFormats& Formats() const { return formats; }
    QComboBox* FormatCombo() const { return cbBaliseFormat; }
    // The names the format list shows, one for each element of Formats().
    std::vector<std::string> FormatNames() const;

    // Set commands.
    void IncludeFile(const std::string& fileName);
    void ReloadSelectedSet();
    void RemoveSelectedSet();
    void ToggleVisible();
    void ToggleNames();
    // What the edit panel's controls hold, applied to the selected balises;
    // only the fields the user changed.
    void ApplyPanel();
    void ApplyEdit(const TBaliseEdit& edit);
    // The user chose a symbol, clicked the unknown-altitude box: applied at once.
    void SymbolChosen();
    void UnknownClicked();

    QTreeWidget* Tree() const { return tvBalises; }

private:
    void BuildLayout();
    void BuildPanel(QGroupBox* group);
    void UpdateToolBar(QTreeWidgetItem* item);
    void ShowSelection();
    void ToggleSetFlag(bool TBaliseSet::*flag, int undoLabel);
    void TreeSelectionChanged();
    void ItemRenamed(QTreeWidgetItem* item);
    void IncludeCommand();
    std::vector<std::pair<int, int>> SelectedBalises() const;
    TRoute& Doc() const { return host.document(); }
    void Push(int label);

    TPageHost host;
    TCoordinateFormats formats;
    bool updating = false;
    // The panel's edits the user touched since the panel was filled.
    bool xyTouched = false;
    bool zTouched = false;
    bool symbolTouched = false;
    bool interpTouched = false;
    QLineEdit* refused_ = nullptr; // the field whose text the last apply could not read

    QToolButton* tbtIncludeBaliseFile = nullptr;
    QToolButton* tbtRefreshBaliseFile = nullptr;
    QToolButton* tbtRemoveBaliseFile = nullptr;
    QToolButton* tbtBaliseSetVisible = nullptr;
    QToolButton* tbtBaliseSetShowNames = nullptr;
    QComboBox* cbBaliseSort = nullptr;
    QTreeWidget* tvBalises = nullptr;
    QGroupBox* grpBalise = nullptr;
    QPushButton* btAddBalise = nullptr;
    QPushButton* btDelBalise = nullptr;
    QWidget* panBaliseFormat = nullptr;
    QComboBox* cbBaliseFormat = nullptr;
    QLineEdit* txBaliseX = nullptr;
    QLineEdit* txBaliseY = nullptr;
    QLineEdit* txBaliseZ = nullptr;
    QCheckBox* chkBaliseInter = nullptr;
    QComboBox* cbSymbols = nullptr;
    QPushButton* btBaliseClic = nullptr;
    QPushButton* btBaliseAnnotation = nullptr;
};
