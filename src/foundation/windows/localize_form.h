#pragma once
// Applies the string table to a window built in code. A component's string
// number is its dynamic property "tag" (int; objectName is its design name):
// 0 means not looked at yet, -1 nothing to translate. The component kinds:
// - menu item: a QAction, or a QMenu (its title);
// - control caption: QAbstractButton, QLabel and QGroupBox texts, the window
//   title of the form itself, and the tab text of a QTabWidget page;
// - radio group: a QGroupBox marked with MarkRadioGroup (its QRadioButtons are
//   its items, in order); any other group box is a control whose radio buttons
//   are components of their own;
// - combo box: a QComboBox, the tag being the number of its first item;
// - list view columns: the header items of a QTreeWidget or QTableWidget, each
//   column's tag held in the header item's data role kColumnTagRole;
// - hint: the toolTip.
// A translated hint or radio item remembers its entry as "text NUL number" in a
// dynamic property beside the visible text, so that it can be translated again.
#include "platform/hook.h"

#include <Qt>

class QComboBox;
class QObject;
class QWidget;

inline constexpr char kTagProperty[] = "tag";
inline constexpr int kColumnTagRole = Qt::UserRole + 0x7A6;

int ComponentTag(const QObject* component);
void SetComponentTag(QObject* component, int tag);

// Makes a group box a radio group: its radio buttons take the texts that follow its number.
void MarkRadioGroup(QObject* group);

// Every component whose tag holds a string number gets that text; components
// without a number, or whose number has no text, keep their layout text. Then AdjustCombos.
void LocalizeForm(QWidget* form);

// Sets the current language, translates the form again (TranslateForm) and adjusts its combo boxes.
void SetFormLanguage(QWidget* form, int language);

// Translates the multi-language texts of the form into the current language.
void TranslateForm(QWidget* form);

// Each combo box shows as many items as the screen holds when it drops down,
// and calls the drop-down handler (when one is set) as it drops down.
void AdjustCombos(QWidget* form);

// The hook of the process-wide drop-down handler, called (through the exception
// barrier) as the list of a combo box that AdjustCombos saw drops down; the main
// window installs it. Empty at start.
platform::THook<void(QComboBox*)>& ComboDropDownHandler();
